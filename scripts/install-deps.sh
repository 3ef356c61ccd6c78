#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, but only those missing.
# Usage: scripts/install-deps.sh [build|test|bench]
set -euo pipefail

purpose=${1:-build}
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev fonts-liberation2 fonts-dejavu-core)
case "$purpose" in
  test)  packages+=(clang libclang-rt-14-dev xvfb xauth x11-utils) ;;
  bench) packages+=(imagemagick hyperfine) ;;
  build) ;;
  *) echo "usage: $0 [build|test|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
