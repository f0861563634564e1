#!/usr/bin/env bash
# Installs what is missing, builds, and runs the generator on the bundled
# example in a fresh working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target vostik_engine >/dev/null

run_dir=${1:-"$root/demo-run"}
rm -rf -- "$run_dir"
mkdir -p -- "$run_dir"
cp examples/basic/* "$run_dir"/
cd "$run_dir"
echo "== running vostik_engine in $run_dir"
"$root/build/engine/vostik_engine"
echo "== files in $run_dir"
ls -l
