#!/usr/bin/env bash
# Starts the game: in a window when a display is there, otherwise headless.
set -euo pipefail
exe="$1"; shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
exec "$exe" --headless "$@"
