#!/bin/sh
# What a Windows user unpacks: vidro-VERSION-win64.zip holds one folder of
# that name with vidro.exe, vidro-uci.exe, README.txt and MANUAL.txt and
# nothing else; both programs are 64-bit Windows console programs that need
# no DLL beyond those of Windows itself (the compiler's run-time libraries,
# threads included, are linked in); the texts have Windows line ends, the
# README names the GUIs, which program each wants and the debug log, and the
# manual holds every section of the manual page.
#   check-zip.sh OUT_DIR VERSION MANUAL_PAGE
set -u
out=${1:?usage: check-zip.sh OUT_DIR VERSION MANUAL_PAGE}
version=${2:?usage: check-zip.sh OUT_DIR VERSION MANUAL_PAGE}
page=${3:?usage: check-zip.sh OUT_DIR VERSION MANUAL_PAGE}
zip=$out/vidro-$version-win64.zip
folder=vidro-$version-win64
if [ ! -f "$zip" ]; then
  echo "windows_zip: skipped, no $zip (windows_build says why)"
  exit 77
fi

if ! command -v x86_64-w64-mingw32-objdump >/dev/null 2>&1; then
  echo "windows_zip: skipped, x86_64-w64-mingw32-objdump not found; as root: apt-get install binutils-mingw-w64-x86-64"
  exit 77
fi

failed=0
fail() {
  echo "windows_zip: $1"
  failed=1
}

listing=$(cmake -E tar tf "$zip" | LC_ALL=C sort)
expected="$folder/MANUAL.txt
$folder/README.txt
$folder/vidro-uci.exe
$folder/vidro.exe"
[ "$listing" = "$expected" ] || fail "the zip holds
$listing
instead of
$expected"

for program in vidro.exe vidro-uci.exe; do
  exe=$out/$folder/$program
  headers=$(x86_64-w64-mingw32-objdump -p "$exe") || { echo "windows_zip: objdump cannot read $exe"; exit 1; }
  echo "$headers" | grep -q '^Magic.*20b' || fail "$program is not a 64-bit (PE32+) program"
  echo "$headers" | grep -q '^Subsystem.*(Windows CUI)' || fail "$program is not a console program"
  dlls=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | LC_ALL=C sort -u)
  echo "$program ($(wc -c <"$exe") bytes) imports:" $dlls
  for dll in $dlls; do
    case $dll in
      kernel32.dll | msvcrt.dll) ;;
      *) fail "$program needs $dll, which Windows does not have" ;;
    esac
  done
done

for text in README.txt MANUAL.txt; do
  file=$out/$folder/$text
  [ -s "$file" ] || { fail "$text is empty"; continue; }
  bare=$(tr -d '\r' <"$file" | wc -l)
  crlf=$(grep -c "$(printf '\r')\$" "$file")
  [ "$bare" -eq "$crlf" ] || fail "$text: $((bare - crlf)) of its $bare lines do not end in CR LF"
  if LC_ALL=C grep -q "$(printf '[\010\033]')" "$file" || LC_ALL=C grep -q '[^[:print:][:space:]]' "$file"; then
    fail "$text holds bytes other than printable ASCII"
  fi
done

readme=$out/$folder/README.txt
for word in WinBoard Arena "Cute Chess" BanksiaGUI ChessBase vidro-uci.exe UCI log.debug "protocol version 1" "$version"; do
  grep -q "$word" "$readme" || fail "README.txt does not mention $word"
done

manual=$out/$folder/MANUAL.txt
sed -n 's/^\.SH "*\([^"]*\)"*$/\1/p' "$page" | while read -r section; do
  grep -q "^$section$(printf '\r')\$" "$manual" || { echo "windows_zip: MANUAL.txt lacks the section $section"; exit 1; }
done || failed=1

[ $failed -eq 0 ] && echo "windows_zip: $zip is as it should be"
exit $failed
