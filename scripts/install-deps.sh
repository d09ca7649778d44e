#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need.
# Does nothing slow when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libx11-dev libepoxy-dev libglm-dev libfreetype-dev libopenal-dev
  libcurl4-openssl-dev zlib1g-dev libzip-dev zipcmp zipmerge ziptool libssl-dev libpng-dev libstb-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri libegl-mesa0 libgl-dev libegl-dev
  fonts-dejavu-core espeak-ng sox iproute2 python3 xdotool
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
