#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer (ASan+UBSan)
# trees, and runs every test in both. Exits non-zero if anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh || { echo "test.sh: installing dependencies failed" >&2; exit 1; }

jobs=$(nproc)
status=0

build() {  # build DIR [cmake args...]; the log is shown only when it fails
  local dir=$1; shift
  mkdir -p "$dir"
  if ! { cmake -S . -B "$dir" "$@" && cmake --build "$dir" -j "$jobs"; } >"$dir/build.log" 2>&1; then
    tail -n 60 "$dir/build.log"
    return 1
  fi
  grep -i 'warning:' "$dir/build.log" | sort -u | head -n 20 || true
}

echo "== release build"
build build -DCMAKE_BUILD_TYPE=Release || { echo "release build failed" >&2; exit 1; }
echo "== sanitizer build"
build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTIK_SANITIZE=ON -DVOSTIK_BUILD_BENCH=OFF \
  || { echo "sanitizer build failed" >&2; exit 1; }

echo "== release tests"
(cd build && ctest --output-on-failure -j "$jobs") || status=1

echo "== sanitizer tests"
# Tests labelled "slow" (large statistical ensembles) run in the release tree only.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
(cd build-asan && ctest --output-on-failure -j "$jobs" -LE slow) || status=1

if [ "$status" -ne 0 ]; then echo "test.sh: FAILED" >&2; fi
exit "$status"
