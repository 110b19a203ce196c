// The colour the person plays: the one chosen, or either at random.
export function chooseColour(choice, random = Math.random) {
  if (choice === 'w' || choice === 'b') return choice
  return random() < 0.5 ? 'w' : 'b'
}
