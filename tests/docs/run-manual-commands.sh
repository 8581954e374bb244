#!/usr/bin/env bash
# Runs every command block of the manual that is marked for it (a fence opened with "```sh check"),
# in a scratch folder, with the build's ondrelle-render first on PATH, so that the manual cannot
# drift from the program. Each block runs with errexit: every command in it must succeed (a
# command expected to fail is written "cmd || test $? -eq N").
#   run-manual-commands.sh MANUAL.md RENDERER_DIR
set -u
manual=$1
renderer_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export PATH="$renderer_dir:$PATH"
export XDG_DATA_HOME="$scratch/data"
unset DISPLAY

blocks="$scratch/blocks"
mkdir -p "$blocks"
awk -v dir="$blocks" '
  /^```sh check[[:space:]]*$/ { inside = 1; count++; file = sprintf("%s/%03d.sh", dir, count); next }
  /^```/ && inside { inside = 0; close(file); next }
  inside { print > file }
' "$manual"

total=0
failed=0
for block in "$blocks"/*.sh; do
  [ -e "$block" ] || break
  total=$((total + 1))
  work="$scratch/work-$total"
  mkdir -p "$work"
  if (cd "$work" && bash -e "$block") >"$work.log" 2>&1; then
    echo "ok: block $total"
  else
    failed=$((failed + 1))
    echo "FAILED: block $total of $manual:"
    sed 's/^/    /' "$block"
    echo "  output:"
    sed 's/^/    /' "$work.log"
  fi
done

if [ "$total" -eq 0 ]; then
  echo "no command block marked \"sh check\" in $manual"
  exit 1
fi
echo "$((total - failed)) of $total manual command blocks ran"
[ "$failed" -eq 0 ]
