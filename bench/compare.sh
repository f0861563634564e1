#!/usr/bin/env bash
# vostik_engine against the sequential Gaussian simulation of R's gstat
# package, side by side on the same 2-D grid and model: exponential
# covariance of range 4 cells (a1 = 4 with cells of size 1; gstat's "Exp"
# model uses the same scale, C(h) = sill*exp(-h/range)), sill 1, nugget
# 0.001, at most 100 neighbours within the search radius 6 a1, no
# conditioning data. Every figure is the median of several runs.
#
# It reports what a user choosing between the two compares:
#  1. the wall time of a whole ensemble (1, 32, 100 and 1000 realizations by
#     default) on all cores: vostik with one thread per core against gstat
#     with one R worker per core, gstat once with Debian's OpenBLAS and once
#     with the reference BLAS (both installed from Debian's packages; the
#     library each run loaded is printed), and vostik's microseconds per cell
#     and realization on all cores;
#  2. one thread, microseconds per cell and realization at about 16, 32, 64
#     and 100 neighbours (the search disc of radius 6 a1 holding 20, 36, 68
#     and more than 100 cells, the lattice counts nearest; gstat gets the
#     same disc as its maxdist and nmax);
#  3. vostik's thread scaling at 1, 2, 4 and 8 threads;
#  4. vostik's peak memory beyond the realization arrays and the table.
#
# Usage: bench/compare.sh [--grid NX NY] [--realizations "K1 K2 ..."] [--runs R]
#                         [--threads T] [--engine PATH] [--skip-gstat] [--quick]
# (defaults: a 50 x 50 grid, realizations "1 32 100 1000", 3 runs, all
# cores; --quick: realizations "1 32", one run, no memory figures).
#
# gstat draws one random path for all the realizations of a call and solves
# each kriging system once for all of them, so its time per realization
# falls with the number of realizations; vostik draws a path of its own for
# every realization (its files depend on that) and solves one system per
# cell and realization.
#
# Timing: the engine is timed as a whole process (reading the input included)
# minus its fixed one-second pause before the generation starts; the runs
# write no files (all output options 0), as gstat's result stays in memory.
# gstat is timed inside R around predict(), so R's start-up and package
# loading do not count. gstat has no threads of its own: "all cores" runs
# one R worker per core (parallel::mclapply), each simulating its share of
# the realizations, with the BLAS kept to one thread per worker.
#
# Installs R's gstat and the two BLAS libraries through scripts/deps.sh
# (Debian packages) when they are missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)

NX=50 NY=50 K="1 32 100 1000" RUNS=3 THREADS=$(nproc) ENGINE="" SKIP_GSTAT=0 QUICK=0
while [ $# -gt 0 ]; do
  case "$1" in
    --grid) NX=$2; NY=$3; shift 3 ;;
    --realizations) K=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --threads) THREADS=$2; shift 2 ;;
    --engine) ENGINE=$2; shift 2 ;;
    --skip-gstat) SKIP_GSTAT=1; shift ;;
    --quick) QUICK=1; K="1 32"; RUNS=1; shift ;;
    -h|--help) sed -n '2,42p' "$0"; exit 0 ;;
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
ENGINE=$(realpath "$ENGINE")  # the runs happen in a folder of their own

# The two BLAS libraries gstat is run with: Debian installs each in a folder
# of its own, and the one found first on the library path is the one R loads.
ARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
OPENBLAS_DIR=/usr/lib/$ARCH/openblas-pthread
REFBLAS_DIR=/usr/lib/$ARCH/blas
if [ "$SKIP_GSTAT" -eq 0 ]; then
  bash "$repo/scripts/deps.sh" r-cran-gstat libopenblas0-pthread libblas3
  for d in "$OPENBLAS_DIR" "$REFBLAS_DIR"; do
    if [ ! -e "$d/libblas.so.3" ]; then
      echo "compare.sh: $d/libblas.so.3 is missing after installing the BLAS packages" >&2
      exit 1
    fi
  done
  echo "gstat $(dpkg-query -W -f='${Version}' r-cran-gstat), R $(dpkg-query -W -f='${Version}' r-base-core);" \
       "BLAS: Debian OpenBLAS $(dpkg-query -W -f='${Version}' libopenblas0-pthread) ($OPENBLAS_DIR)" \
       "and reference BLAS $(dpkg-query -W -f='${Version}' libblas3) ($REFBLAS_DIR)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vostik-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/gstat_sgs.R" <<'EOF'
