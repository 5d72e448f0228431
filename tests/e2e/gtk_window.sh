#!/bin/sh
# The GTK host's window under a virtual X server: it opens at the screen's size and shows the
# screen one to one (at start the white menu bar, its black bottom line, then the gray desktop). Skipped (77) without Xvfb, xwininfo or ImageMagick.
# usage: gtk_window.sh TARNWICK
for tool in Xvfb xwininfo import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: skipped"; exit 77; }
done

work="$(mktemp -d)"
shot="$work/shot.png"
# -displayfd lets the server pick a free display itself, so parallel runs never collide.
Xvfb -displayfd 3 -screen 0 400x300x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$pid" "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for attempt in $(seq 1 200); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

"$1" --screen 200x100 2>"$work/tarnwick.log" &
pid=$!
# The window may be mapped before it takes its final size: wait for both.
size=none
for attempt in $(seq 1 400); do
  kill -0 "$pid" 2>/dev/null || { echo "tarnwick ended:"; cat "$work/tarnwick.log"; exit 1; }
  size="$(xwininfo -name "Quillmere Tarnwick 1.0" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
  [ "$size" = 200x100 ] && break
  sleep 0.1
done
[ "$size" = 200x100 ] || { echo "window is $size, not 200x100"; cat "$work/tarnwick.log"; exit 1; }
# The screen is drawn once the program waits for events; give it a moment, then look.
for attempt in $(seq 1 200); do
  import -window root "$shot"
  menu_bar="$(convert "$shot" -crop 200x19+0+0 -format '%[fx:minima]' info:)"
  menu_line="$(convert "$shot" -crop 200x1+0+19 -format '%[fx:maxima]' info:)"
  desk="$(convert "$shot" -crop 200x80+0+20 -format '%[fx:minima] %[fx:maxima]' info:)"
  [ "$menu_bar $menu_line $desk" = "1 0 0 1" ] && break
  sleep 0.1
done
[ "$menu_bar $menu_line $desk" = "1 0 0 1" ] || { echo "the window does not show the menu bar and the desktop"; exit 1; }
kill -0 "$pid" || { echo "tarnwick ended"; exit 1; }
echo "window 200x100 shows the screen"
