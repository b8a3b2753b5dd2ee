#!/usr/bin/env bash
# Runs AccessibilityTree.py as a screen reader's desktop would: its own X server (Xvfb), its own
# session bus (dbus-run-session) and the accessibility bus of at-spi2-core inside it.
#   run-at-spi-tree.sh PROGRAM SAMPLE WORKDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 sample=$2 work=$3
rm -rf "$work" && mkdir -p "$work/runtime" && chmod 0700 "$work/runtime"
export HOME=$work XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM
for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

# Xvfb picks a free display and writes its number to the pipe.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r -t 30 -u "$displayfd" display || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$HOME/bus.log" 2>&1 &
    bus=$!
    trap "kill $bus 2>/dev/null || true" EXIT
    /usr/bin/python3 "$0" "$1" "$2"
' "$here/AccessibilityTree.py" "$program" "$sample"