# gstat's sequential Gaussian simulation (unconditional: dummy = TRUE, mean
# 0) on the cell centres of an nx x ny grid of unit cells, exponential
# covariance of range a1, at most nmax neighbours within 6 a1. Prints the
# elapsed seconds of the simulation, the number of realizations made and the
# BLAS library R loaded.
args <- commandArgs(trailingOnly = TRUE)
nx <- as.integer(args[1]); ny <- as.integer(args[2]); K <- as.integer(args[3])
cores <- as.integer(args[4]); seed <- as.integer(args[5]); a1 <- as.numeric(args[6])
nmax <- as.integer(args[7])
suppressPackageStartupMessages({ library(sp); library(gstat); library(parallel) })
g <- expand.grid(x = (1:nx) - 0.5, y = (1:ny) - 0.5)
gridded(g) <- ~x + y
m <- vgm(psill = 1, model = "Exp", range = a1, nugget = 0.001)
sim <- gstat(formula = z ~ 1, locations = ~x + y, dummy = TRUE, beta = 0,
             model = m, nmax = nmax, maxdist = 6 * a1)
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
blas <- sub("\\s+$", "", extSoftVersion()[["BLAS"]])
cat(sprintf("%.6f %d %s\n", t, made, if (nzchar(blas)) blas else "?"))
EOF

cat >"$work/compare.py" <<'EOF'
import os, statistics, subprocess, sys, time

(engine, work, nx, ny, Ks, runs, threads, skip_gstat, quick,
 openblas_dir, refblas_dir) = sys.argv[1:12]
nx, ny, runs, threads = int(nx), int(ny), int(runs), int(threads)
skip_gstat, quick = int(skip_gstat), int(quick)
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
{a1:10.3f}{a1:10.3f}{a1:10.3f}     0.100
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


