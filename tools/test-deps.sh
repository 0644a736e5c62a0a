#!/usr/bin/env bash
# Makes sure that what the tests need is installed: CMake, a C++ compiler,
# Python 3 and GoogleTest (the Debian packages cmake, g++, python3,
# libgtest-dev). Run as root on Debian, it installs the missing ones with
# apt-get; otherwise it names them and stops with status 1.
set -euo pipefail

missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v c++ >/dev/null 2>&1 || command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
gtest=no
for config in /usr/lib/*/cmake/GTest/GTestConfig.cmake /usr/lib/cmake/GTest/GTestConfig.cmake \
  /usr/local/lib/cmake/GTest/GTestConfig.cmake /usr/local/lib/*/cmake/GTest/GTestConfig.cmake; do
  [ -f "$config" ] && gtest=yes
done
[ "$gtest" = yes ] || missing+=(libgtest-dev)

# Not needed: without chromium the test of the report page in a browser is
# skipped (and says so).
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 ||
  echo "test-deps: chromium is not installed: the browser test of the report page will be skipped"

[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "test-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "test-deps: the tests need ${missing[*]}; install with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
