#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ lld ccache pkg-config qt6-base-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev libasound2-dev
      libgtest-dev libbenchmark-dev liblapack-dev fonts-liberation fonts-dejavu-core xvfb xauth poppler-utils
      libreoffice-draw-nogui libreoffice-calc-nogui libreoffice-writer-nogui)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# A locale with a decimal comma, and one whose decimal mark is more than one byte, for
# the tests that check files do not depend on the locale.
for loc in de_DE fa_IR; do
  locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$" && continue
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed"; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends locales
  fi
  $SUDO localedef -i "$loc" -f UTF-8 "$loc.UTF-8" || echo "Could not make the locale $loc.UTF-8; the locale tests will be skipped."
done
