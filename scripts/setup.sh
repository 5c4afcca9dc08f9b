#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: apt-get runs only when something is missing, and `apt-get update` only then.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache lld pkg-config git clang-format
  # clang compiles the project (with GCC as the fallback); its sanitizer and fuzzer runtimes
  clang libclang-rt-dev
  # Qt 6 widgets, printing, charts, SVG icons
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-charts-dev qt6-svg-dev libgl-dev qt6-translations-l10n
  # the font configuration the program reads ahead at start-up
  libfontconfig-dev
  # the embedded browser of the pages that report back to the program
  qt6-webengine-dev
  # database server, checker and client
  postgresql-15 postgresql-client-15 postgresql-15-plpgsql-check libpq-dev
  # network, files, documents
  libcurl4-openssl-dev libgmime-3.0-dev libcpp-httplib-dev libssl-dev
  libzip-dev liborcus-dev libfreexl-dev libxlsxwriter-dev libqpdf-dev libpugixml-dev
  libzint-dev libqrencode-dev libsane-dev
  # the print service's command line (documents go to the default printer with lp)
  cups-client
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # headless display and fonts for screens under test
  xvfb xauth fonts-dejavu-core poppler-utils
  # the keystroke sender types into other programs' windows on X11 through XTest
  libxtst-dev
  # the hand-over of mail to the desktop's mail program (xdg-email)
  xdg-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing. Install them as root with:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive

# apt_get ARGS...: apt-get that waits while another package manager (an unattended upgrade, a
# second set-up) holds the package lists or the dpkg database, up to KORVELTA_APT_WAIT seconds
# (default 15 minutes), instead of failing at once.
apt_get() {
  local deadline=$((SECONDS + ${KORVELTA_APT_WAIT:-900})) log status
  log=$(mktemp)
  while true; do
    status=0
    apt-get -o DPkg::Lock::Timeout=60 "$@" 2>"$log" || status=$?
    if [ "$status" -eq 0 ] || ! grep -qiE 'could not (get|open) lock|unable to (acquire|lock)' "$log" \
       || [ "$SECONDS" -ge "$deadline" ]; then
      cat "$log" >&2
      rm -f "$log"
      return "$status"
    fi
    echo "Another package manager holds the lock; waiting for it..." >&2
    sleep 10
  done
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
