#!/usr/bin/env bash
# vostik_engine against the sequential Gaussian simulation of R's gstat
# package, side by side on the same 2-D grid, model and number of
# realizations: exponential covariance of range 4 cells (a1 = 4 with cells of
# size 1; gstat's "Exp" model uses the same scale, C(h) = sill*exp(-h/range)),
# sill 1, nugget 0.001, at most 100 neighbours, no conditioning data.
#
# Prints microseconds per cell and realization for each program and their
# ratio, with one thread and with all cores, then the engine's own figures:
# its all-cores throughput against one thread, the share of writing
# G_Fields.out in a 100 x 100 x 1 run of 32 realizations, and its peak
# memory beyond the realization arrays and the covariance table. Every figure
# is the median of several runs.
#
# Usage: bench/compare.sh [--grid NX NY] [--realizations "K1 K2 ..."] [--runs R]
#                         [--threads T] [--engine PATH] [--skip-gstat]
# (defaults: a 50 x 50 grid, 1 and 32 realizations, 3 runs, all cores).
#
# gstat draws one random path for all the realizations of a call and solves
# each kriging system once for all of them, so its time per cell and
# realization falls with the number of realizations; vostik draws a path of
# its own for every realization (its files depend on that) and solves one
# system per cell and realization. The table therefore lists each count.
#
# Timing: the engine is timed as a whole process (reading the input included)
# minus its fixed one-second pause before the generation starts; the
# comparison runs write no files (all output options 0), as gstat's result
# stays in memory. gstat is timed inside R around predict(), so R's start-up
# and package loading do not count. gstat has no threads of its own: "all
# cores" runs one R worker per core (parallel::mclapply), each simulating
# its share of the realizations.
#
# Installs Debian's r-cran-gstat with apt-get when it is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)

NX=50 NY=50 K="1 32" RUNS=3 THREADS=$(nproc) ENGINE="" SKIP_GSTAT=0
while [ $# -gt 0 ]; do
  case "$1" in
    --grid) NX=$2; NY=$3; shift 3 ;;
    --realizations) K=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --threads) THREADS=$2; shift 2 ;;
    --engine) ENGINE=$2; shift 2 ;;
    --skip-gstat) SKIP_GSTAT=1; shift ;;
    -h|--help) sed -n '2,33p' "$0"; exit 0 ;;
    *) echo "compare.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
for v in "$NX" "$NY" $K "$RUNS" "$THREADS"; do
  case "$v" in ''|*[!0-9]*|0) echo "compare.sh: '$v' is not a positive integer" >&2; exit 2 ;; esac
done

if [ -z "$ENGINE" ]; then
  for candidate in "$repo/build/engine/vostik_engine" "$repo/build/vostik_engine"; do
    if [ -x "$candidate" ]; then ENGINE=$candidate; break; fi
  done
fi
if [ -z "$ENGINE" ] || [ ! -x "$ENGINE" ]; then
  echo "compare.sh: vostik_engine not found; build it (cmake --build build) or pass --engine PATH" >&2
  exit 1
fi

if [ "$SKIP_GSTAT" -eq 0 ]; then
  if ! dpkg-query -W -f='${Status}' r-cran-gstat 2>/dev/null | grep -q 'install ok installed'; then
    echo "compare.sh: installing r-cran-gstat"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends r-cran-gstat >/dev/null
  fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vostik-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/gstat_sgs.R" <<'EOF'
# gstat's sequential Gaussian simulation (unconditional: dummy = TRUE, mean
# 0) on the cell centres of an nx x ny grid of unit cells. Prints the
# elapsed seconds of the simulation and the number of realizations made.
args <- as.integer(commandArgs(trailingOnly = TRUE))
nx <- args[1]; ny <- args[2]; K <- args[3]; cores <- args[4]; seed <- args[5]
suppressPackageStartupMessages({ library(sp); library(gstat); library(parallel) })
g <- expand.grid(x = (1:nx) - 0.5, y = (1:ny) - 0.5)
gridded(g) <- ~x + y
m <- vgm(psill = 1, model = "Exp", range = 4, nugget = 0.001)
sim <- gstat(formula = z ~ 1, locations = ~x + y, dummy = TRUE, beta = 0,
             model = m, nmax = 100)
