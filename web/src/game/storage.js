// The game in progress and the person's settings, kept in the browser's
// localStorage so that a reload finds them. A browser that keeps nothing
// (storage off, or full) plays on without.
const GAME_KEY = 'vidro.game'
const SETTINGS_KEY = 'vidro.settings'

function read(store, key) {
  try {
    return JSON.parse(store.getItem(key))
  } catch {
    return null
  }
}

function write(store, key, value) {
  try {
    store.setItem(key, JSON.stringify(value))
  } catch {
    // Nothing kept.
  }
}

export function browserStorage(store = globalThis.localStorage) {
  return {
    save: (game) => write(store, GAME_KEY, game),
    load: () => read(store, GAME_KEY),
    saveSettings: (settings) => write(store, SETTINGS_KEY, settings),
    loadSettings: () => read(store, SETTINGS_KEY) ?? {},
  }
}
