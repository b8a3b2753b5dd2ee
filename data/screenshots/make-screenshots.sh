#!/usr/bin/env bash
# Draws the software centre's pictures of the program (named in the AppStream metainfo) into this
# folder: the Advanced sheet, an Advanced graph and the Standard sheet over the sample forecast.
#   data/screenshots/make-screenshots.sh [BUILD_DIR]   (default build/debug, configured already)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/debug}
cmake --build "$build" -j 4 --target quorvel_screenshots
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
QT_QPA_PLATFORM=offscreen HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    XDG_RUNTIME_DIR=$home/runtime "$build/data/quorvel_screenshots" "$here"
ls -l "$here"/*.png
