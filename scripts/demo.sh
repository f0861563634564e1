#!/usr/bin/env bash
# Installs what is missing, builds, and runs the generator on the bundled
# example in a fresh working directory.
#   scripts/demo.sh [DIR]         run vostik_engine in DIR (default demo-run/)
#   scripts/demo.sh --gui [DIR]   start the front end vostik_gui there instead
#                                 (needs a display; the generator is on PATH)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

gui=0
if [ "${1:-}" = "--gui" ]; then gui=1; shift; fi

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ "$gui" -eq 1 ]; then
  cmake --build build -j "$(nproc)" --target vostik_gui >/dev/null
  # The front end starts the generator for its runs; without it the window
  # still opens.
  cmake --build build -j "$(nproc)" --target vostik_engine >/dev/null 2>&1 ||
    echo "demo: vostik_engine could not be built; runs from the window will fail" >&2
else
  cmake --build build -j "$(nproc)" --target vostik_engine >/dev/null
fi

# A fresh working directory with the example's input files and the two help
# documents of the Help menu (Help_Input.txt, Variograms.pdf; the latter is
# rebuilt by the build target variograms_pdf), made once the programs are built.
run_dir=${1:-"$root/demo-run"}
rm -rf -- "$run_dir"
mkdir -p -- "$run_dir"
cp examples/basic/* "$run_dir"/
cd "$run_dir"

if [ "$gui" -eq 1 ]; then
  echo "== starting vostik_gui in $run_dir"
  PATH="$root/build/engine:$PATH" exec "$root/build/frontend/vostik_gui"
fi
echo "== running vostik_engine in $run_dir"
"$root/build/engine/vostik_engine"
echo "== files in $run_dir"
ls -l

# Where the results are (names as the generator writes them; Y files carry
# the alpha tag in their names).
show() {  # show TITLE GLOB...
  local title=$1; shift
  local found=()
  for f in "$@"; do if [ -e "$f" ]; then found+=("$run_dir/$f"); fi; done
  echo "== $title"
  if [ ${#found[@]} -eq 0 ]; then echo "   (none asked for in inputdata.dat)"; fi
  for f in "${found[@]}"; do printf '   %s (%s bytes)\n' "$f" "$(stat -c %s "$f")"; done
}
shopt -s nullglob
show "realization files" G_Fields.out G_Fields_unfmt.out Y_Fields_alpha_*.out Y_Fields_unfmt_alpha_*.out
show "statistics files" Mean_G.out Mean_G_unfmt.out Var_G.out Var_G_unfmt.out Cov_GG.out Cov_GG_unfmt.out \
  Mean_Y_*alpha_*.out Var_Y_*alpha_*.out Cov_YY_*alpha_*.out
show "grid and run log" Grid.out Debug.info
