#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need.
# Idempotent: packages already present are left alone; apt-get runs only when
# something is missing.
#
# Usage: scripts/deps.sh [PACKAGE ...]: with package names, installs those
# instead (the benchmarks' comparison programs, for instance).
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  g++ cmake make ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libomp-dev
  # front end: widgets, PDF/PNG/TIFF output, headless display, fonts with
  # the metrics of Arial
  qt6-base-dev qt6-image-formats-plugins libgl-dev xvfb xauth
  fonts-liberation2
  # independent reference tools used by the tests
  python3 python3-numpy python3-scipy python3-pil python3-vtk9 poppler-utils
)

if [ $# -gt 0 ]; then
  PACKAGES=("$@")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
