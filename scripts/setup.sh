#!/usr/bin/env bash
# Installs what building, running and testing playdock need on Debian 12. Safe to run again: it only
# asks apt for packages that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtkmm-3.0-dev libsqlite3-dev uuid-dev nlohmann-json3-dev libsoup-3.0-dev zlib1g-dev libssl-dev libsecret-1-dev libwebkit2gtk-4.1-dev bubblewrap xdg-dbus-proxy libx11-dev libxfixes-dev libxtst-dev libegl-dev
  libkeybinder-3.0-dev libayatana-appindicator3-dev
  libgtest-dev libatspi2.0-dev desktop-file-utils appstream lintian dpkg-dev
  clang-format clang libclang-rt-14-dev xvfb xauth x11-utils openbox trayer dbus at-spi2-core gnome-keyring imagemagick python3
  fonts-wqy-microhei
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
