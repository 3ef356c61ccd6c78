#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, but only those missing.
# Usage: scripts/install-deps.sh [build|test|bench]
set -euo pipefail

purpose=${1:-build}
# The picture formats: libspng (PNG), libjpeg-turbo (JPEG), libtiff, libwebp, Little CMS (colour
# profiles), found through pkg-config.
packages=(cmake ninja-build g++ pkgconf libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev fonts-liberation2 fonts-dejavu-core
          libspng-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev liblcms2-dev)
case "$purpose" in
  test)  packages+=(clang libclang-rt-14-dev xvfb xauth x11-utils locales) ;;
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
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The number scanner is tested under a locale whose decimal separator is a comma.
if [ "$purpose" = test ] && ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  $sudo localedef -i pl_PL -f UTF-8 pl_PL.UTF-8
fi
