#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as the committed .clang-format says, and names
# the files that are not. With --fix it formats them in place instead (what `make format` does).
# The layout is that of Debian's clang-format 14; another version may judge a few lines otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format: $clang_format not found; scripts/install-deps.sh installs it" >&2
  exit 2
fi
list_files() { find src tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z; }
if [ "${1:-}" = "--fix" ]; then
  list_files | xargs -0 -n 64 -P 4 "$clang_format" -i
  exit 0
fi
count=$(list_files | tr -cd '\0' | wc -c)
status=0
report=$(list_files | xargs -0 -n 64 -P 4 "$clang_format" --dry-run -Werror 2>&1) || status=$?
if [ "$status" -eq 0 ]; then
  echo "check-format: $count files formatted"
  exit 0
fi
# One diagnostic per misplaced line; keep the file names only.
mapfile -t unformatted < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: (error|warning): code should be clang-formatted.*/\1/p' \
                             <<<"$report" | sort -u)
if [ ${#unformatted[@]} -eq 0 ]; then
  echo "check-format: $clang_format failed:" >&2
  echo "$report" >&2
  exit 1
fi
echo "check-format: ${#unformatted[@]} of $count files not formatted ($("$clang_format" --version)):" >&2
printf '  %s\n' "${unformatted[@]}" >&2
echo "check-format: 'make format' formats them; commit the result" >&2
exit 1
