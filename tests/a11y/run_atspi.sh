#!/usr/bin/env bash
# Runs atspi_check.py against the program as a screen reader would reach it: on a private X
# server, session bus and accessibility bus, with the price file loaded into the first
# calculation window. Exits with the check's status; a hang fails after 110 s.
#   tests/a11y/run_atspi.sh BINARY [PRICEFILE]
# Debian 12 packages: python3-pyatspi gir1.2-atspi-2.0 at-spi2-core xvfb dbus
# (Qt's offscreen platform exports nothing over AT-SPI, hence the X server.)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd -P)"

if [ "${1:-}" = "--inner" ]; then
    # Inside dbus-run-session: the session bus is ours alone.
    work="$2" bin="$3" prices="$4"
    launcher=""
    for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$candidate" ] && launcher="$candidate" && break
    done
    if [ -z "$launcher" ]; then
        echo "run_atspi: no at-spi-bus-launcher (apt-get install at-spi2-core)" >&2
        exit 2
    fi
    "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
    launcher_pid=$!
    # Asking the name's owner, not the bus itself: a call to org.a11y.Bus would have the session
    # bus start a second launcher while ours is still coming up.
    for _ in $(seq 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; then
            break
        fi
        sleep 0.1
    done

    (cd "$work" && exec env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
        "$bin" "$prices" >"$work/app.log" 2>&1) &
    app_pid=$!
    # Debian's pyatspi lives in the system interpreter's packages, not in a pyenv or venv one.
    /usr/bin/python3 "$here/atspi_check.py" --pid "$app_pid"
    status=$?
    if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid"
        echo "run_atspi: the program ended by itself (status $?) during the check" >&2
        status=1
    fi
    if [ "$status" -ne 0 ] && [ -s "$work/app.log" ]; then
        echo "--- program output (last 20 lines)" >&2
        tail -n 20 "$work/app.log" >&2
    fi
    kill "$app_pid" "$launcher_pid" 2>/dev/null
    wait
    exit "$status"
fi

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -x "$1" ]; then
    echo "usage: $0 BINARY [PRICEFILE]" >&2
    exit 2
fi
for tool in Xvfb dbus-run-session dbus-send /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "run_atspi: $tool missing (apt-get install python3-pyatspi gir1.2-atspi-2.0 at-spi2-core xvfb dbus)" >&2
        exit 2
    fi
done

work="$(mktemp -d /tmp/corvatek-a11y.XXXXXX)"
xvfb_pid=""
group=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    [ -n "$group" ] && kill -- -"$group" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A copy in a folder of its own keeps its settings file and logs there, and is not rebuilt under us.
mkdir -p "$work/bin" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$1" "$work/bin/corvatek"
if [ $# -eq 2 ]; then
    prices="$(cd "$(dirname "$2")" && pwd -P)/$(basename "$2")"
else
    prices="$work/prices.csv"
    LC_ALL=C awk 'BEGIN { for (k = 0; k < 300; k++) { c = 1.33 + 0.0004 * (k % 40) + 0.002 * sin(k / 3);
         printf "2024.03.%02d,%02d:00,%.4f,%.4f,%.4f,%.4f,%d\n", 1 + int(k / 24), k % 24, c, c + 0.001, c - 0.001, c, 100 + k } }' \
        >"$prices"
fi

# -displayfd: the server takes a free display itself, so parallel runs cannot race for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "run_atspi: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 2
fi

display="$(head -n 1 "$work/display")"
export DISPLAY=":$display"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
unset NO_AT_BRIDGE AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER WAYLAND_DISPLAY
limit=110  # atspi_check.py gives up at 100 s with a message; this is for a hang below it
# timeout leads a process group of its own: the launcher's bus and the registry daemon it starts
# are in it too, and go with it.
timeout -k 5 "$limit" dbus-run-session -- bash "$here/run_atspi.sh" --inner "$work" "$work/bin/corvatek" "$prices" &
group=$!
wait "$group"
status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "run_atspi: timed out after $limit s" >&2
    status=1
fi
exit "$status"