def run_engine(nx_, ny_, K_, nthreads, options=(0, 0, 0, 0), seed=31415, nz=1, a1=4.0):
    """One engine run in a fresh directory: (seconds without the pause, peak RSS bytes)."""
    d = os.path.join(work, "engine_run")
    os.makedirs(d, exist_ok=True)
    for f in os.listdir(d):
        os.remove(os.path.join(d, f))
    with open(os.path.join(d, "inputdata.dat"), "w", newline="\r\n") as f:
        f.write(INPUT.format(nx=nx_, ny=ny_, nz=nz, K=K_, seed=seed, a1=a1,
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


def run_gstat(nx_, ny_, K_, cores, blas_dir, a1=4.0, nmax=100, seed=31415):
    """One gstat run: (seconds, realizations made, BLAS library loaded)."""
    env = dict(os.environ, OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1")
    # R's start-up script puts R_LD_LIBRARY_PATH (by default R's own folder
    # and the system's, where the BLAS chosen by the alternatives system
    # lies) before the library path: the chosen folder goes first there.
    env["R_LD_LIBRARY_PATH"] = f"{blas_dir}:/usr/lib/R/lib:{os.path.dirname(blas_dir)}"
    out = subprocess.run(["Rscript", "--vanilla", os.path.join(work, "gstat_sgs.R"),
                          str(nx_), str(ny_), str(K_), str(cores), str(seed), repr(a1), str(nmax)],
                         env=env, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"compare.sh: gstat failed:\n{out.stderr}")
    seconds, made, blas = out.stdout.split()[-3:]
    if os.path.realpath(os.path.dirname(blas)) != os.path.realpath(blas_dir):
        sys.exit(f"compare.sh: R loaded the BLAS {blas}, not the one of {blas_dir}")
    return float(seconds), int(made), blas


def median(xs):
    return statistics.median(xs)


def fmt(seconds):
    return f"{seconds:.3f} s" if seconds is not None else "-"


cells = nx * ny
blases = [] if skip_gstat else [("OpenBLAS", openblas_dir), ("reference BLAS", refblas_dir)]

# 1. Wall time of an ensemble on all cores, and vostik's microseconds per
# cell and realization on all cores (the start-up, table and thread start
# included, so the figure falls as the ensemble grows).
print(f"\n1. Wall time of an ensemble on {threads} cores: grid {nx} x {ny} x 1, exponential covariance "
      f"of range 4 cells, sill 1, nugget 0.001, at most 100 neighbours; median of {runs} runs")
header = f"{'realizations':>12s}{'vostik':>12s}{'us/cell':>10s}"
for name, _ in blases:
    header += f"{'gstat, ' + name:>24s}{'gstat/vostik':>14s}"
print(header)
for K in Ks:
    e = median([run_engine(nx, ny, K, threads)[0] for _ in range(runs)])
    line = f"{K:12d}{fmt(e):>12s}{e / (cells * K) * 1e6:10.2f}"
    for name, blas_dir in blases:
        g = median([run_gstat(nx, ny, K, threads, blas_dir)[0] for _ in range(runs)])
        line += f"{fmt(g):>24s}{g / e:14.2f}"
    print(line, flush=True)

# 2. One thread, microseconds per cell and realization against the number of
# neighbours. The search disc of radius 6 a1 holds 20, 36 and 68 cells
# besides the centre at a1 = sqrt(5)/6, sqrt(10)/6 and sqrt(20)/6 (plus a
# little, so that rounding keeps the rim), and far more than 100 at a1 = 4.
K1 = 32 if not quick else 8
print(f"\n2. One thread, microseconds per cell and realization, {K1} realizations of {nx} x {ny} x 1 "
      f"(OpenBLAS for gstat); median of {runs} runs")
print(f"{'neighbours':>12s}{'a1':>8s}{'vostik':>10s}{'gstat':>10s}{'gstat/vostik':>14s}")
for n, a1 in ((20, round(5 ** 0.5 / 6 + 1e-3, 3)), (36, round(10 ** 0.5 / 6 + 1e-3, 3)),
              (68, round(20 ** 0.5 / 6 + 1e-3, 3)), (100, 4.0)):
    e = median([run_engine(nx, ny, K1, 1, a1=a1)[0] for _ in range(runs)]) / (cells * K1) * 1e6
    line = f"{n:12d}{a1:8.3f}{e:10.2f}"
    if blases:
        gs = [run_gstat(nx, ny, K1, 1, blases[0][1], a1=a1, nmax=min(n, 100)) for _ in range(runs)]
        g = median([s / (cells * made) * 1e6 for s, made, _ in gs])
        line += f"{g:10.2f}{g / e:14.2f}"
    print(line, flush=True)

# 3. vostik's thread scaling.
KT = 32 if not quick else 8
print(f"\n3. vostik, {KT} realizations of {nx} x {ny} x 1: wall time and speed-up against 1 thread; "
      f"median of {runs} runs")
base = None
for t in (1, 2, 4, 8):
    e = median([run_engine(nx, ny, KT, t)[0] for _ in range(runs)])
    base = base or e
    print(f"{t:5d} threads {fmt(e):>12s}{base / e:8.2f}x  "
          f"{e / (cells * KT) * 1e6 * t:8.2f} us per cell and realization and thread", flush=True)

# 4. Peak memory beyond the arrays a run must hold: G_FIELDS (8 bytes a cell
# and realization), the covariance table block of the grid (4 bytes an
# offset) and at most one template entry per offset (6 bytes).
if not quick:
    print(f"\n4. vostik's peak memory, {threads} threads, files written; median of {runs} runs")
    wn = 100
    for (mx, my, mz, mk) in ((nx, ny, 1, max(Ks)), (wn, wn, 1, 32), (wn, wn, 10, 8)):
        rss = median([run_engine(mx, my, mk, threads, (1, 0, 1, 1), nz=mz)[1] for _ in range(runs)])
        n = mx * my * mz
        offsets = ((2 * min(mx - 1, 250) + 1) * (2 * min(my - 1, 150) + 1) * (2 * min(mz - 1, 150) + 1))
        required = 8 * n * mk + 10 * offsets
        print(f"{mx} x {my} x {mz}, {mk} realizations: {rss / 2**20:.1f} MiB; realization array, table "
              f"and template {required / 2**20:.1f} MiB; {(rss - required) / 2**20:.1f} MiB beyond them")
EOF

/usr/bin/python3 "$work/compare.py" "$ENGINE" "$work" "$NX" "$NY" "$K" "$RUNS" "$THREADS" \
  "$SKIP_GSTAT" "$QUICK" "$OPENBLAS_DIR" "$REFBLAS_DIR"
