#!/usr/bin/env bash
# Runs AccessibilityTree.py as a screen reader's desktop would: its own X server (Xvfb), its own
# session bus (dbus-run-session) and the accessibility bus of at-spi2-core inside it.
#   run-at-spi-tree.sh PROGRAM SAMPLE EDITION WORKDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 sample=$2 edition=$3 work=$4
rm -rf "$work" && mkdir -p "$work/runtime" && chmod 0700 "$work/runtime"
export HOME=$work XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM
for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

# The sockets' folder made before any server starts: two servers making it at the same moment
# (the Advanced and the Standard run start together in a fresh root) must not race.
mkdir -p /tmp/.X11-unix 2>/dev/null && chmod 1777 /tmp/.X11-unix 2>/dev/null || true

# True when the X server on the display answers a connection's opening request.
answers() {
    /usr/bin/python3 - "$1" <<'PY'
import socket, sys, time
path = "/tmp/.X11-unix/X" + sys.argv[1]
deadline = time.time() + 10
while time.time() < deadline:
    try:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.settimeout(5)
        s.connect(path)
        s.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")  # protocol 11.0, no authorisation
        if s.recv(1) == b"\x01":
            sys.exit(0)
    except OSError:
        pass
    time.sleep(0.1)
sys.exit(1)
PY
}

# An X server of our own, which never resets: an X server by default starts over whenever its
# last client leaves (the readiness check below, or the accessibility bus's launcher after it
# has set its property), and a connection made during that restart is refused. It takes a free
# display from a high range (well away from the :0 and :99 that other programs take): a display
# whose lock exists is skipped, one that fails or does not answer is retried.
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true' EXIT
for attempt in $(seq 1 20); do
    display=$((RANDOM % 800 + 150))
    [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        [ -S "/tmp/.X11-unix/X$display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    [ -S "/tmp/.X11-unix/X$display" ] && kill -0 "$xvfb" 2>/dev/null && answers "$display" &&
        kill -0 "$xvfb" 2>/dev/null && break
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
done
[ -n "$xvfb" ] || { echo "no X server could be started" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$HOME/bus.log" 2>&1 &
    bus=$!
    trap "kill $bus 2>/dev/null || true" EXIT
    /usr/bin/python3 "$0" "$1" "$2" "$3" || { echo "--- the program printed:"; cat "$HOME/program.log"; echo "--- the X server printed:"; cat "$HOME/xvfb.log"; exit 1; }
' "$here/AccessibilityTree.py" "$program" "$sample" "$edition"
