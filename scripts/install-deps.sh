#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, but only those missing; each package is listed
# under what uses it.
# Usage: scripts/install-deps.sh [build|test|bench|format]
set -euo pipefail

purpose=${1:-build}
# Building the engine, the batch tool and the window (run.sh): the window's translation is built
# with Qt's lrelease (qt6-l10n-tools) through the CMake package Qt6LinguistTools (qt6-tools-dev);
# its narrow font is Liberation Sans or DejaVu Sans Condensed. The picture formats: libspng
# (PNG), libjpeg-turbo (JPEG), libtiff, libwebp and Little CMS (colour profiles), found through
# pkg-config (pkgconf); prints are compressed on every core with zlib (PNG) and libdeflate (TIFF).
# The Polish window loads Qt's own Polish texts (its file dialogs and buttons) from
# qt6-translations-l10n. The print studio draws its marks with cairo (found through pkg-config;
# its legend in DejaVu Sans), writes its PDF pages with PoDoFo (pkg-config, libpodofo) and its
# report with nlohmann-json. Line art is written to DXF with dxflib (libdxflib-dev) and read from
# SVG with Qt SVG (qt6-svg-dev); raster line drawings are traced with potrace (libpotrace-dev).
packages=(cmake ninja-build g++ pkgconf libgtest-dev libbenchmark-dev
          qt6-base-dev qt6-tools-dev qt6-l10n-tools fonts-liberation2 fonts-dejavu-core
          libspng-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev liblcms2-dev zlib1g-dev libdeflate-dev
          libcairo2-dev libpodofo-dev nlohmann-json3-dev qt6-translations-l10n libdxflib-dev
          qt6-svg-dev libpotrace-dev)
case "$purpose" in
  # test.sh: clang and its libFuzzer runtime for scripts/fuzz.sh; Xvfb, xauth (for xvfb-run)
  # and the X11 headers for the window's smoke test; localedef for a decimal-comma locale;
  # desktop-file-validate for the installed desktop entry; pdftoppm (poppler-utils) and qpdf to
  # render and check the print's PDF pages.
  test) packages+=(clang libclang-rt-14-dev xvfb xauth libx11-dev locales desktop-file-utils
                   poppler-utils qpdf) ;;
  # scripts/bench.sh: ImageMagick to compare with, /usr/bin/time for the peak resident size.
  bench) packages+=(imagemagick time) ;;
  # .ci/run: the code style check.
  format) packages=(clang-format) ;;
  build) ;;
  *) echo "usage: $0 [build|test|bench|format]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Runs a command as root: directly when we are root, otherwise through sudo; fails when neither
# is possible.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    return 1
  fi
}
can_be_root() { [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null; }

if [ ${#missing[@]} -gt 0 ]; then
  if ! can_be_root; then
    echo "install-deps.sh: missing packages: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed. As root, run:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing missing packages: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi

# The number scanner is also tested under a locale whose decimal separator is a comma. That
# test skips itself without one, so failing to make the locale only warns.
if [ "$purpose" = test ] && ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  if ! as_root localedef -i pl_PL -f UTF-8 pl_PL.UTF-8; then
    echo "install-deps.sh: warning: could not make the pl_PL.UTF-8 locale (it needs root and" \
         "the locales package); the decimal-comma number scanner test will skip." >&2
  fi
fi
