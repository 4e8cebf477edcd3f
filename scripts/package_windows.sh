#!/usr/bin/env bash
# Packs the Windows command line: build-windows/corvatek-cli-<version>-windows-x64.zip (the
# program, the README as text, the license and the runtime's notices) and, with NSIS, an installer
# that puts the program on the user's PATH: corvatek-cli-<version>-windows-x64-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build_windows.sh Release
version="$(sed -n 's/^project(Corvatek VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
name="corvatek-cli-$version-windows-x64"
out="$(pwd)/build-windows"
stage="$out/package/$name"
rm -rf "$out/package" "$out/$name.zip"
mkdir -p "$stage"
cp build-windows/src/cli/corvatek-cli.exe "$stage/"
x86_64-w64-mingw32-strip "$stage/corvatek-cli.exe"
# Text files with the line ends Notepad expects.
sed 's/$/\r/' README.md >"$stage/README.txt"
sed 's/$/\r/' packaging/windows/LICENSE.txt >"$stage/LICENSE.txt"
sed 's/$/\r/' /usr/share/doc/mingw-w64-x86-64-dev/copyright >"$stage/THIRD-PARTY.txt"
(cd "$out/package" && zip -q -r -X "$out/$name.zip" "$name")
unzip -l "$out/$name.zip"
if command -v makensis >/dev/null; then
    makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out/$name-setup.exe" \
        packaging/windows/corvatek-cli.nsi
    ls -l "$out/$name-setup.exe"
fi
