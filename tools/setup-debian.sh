#!/bin/sh
# Installs the Debian packages that building, playing and testing need, when
# they are missing.  Uses sudo when not run as root.
set -eu

PACKAGES="cmake ninja-build g++ clang clang-format git libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev \
libbenchmark-dev libpng-dev libsdl2-dev xvfb xdotool xauth python3"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing Debian packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "These Debian packages are needed:$missing" >&2
    echo "Install them as root (apt-get install$missing) and run this again." >&2
    exit 1
fi
if ! { $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing; }; then
    echo "Could not install:$missing" >&2
    echo "Install them with apt-get (needs root and network) and run this again." >&2
    exit 1
fi
