#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Corvatek need, when missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
    fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xdg-utils locales
    desktop-file-utils appstream groff-base
)
# The test command also compiles the benchmarks (FANN is the teaching benchmark's peer), checks
# the source with clang-format and clang-tidy, and fuzzes with clang's libFuzzer.
if [ "${CORVATEK_TEST_TOOLS:-0}" = 1 ]; then
    packages+=(libfann-dev python3 clang-format clang-tidy parallel)
    # The screen-reader test: a virtual X server, a session bus and the accessibility bus.
    packages+=(xvfb dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
    # The cluster tests: a one-node Slurm and an sshd of their own, GNU parallel's rsync.
    packages+=(slurm-wlm munge openssh-server openssh-client rsync)
fi
if [ "${CORVATEK_TEST_TOOLS:-0}" = 1 ] || [ "${CORVATEK_FUZZ:-0}" = 1 ]; then
    packages+=(clang libclang-rt-14-dev)
fi
if [ "${CORVATEK_BENCH:-0}" = 1 ]; then
    packages+=(libfann-dev)
fi
# The Windows build: MinGW-w64, GoogleTest's sources, Wine to run the tests, zip and NSIS to package.
if [ "${CORVATEK_TEST_TOOLS:-0}" = 1 ] || [ "${CORVATEK_WINDOWS:-0}" = 1 ]; then
    packages+=(g++-mingw-w64-x86-64-posix googletest wine64 zip nsis)
fi
if [ "${CORVATEK_PACKAGE:-0}" = 1 ]; then
    packages+=(dpkg-dev file)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests check that a German number locale (decimal comma) changes no number text.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
