// Vidro's strength levels, made from its thinking time alone: the page sends
// the engine, as its clock ("time"), what it needs to spend about the level's
// time on a move. Under a time control the engine's real clock caps it, and
// the best level thinks on that clock as in any GUI.

export const LEVELS = [
  { level: 1, name: 'Beginner', moveMs: 10 },
  { level: 2, name: 'Novice', moveMs: 40 },
  { level: 3, name: 'Casual', moveMs: 150 },
  { level: 4, name: 'Club player', moveMs: 400 },
  { level: 5, name: 'Strong', moveMs: 1_000 },
  { level: 6, name: 'Expert', moveMs: 2_500 },
  { level: 7, name: 'Master', moveMs: 6_000 },
  // Without a clock the best level has this much; with one, its whole clock.
  { level: 8, name: "Vidro's best", moveMs: 15_000, best: true },
]
export const DEFAULT_LEVEL = 4

export function levelOf(number) {
  return LEVELS.find((l) => l.level === Number(number)) ?? levelOf(DEFAULT_LEVEL)
}

export const describeLevel = ({ level, name }) => `${level}: ${name}`

// The share of its clock the engine means to use on the move of ply
// (histpos counts plies from 6): a 40th at first, a 10th late in the game.
export function engineTimeDivisor(ply) {
  const movenum = 6 + ply
  if (movenum <= 41) return 40 - Math.floor(movenum / 2)
  if (movenum <= 61) return 50 - Math.floor(movenum / 2)
  return 10
}

// The clock in milliseconds to send the engine before its move at ply:
// the level's time for a move, as a clock the engine shares as it does,
// never more than its own clock (Infinity without one) holds.
export function engineClockFor(level, ply, engineClockMs) {
  const { moveMs, best } = levelOf(level)
  if (best && engineClockMs !== Infinity) return engineClockMs
  return Math.min(moveMs * engineTimeDivisor(ply), engineClockMs)
}
