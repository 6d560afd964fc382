#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Kurvilon need, and only those missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config make
    qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev zlib1g-dev
    fonts-ipafont-gothic fonts-liberation scdoc
    libgtest-dev libgmock-dev libbenchmark-dev
    libboost-dev
    clang libclang-rt-14-dev locales
    hp2xx
)
[ "$#" -gt 0 ] && packages+=("$@")

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: not a Debian system; install the packages listed in README.md by hand" >&2
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# The render tests read the G-code files with an interpreter from npm, where Node is at hand.
gcode_check="$(dirname "$0")/../tests/render/gcode"
if command -v npm >/dev/null 2>&1 && [ ! -d "$gcode_check/node_modules/gcode-toolpath" ]; then
    npm install --prefix "$gcode_check" --no-audit --no-fund --silent ||
        echo "install-deps: gcode-toolpath could not be installed; its test will be skipped" >&2
fi

[ "${#missing[@]}" -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
