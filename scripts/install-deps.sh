#!/usr/bin/env bash
# Installs, with apt, the packages that building and testing need and that are
# missing; quick when everything is there. Run as root (or with sudo available).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libbenchmark-dev libsqlite3-dev libssl-dev
  libpng-dev
  libcanberra-dev
  # The desktop application, its tests under a real X server, and the free faces
  # that stand in for the fonts station files name.
  qt6-base-dev xvfb xauth fontconfig fonts-liberation fonts-dejavu-core
  # Interpreters the SCL benchmark compares itself with.
  bwbasic yabasic
  # The MQTT bridge's client library, and the broker its tests and the remote
  # station benchmark run.
  mosquitto mosquitto-clients libmosquitto-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

as_root=()
((EUID == 0)) || as_root=(sudo)

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The typefaces station screens name, drawn with the free faces installed above.
fonts=$(dirname "$0")/../src/app/share/60-korval-fonts.conf
if [[ -d /etc/fonts/conf.d ]] && ! cmp -s "$fonts" /etc/fonts/conf.d/60-korval-fonts.conf; then
  "${as_root[@]}" install -m 644 "$fonts" /etc/fonts/conf.d/60-korval-fonts.conf
fi
