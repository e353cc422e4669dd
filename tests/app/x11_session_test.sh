#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on a real X server, driven by synthetic keyboard input as a person would: type
# the rebus, press Enter, move to "Копировать все" with Tab and press it, then read the
# clipboard as another program sees it, in both of its text forms. The window's class must be
# the desktop entry's StartupWMClass, so that docks connect the window with its launcher. Run
# under xvfb-run; exits 77 (skipped) without the X tools.
set -u
app=$1
desktop_entry=$2
for tool in xdotool xclip xprop; do
  command -v "$tool" >/dev/null || { echo "$tool not found: install xdotool, xclip and x11-utils"; exit 77; }
done

# On the X server, whatever platform the caller's environment names (the test scripts choose
# offscreen for the other window tests).
QT_QPA_PLATFORM=xcb "$app" &
app_pid=$!
trap 'kill $app_pid 2>/dev/null' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Цифрослов$' | head -n 1)
[ -n "$window" ] || { echo "the window did not appear"; exit 1; }
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
if ! xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"\$"; then
  echo "window class $(xprop -id "$window" WM_CLASS), desktop entry StartupWMClass=$wm_class"
  echo "0 passed, 1 failed"
  exit 1
fi
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool type --delay 20 'SEND + MORE = MONEY'
xdotool key Return

# The caption shows the elapsed time once the run is done.
tries=0
until xdotool getwindowname "$window" | grep -q '^Цифрослов: '; do
  tries=$((tries + 1))
  [ $tries -lt 240 ] || { echo "the run did not finish"; exit 1; }
  sleep 0.25
done

# The focus is back on the rebus; five steps on lie the check box, "Решить!", the list,
# "Копировать" and "Копировать все".
xdotool key --delay 50 Tab Tab Tab Tab Tab space

# The copy reaches the clipboard as soon as the window handles the key; a slow machine may
# take a moment.
expected=$(printf '9567+1085=10652\r\n' | od -An -c)
tries=0
while :; do
  actual=$(xclip -o -selection clipboard 2>/dev/null | od -An -c)
  [ "$actual" = "$expected" ] && break
  tries=$((tries + 1))
  [ $tries -lt 40 ] || break
  sleep 0.25
done
echo "clipboard:$actual"
# Other programs ask for the text as UTF8_STRING or as text/plain.
for target in UTF8_STRING text/plain; do
  other=$(xclip -o -selection clipboard -t "$target" 2>/dev/null | od -An -c)
  [ "$other" = "$expected" ] || { echo "as $target:$other"; actual=wrong; }
done
if [ "$actual" = "$expected" ]; then
  echo "1 passed, 0 failed"
  exit 0
fi
echo "expected:$expected"
echo "0 passed, 1 failed"
exit 1
