#!/usr/bin/env bash
# Keeps the layers apart: only src/platform may include the outside libraries the engine wraps
# (SDL, GL, Bullet, Recast, SQLite, OpenAL, ImGui, stb), and src/platform includes no game folder.
# Every folder under the source root other than platform is a game folder, src/app included.
# Usage: check-layering.sh SOURCE_ROOT. Prints each offending file:line and include; exit 1 if any.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1/platform" ]; then
  echo "usage: $0 SOURCE_ROOT   (the folder that holds platform/ and the game folders)" >&2
  exit 2
fi
root="${1%/}"
games=()
for d in "$root"/*/; do
  name="$(basename "$d")"
  [ "$name" = platform ] || games+=("$name")
done
found=$(find "$root" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.c' -o -name '*.cpp' \
          -o -name '*.in' \) -print0 | sort -z |
  xargs -0 -r awk -v root="$root/" -v games=" ${games[*]} " '
    FNR == 1 {
      rel = substr(FILENAME, length(root) + 1)
      top = rel; sub(/\/.*/, "", top)
    }
    /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
      line = $0
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
      inc = substr(line, 2)
      sub(/[>"].*/, "", inc)
      path = inc
      while (sub(/^\.\.?\//, "", path)) {}
      if (top == "platform") {
        first = path; sub(/\/.*/, "", first)
        if (path ~ /\// && index(games, " " first " "))
          report("the engine includes the game folder " first "/")
      } else {
        lib = library(path)
        if (lib != "") report("a game folder includes " lib " directly; only platform/ may")
      }
    }
    function report(why) {
      printf "%s:%d: #include %s: %s\n", FILENAME, FNR, substr(line, 1, length(inc) + 2), why
    }
    function library(p) {
      if (p ~ /^SDL/) return "SDL"
      if (p ~ /^(GL|GLES[0-9]*|EGL|KHR|epoxy|glad)\//) return "GL"
      if (p ~ /^(btBullet|Bullet|LinearMath\/|bullet\/)/) return "Bullet"
      if (p ~ /^(Recast|Detour|recastnavigation\/)/) return "Recast"
      if (p ~ /^sqlite3/) return "SQLite"
      if (p ~ /^(AL|OpenAL)\//) return "OpenAL"
      if (p ~ /^imgui/) return "ImGui"
      if (p ~ /^stb(_|\/)/) return "stb"
      return ""
    }')
if [ -n "$found" ]; then
  echo "$found"
  echo "check-layering: $(wc -l <<<"$found") include(s) cross the layers" >&2
  exit 1
fi
echo "check-layering: platform/ and ${#games[@]} game folders (${games[*]}) keep their layers"