one <- function(nsim, s) {
  set.seed(s)
  ncol(predict(sim, newdata = g, nsim = nsim, debug.level = 0)@data)
}
if (cores <= 1) {
  t <- system.time(made <- one(K, seed))[["elapsed"]]
} else {
  share <- rep(K %/% cores, cores) + (seq_len(cores) <= K %% cores)
  share <- share[share > 0]
  RNGkind("L'Ecuyer-CMRG")
  t <- system.time(made <- sum(unlist(
    mclapply(seq_along(share), function(w) one(share[w], seed + w),
             mc.cores = length(share)))))[["elapsed"]]
}
cat(sprintf("%.6f %d\n", t, made))
EOF

cat >"$work/compare.py" <<'EOF'
import os, statistics, subprocess, sys, time

engine, work, nx, ny, Ks, runs, threads, skip_gstat, render_bench = sys.argv[1:10]
nx, ny, runs, threads, skip_gstat = int(nx), int(ny), int(runs), int(threads), int(skip_gstat)
Ks = [int(k) for k in Ks.split()]
ENGINE_PAUSE = 1.0  # the engine's fixed pause before generating

INPUT = """% MESH DEFINITION (Number of elements along x, y and z directions)
%        *         *         *
{nx:10d}{ny:10d}{nz:10d}
% CELL SIZE DEFINITION (Size of elements along x, y and z directions)
%        *         *         *
     1.000     1.000     1.000
% NUMBER OF MEASUREMENTS OF G
%        *
         0
% DEFINITION OF THE COVARIANCE MODEL
% First, the covariance type : 1: Expo; 3: spher; 4: Gaussn; 5: Matern; 6: TPV (expo modes); 7: TPV (Gauss modes).
         1
% [Covariance at distance 0], [nugget], [Matern parameter (if cov type = 5); 2H (if cov type = 6 or 7)]
%        *         *         *
     1.000     0.001     0.500
% Correlation lengths: [a1], [a2], [a3], [a1_lower (if cov type = 6 or 7)]
%        *         *         *        *
     4.000     4.000     4.000     0.100
% Anisotropy angles theta_1, theta_2, theta_3
%        *         *         *
     0.000     0.000     0.000
% GENERATION OPTIONS
%      NMC                seed
%        *         *
{K:10d}{seed:20d}
% Y generation scheme (0: no; >0: yes), Alpha
%        *         *
         0     1.500
% Ouput files (0: no file; 1: .out formatted; 2 .out unformatted; 3: .mat )
%   Mean_Y     Cov_Y     Var_Y    Y_real
%        *         *         *
{o1:10d}{o2:10d}{o3:10d}{o4:10d}
"""

MEASUREMENTS = """% No conditioning data: eight skipped lines, then one row that sets the mean.
title
0
number
y coordinate
x coordinate
z coordinate
measured G
error variance
  1   0.5   0.5   0.5   0.0   0.0
"""


def run_engine(nx_, ny_, K_, nthreads, options, seed=31415, nz=1):
    """One engine run in a fresh directory: (seconds without the pause, peak RSS bytes)."""
    d = os.path.join(work, "engine_run")
    os.makedirs(d, exist_ok=True)
    for f in os.listdir(d):
        os.remove(os.path.join(d, f))
    with open(os.path.join(d, "inputdata.dat"), "w", newline="\r\n") as f:
        f.write(INPUT.format(nx=nx_, ny=ny_, nz=nz, K=K_, seed=seed,
                             o1=options[0], o2=options[1], o3=options[2], o4=options[3]))
    with open(os.path.join(d, "logconductivity.dat"), "w", newline="\r\n") as f:
        f.write(MEASUREMENTS)
    env = dict(os.environ, OMP_NUM_THREADS=str(nthreads))
    t0 = time.perf_counter()
    p = subprocess.Popen([engine], cwd=d, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.perf_counter() - t0
    err = p.stderr.read().decode(errors="replace")
    p.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"compare.sh: vostik_engine failed with status {code}:\n{err}")
    return max(seconds - ENGINE_PAUSE, 1e-9), usage.ru_maxrss * 1024


