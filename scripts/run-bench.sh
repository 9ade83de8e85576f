#!/usr/bin/env bash
# Runs every benchmark executable and gathers the results into bench/results.json.
set -euo pipefail
build="$1"
out="$(pwd)/bench/results"
mkdir -p "$out"
status=0
for b in $(find "$build/bench" -type f -name "bench_*" -perm -u+x | sort); do
  [ -x "$b" ] || continue
  name="$(basename "$b")"
  echo "== $name"
  "$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json || status=1
done
python3 - "$out" <<'PY' || true
import json, sys, pathlib
out = pathlib.Path(sys.argv[1])
merged = {}
for f in sorted(out.glob("bench_*.json")):
    merged[f.stem] = json.loads(f.read_text()).get("benchmarks", [])
(out.parent / "results.json").write_text(json.dumps(merged, indent=1))
PY
exit $status
