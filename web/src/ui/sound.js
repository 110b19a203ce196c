// The page's sounds, made with WebAudio (no sound files): a short tone for
// a move, a lower one for a capture, two rising ones for check, and a
// chord at the end of the game. Muted, it makes none.
const TONES = {
  move: [[520, 0, 0.07]],
  capture: [[330, 0, 0.1]],
  check: [[660, 0, 0.08], [880, 0.09, 0.1]],
  end: [[523, 0, 0.35], [659, 0, 0.35], [784, 0, 0.35]],
}

export class Sounds {
  constructor(muted = false) {
    this.muted = muted
    this.context = null
  }

  play(kind) {
    if (this.muted || !TONES[kind] || typeof AudioContext === 'undefined') return
    try {
      this.context ??= new AudioContext()
      const start = this.context.currentTime
      for (const [frequency, delay, length] of TONES[kind]) {
        const oscillator = this.context.createOscillator()
        const gain = this.context.createGain()
        oscillator.frequency.value = frequency
        gain.gain.setValueAtTime(0.15, start + delay)
        gain.gain.exponentialRampToValueAtTime(0.001, start + delay + length)
        oscillator.connect(gain).connect(this.context.destination)
        oscillator.start(start + delay)
        oscillator.stop(start + delay + length)
      }
    } catch {
      // A browser that refuses sound plays on in silence.
    }
  }
}

// Which sound a move makes: chess.js's verbose move, after it was made.
export function soundOfMove(move, { check, mate }) {
  if (mate) return 'end'
  if (check) return 'check'
  return move.captured ? 'capture' : 'move'
}
