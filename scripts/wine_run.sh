#!/bin/bash
# Runs a Windows program under Wine, headless and quiet, in the prefix of scripts/test_windows.sh.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/corvatek-wine}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY WAYLAND_DISPLAY
exec "${WINE64:-/usr/lib/wine/wine64}" "$@"
