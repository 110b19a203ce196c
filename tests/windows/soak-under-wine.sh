#!/bin/sh
# The protocol soak (tests/soak/soak.mjs) with the Windows program under
# Wine as its engine: whole xboard games against the random mover, every
# move and result checked by chess.js, the lines in "\r\n" both ways. The
# soak starts its engine without arguments, so it is given a small script
# that starts the program under Wine.
# With "uci" after GAMES, the program is vidro-uci.exe (which starts the
# vidro.exe beside it) and the games are the soak's UCI ones.
#   soak-under-wine.sh NODE DEPS PREFIX VIDRO_EXE WORK GAMES [uci]
set -u
node=${1:?usage: soak-under-wine.sh NODE DEPS PREFIX VIDRO_EXE WORK GAMES [uci]}
deps=${2:?usage: soak-under-wine.sh NODE DEPS PREFIX VIDRO_EXE WORK GAMES [uci]}
prefix=${3:?usage: soak-under-wine.sh NODE DEPS PREFIX VIDRO_EXE WORK GAMES [uci]}
exe=${4:?usage: soak-under-wine.sh NODE DEPS PREFIX VIDRO_EXE WORK GAMES [uci]}
work=${5:?usage: soak-under-wine.sh NODE DEPS PREFIX VIDRO_EXE WORK GAMES [uci]}
games=${6:?usage: soak-under-wine.sh NODE DEPS PREFIX VIDRO_EXE WORK GAMES [uci]}
here=$(cd "$(dirname "$0")" && pwd)
name=windows_soak
mode=""
if [ "${7:-}" = uci ]; then
  name=windows_soak_uci
  # Wine takes half a second to a second to start a program (Windows a
  # few milliseconds); vidro-uci starts one whenever it replaces an engine
  # whose search it cut short, and a search asked for at once after that
  # waits for it.
  mode="--uci --slack 2000"
fi

if [ -z "$node" ] || ! command -v "$node" >/dev/null 2>&1; then
  echo "$name: skipped, node not found; as root: apt-get install nodejs"
  exit 77
fi
sh "$here/under-wine.sh" --check "$name" "$prefix" "$exe" || exit 77

mkdir -p "$work" || exit 1
engine=$work/vidro-under-wine
cat >"$engine" <<SCRIPT
#!/bin/sh
exec sh '$here/under-wine.sh' $name '$prefix' '$exe'
SCRIPT
chmod +x "$engine"
exec "$node" "$here/../soak/soak.mjs" "$engine" --deps "$deps" --work "$work/games" --games "$games" --crlf $mode
