#!/usr/bin/env bash
# Runs the layering check on a scratch copy of the source tree with one include added at a time:
# each forbidden one must fail the check naming the file, line and include; each allowed one, and
# the untouched copy, must pass. Usage: forbidden-includes.sh CHECKER SOURCE_ROOT
set -euo pipefail
checker="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$2" "$scratch/src"
cp -r "$2" "$scratch/pristine"
failures=0

# The first header of a folder, so the cases follow files that move or get renamed.
pick() { (cd "$scratch/src" && find "$1" -maxdepth 1 -name '*.h' | sort | head -n 1); }

# case FOLDER-OR-FILE "INCLUDE LINE" fail|pass
case_() {
  local target="$1" text="$2" want="$3" file
  if [ -d "$scratch/src/$target" ]; then file="$(pick "$target")"; else file="$target"; fi
  mkdir -p "$(dirname "$scratch/src/$file")"
  echo "$text" >>"$scratch/src/$file"
  local line out status=0
  line=$(wc -l <"$scratch/src/$file")
  out=$("$checker" "$scratch/src" 2>&1) || status=$?
  local inc
  inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1/' <<<"$text")
  if [ "$want" = fail ]; then
    if [ "$status" -ne 1 ] || ! grep -qF "$scratch/src/$file:$line: #include $inc" <<<"$out"; then
      echo "FAIL: '$text' in $file: expected the check to fail naming $file:$line; got ($status):"
      echo "$out"
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 0 ]; then
    echo "FAIL: '$text' in $file: expected the check to pass; got ($status):"
    echo "$out"
    failures=$((failures + 1))
  fi
  # Back to the tree as it was, so each case stands alone.
  if [ -f "$scratch/pristine/$file" ]; then cp "$scratch/pristine/$file" "$scratch/src/$file"; else rm -f "$scratch/src/$file"; fi
}

case_ career '' pass
case_ app '#include <SDL.h>' fail
case_ career '#include <SDL2/SDL_image.h>' fail
case_ world '#include <epoxy/gl.h>' fail
case_ controls '#include <GLES3/gl3.h>' fail
case_ maps '#include <EGL/egl.h>' fail
case_ content '#include <GL/gl.h>' fail
case_ player '#include <btBulletDynamicsCommon.h>' fail
case_ player '#include <BulletCollision/CollisionShapes/btShapeHull.h>' fail
case_ world '#include <Recast.h>' fail
case_ career '#include <sqlite3.h>' fail
case_ controls '#include <AL/al.h>' fail
case_ menu '#include <imgui.h>' fail
case_ content '#include "stb_image.h"' fail
case_ menu '  #  include <stb_truetype.h>' fail
case_ platform/core '#include "career/Keuangan.h"' fail
case_ platform/render '#include "maps/MapTypes.h"' fail
case_ platform/scene '#include "../../world/Anime.h"' fail
# A game folder that is new is a game folder too.
case_ ads/AdBanner.h '#include <imgui.h>' fail
# What the layers allow: the engine's own headers, other libraries, and text that only mentions one.
case_ career '#include "platform/render/Renderer.h"' pass
case_ menu '#include <fmt/format.h>' pass
case_ world '// #include <SDL.h>' pass
case_ platform/core '#include "platform/scene/World.h"' pass

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) went wrong"
  exit 1
fi
echo "every case behaved"
