// The game in progress and the person's settings, kept in the browser's
// localStorage so that a reload finds them. A browser that keeps nothing
// (storage off, or full) plays on without, and the page says so. Each
// page keeps the game under its own mark: when another tab of the page
// keeps its game, this one stops keeping its own (the two would overwrite
// each other at every move) and says so, until it starts a new game.
const GAME_KEY = 'vidro.game'
const SETTINGS_KEY = 'vidro.settings'

function read(store, key) {
  try {
    return JSON.parse(store.getItem(key))
  } catch {
    return null
  }
}

// Whether the value was kept.
function write(store, key, value) {
  try {
    store.setItem(key, JSON.stringify(value))
    return true
  } catch {
    return false
  }
}

const newMark = () => `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`

// onTrouble(trouble): 'failed' (nothing could be kept), 'taken' (another
// tab keeps its game), or null once the game is kept again.
export function browserStorage(store = globalThis.localStorage, { onTrouble = () => {}, events = globalThis, mark = newMark() } = {}) {
  let trouble = null
  const tell = (now) => {
    if (now !== trouble) onTrouble(now)
    trouble = now
  }
  events?.addEventListener?.('storage', (event) => {
    if (event.key !== GAME_KEY || event.storageArea !== store) return
    let kept = null
    try {
      kept = JSON.parse(event.newValue)
    } catch {
      // Not a game of this page's.
    }
    if (kept?.tab && kept.tab !== mark) tell('taken')
  })
  return {
    save: (game) => {
      if (trouble === 'taken') return
      tell(write(store, GAME_KEY, { ...game, tab: mark }) ? null : 'failed')
    },
    load: () => read(store, GAME_KEY),
    // This page's game is the one kept again (a new game).
    claim: () => {
      if (trouble === 'taken') tell(null)
    },
    saveSettings: (settings) => write(store, SETTINGS_KEY, settings),
    loadSettings: () => read(store, SETTINGS_KEY) ?? {},
  }
}
