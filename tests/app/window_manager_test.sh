#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The window under a window manager that frames it (openbox): centred on the desktop with its
# frame, and 480 pixels high from the top of its title bar to the bottom of its frame. Run under
# xvfb-run; exits 77 (skipped) without the tools.
set -u
app=$1
for tool in openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool not found: install openbox, xdotool and x11-utils"; exit 77; }
done

openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1
QT_QPA_PLATFORM=xcb "$app" &
app_pid=$!
trap 'kill $app_pid $wm_pid 2>/dev/null' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Цифрослов$' | head -n 1)
[ -n "$window" ] || { echo "the window did not appear"; exit 1; }

# The window manager frames and places the window in its own time.
tries=0
while :; do
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$extents" ] && break
  tries=$((tries + 1))
  [ $tries -lt 40 ] || { echo "the window manager did not frame the window"; exit 1; }
  sleep 0.25
done
field() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
screen_width=$(xwininfo -root | sed -n 's/^ *Width: *//p')
screen_height=$(xwininfo -root | sed -n 's/^ *Height: *//p')
# The program centres its window again once the frame is known, in its own time too; on a busy
# machine that may take a while, so the place is looked at until it is right or 10 s have gone.
tries=0
while :; do
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  left=$(echo "$extents" | cut -d, -f1)
  right=$(echo "$extents" | cut -d, -f2)
  top=$(echo "$extents" | cut -d, -f3)
  bottom=$(echo "$extents" | cut -d, -f4)
  x=$(field "$window" 'Absolute upper-left X')
  y=$(field "$window" 'Absolute upper-left Y')
  outer_width=$(($(field "$window" Width) + left + right))
  outer_height=$(($(field "$window" Height) + top + bottom))
  dx=$((x - left - (screen_width - outer_width) / 2))
  dy=$((y - top - (screen_height - outer_height) / 2))
  if [ "$outer_height" -eq 480 ] && [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]; then break; fi
  tries=$((tries + 1))
  [ $tries -lt 40 ] || break
  sleep 0.25
done
echo "frame $extents, outer ${outer_width}x$outer_height, off centre by $dx,$dy"
if [ "$outer_height" -eq 480 ] && [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]; then
  echo "1 passed, 0 failed"
  exit 0
fi
echo "0 passed, 1 failed"
exit 1