def run_gstat(nx_, ny_, K_, cores, seed=31415):
    env = dict(os.environ, OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1")
    out = subprocess.run(["Rscript", "--vanilla", os.path.join(work, "gstat_sgs.R"),
                          str(nx_), str(ny_), str(K_), str(cores), str(seed)],
                         env=env, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"compare.sh: gstat failed:\n{out.stderr}")
    seconds, made = out.stdout.split()[-2:]
    return float(seconds), int(made)


def median(xs):
    return statistics.median(xs)


cells = nx * ny
print(f"grid {nx} x {ny} x 1, exponential covariance of range 4 cells, sill 1, nugget 0.001, "
      f"at most 100 neighbours; microseconds per cell and realization, median of {runs} runs")
print(f"{'realizations':>12s}{'threads':>9s}{'engine us':>12s}{'gstat us':>12s}{'gstat/engine':>14s}")
engine_us = {}
for K in Ks:
    for nthreads in sorted({1, threads}):
        e = median([run_engine(nx, ny, K, nthreads, (0, 0, 0, 0))[0] for _ in range(runs)])
        engine_us[(K, nthreads)] = e / (cells * K) * 1e6
        if skip_gstat:
            print(f"{K:12d}{nthreads:9d}{engine_us[(K, nthreads)]:12.2f}{'-':>12s}{'-':>14s}")
            continue
        gs = [run_gstat(nx, ny, K, nthreads) for _ in range(runs)]
        g = median([s / (cells * made) * 1e6 for s, made in gs])
        print(f"{K:12d}{nthreads:9d}{engine_us[(K, nthreads)]:12.2f}{g:12.2f}"
              f"{g / engine_us[(K, nthreads)]:14.2f}")
for K in Ks:
    if threads > 1 and K >= 2:
        print(f"engine, {K} realizations: {threads} threads give "
              f"{engine_us[(K, 1)] / engine_us[(K, threads)]:.2f} times the throughput of 1 thread")

# Writing G_Fields.out: a 100 x 100 x 1 run of 32 realizations on all cores,
# with the realization file (option 4 = 1) and without it.
wn, wk = 100, 32
with_file = median([run_engine(wn, wn, wk, threads, (0, 0, 0, 1))[0] for _ in range(runs)])
without = median([run_engine(wn, wn, wk, threads, (0, 0, 0, 0))[0] for _ in range(runs)])
print(f"G_Fields.out, {wn} x {wn} x 1, {wk} realizations, {threads} threads: the run takes "
      f"{with_file:.3f} s with the file and {without:.3f} s without it")
if render_bench:
    out = subprocess.run([render_bench, "--benchmark_filter=BM_GFieldsText$",
                          f"--benchmark_repetitions={max(runs, 3)}",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         env=dict(os.environ, OMP_NUM_THREADS=str(threads)),
                         capture_output=True, text=True)
    if out.returncode == 0:
        import json
        rows = [b for b in json.loads(out.stdout)["benchmarks"] if b.get("aggregate_name") == "median"]
        if rows:
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[rows[0].get("time_unit", "ns")]
            write = rows[0]["real_time"] * unit
            print(f"  writing the file alone (realization_files_bench): {write * 1e3:.1f} ms, "
                  f"{100 * write / with_file:.1f} % of the run")
else:
    share = max(with_file - without, 0.0) / with_file
    print(f"  difference: {100 * share:.1f} % of the run")

# Peak memory beyond the arrays a run must hold: G_FIELDS (8 bytes a cell and
# realization; Y_FIELDS too when a Y field is made), the covariance table
# block of the grid (4 bytes an offset) and at most one template entry per
# offset (6 bytes).
for (mx, my, mz, mk) in ((nx, ny, 1, max(Ks)), (wn, wn, 1, wk), (wn, wn, 10, 8)):
    rss = median([run_engine(mx, my, mk, threads, (1, 0, 1, 1), nz=mz)[1] for _ in range(runs)])
    n = mx * my * mz
    offsets = ((2 * min(mx - 1, 250) + 1) * (2 * min(my - 1, 150) + 1) * (2 * min(mz - 1, 150) + 1))
    required = 8 * n * mk + 10 * offsets
    print(f"peak memory, {mx} x {my} x {mz}, {mk} realizations, {threads} threads: "
          f"{rss / 2**20:.1f} MiB; realization array, table and template {required / 2**20:.1f} MiB; "
          f"{(rss - required) / 2**20:.1f} MiB beyond them")
EOF

# The renderer benchmark of G_Fields.out (100 x 100 x 1, 32 realizations),
# when the benchmarks are built next to the engine.
RENDER_BENCH=$(dirname "$ENGINE")/../bench/realization_files_bench
[ -x "$RENDER_BENCH" ] || RENDER_BENCH=""

/usr/bin/python3 "$work/compare.py" "$ENGINE" "$work" "$NX" "$NY" "$K" "$RUNS" "$THREADS" \
  "$SKIP_GSTAT" "$RENDER_BENCH"
