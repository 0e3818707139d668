#!/usr/bin/env bash
# under-desktop-theme.sh <theme plugin> <program> [arguments]: runs a test program on a
# display of its own, managed by a window manager, as a GNOME desktop starts programs:
# with Qt's GTK platform theme, which changes how some controls take keys.
# Exits 77 (skipped) when the theme plugin, the X server or the window manager is missing.
set -uo pipefail
plugin=$1
shift
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; exit 77; }
done
[ -e "$plugin" ] || { echo "skipped: no GTK platform theme ($plugin); install qt6-gtk-platformtheme" >&2; exit 77; }

work=$(mktemp -d /tmp/budgeting-theme.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number on a pipe.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 60 n <"$work/displayfd" || { echo "the X server gave no display" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$n"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"' && break
  sleep 0.2
done

export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 XDG_CURRENT_DESKTOP=GNOME
"$@"
