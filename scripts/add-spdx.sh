#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gives every source file of the project its licence line, or with --check lists the files that lack it.
#   bash scripts/add-spdx.sh [--check] [ROOT]
# C++ files get a // comment, CMake and shell files a # comment (after a #! line). Files that already carry
# the line are left alone, so the script can run again at any time. Test fixtures (tests/data, the fuzz
# seeds) are data, not source, and keep their bytes.
set -euo pipefail

# All in one function, read whole before it runs: the script is among the files it edits.
main() {
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
root=${1:-"$(dirname "$0")/.."}
cd "$root"

tag='SPDX-License-Identifier: GPL-3.0-or-later'
folders=(app base bench designer documents elements examples online platform printing qr scripts tests)

sources() {
  [ -f CMakeLists.txt ] && echo CMakeLists.txt
  for folder in "${folders[@]}"; do
    [ -d "$folder" ] || continue
    find "$folder" \( -path tests/data -o -path tests/fuzz/corpus \) -prune -o -type f \
      \( -name '*.cpp' -o -name '*.h' -o -name '*.cmake' -o -name CMakeLists.txt -o -name '*.sh' \) -print
  done | LC_ALL=C sort
}

missing=0
while IFS= read -r file; do
  head -n 3 "$file" | grep -q "$tag" && continue
  if [ $check -eq 1 ]; then
    echo "no licence line: $file"
    missing=$((missing + 1))
    continue
  fi
  case "$file" in
    *.cpp | *.h) line="// $tag" ;;
    *) line="# $tag" ;;
  esac
  tmp=$(mktemp)
  if head -n 1 "$file" | grep -q '^#!'; then
    { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$tmp"
  else
    { echo "$line"; cat "$file"; } >"$tmp"
  fi
  # Keeps the file's mode (scripts stay executable).
  cat "$tmp" >"$file"
  rm -f "$tmp"
done < <(sources)

if [ $check -eq 1 ]; then
  echo "files without a licence line: $missing"
  [ $missing -eq 0 ]
fi
}
# On one line, so the shell has read the exit before the file changes under it.
main "$@"; exit $?
