#!/bin/sh
# The GTK host's window under a virtual X server: it opens at the screen's size and shows the
# screen one to one. A headless run first saves a small image and takes a shot of the screen with
# that image open; the real window, started on the same file, must show the very same pixels:
# the menu bar, the desktop and the document window. Skipped (77) without Xvfb, xwininfo or
# ImageMagick.
# usage: gtk_window.sh TARNWICK
for tool in Xvfb xwininfo import convert compare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: skipped"; exit 77; }
done

work="$(mktemp -d)"
. "$(dirname "$0")/virtual_display.sh"
# The server is waited for, so that the next test's server never meets this one on its way out.
trap 'kill "$pid" "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# A program folder of its own, so that nothing is written beside the build's shipped files.
built="$(dirname "$1")"
for file in TARNWICK.RSR ASIPORT.RSR "Tarnwick Brushes.BRS" "Tarnwick Papers.PAP" "Tarnwick Preferences" "Tarnwick Portfolio.POR" \
  "Tarnwick Patterns.PTL" "Tarnwick Nozzles.NZL" "Tarnwick Colours.PCS"; do
  cp "$built/$file" "$work/" || exit 1
done
TARNWICK_HOME="$work"
export TARNWICK_HOME
image="$work/shown.rif"

# The palettes stay where they start: both runs show them over the document window, which is
# the active one in each.
cat >"$work/make.txt" <<EOF
menu "File" "New Image..."
idle
type "120"
key tab
type "80"
key return
idle
menu "File" "Save As..."
idle
type "$image"
key return
idle
quit
key return
EOF
cat >"$work/look.txt" <<EOF
expect-window "shown.rif @ 100%"
shot $work/headless.ppm
quit
key return
EOF
"$1" --headless --screen 400x300 --script "$work/make.txt" || { echo "the headless run did not save the image"; exit 1; }
"$1" --headless --screen 400x300 --script "$work/look.txt" "$image" || { echo "the headless run did not show the image"; exit 1; }

start_virtual_display 640x480x24 || exit 1

"$1" --screen 400x300 "$image" 2>"$work/tarnwick.log" &
pid=$!
# The window may be mapped before it takes its final size: wait for both.
size=none
for attempt in $(seq 1 400); do
  kill -0 "$pid" 2>/dev/null || { echo "tarnwick ended:"; cat "$work/tarnwick.log"; exit 1; }
  size="$(xwininfo -name "Quillmere Tarnwick 1.0" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
  [ "$size" = 400x300 ] && break
  sleep 0.1
done
[ "$size" = 400x300 ] || { echo "window is $size, not 400x300"; cat "$work/tarnwick.log"; exit 1; }
# The screen is drawn once the program waits for events; give it a moment, then look.
for attempt in $(seq 1 200); do
  import -window root "$work/root.png"
  convert "$work/root.png" -crop 400x300+0+0 +repage "$work/window.png"
  differing="$(compare -metric AE "$work/window.png" "$work/headless.ppm" null: 2>&1)"
  [ "$differing" = 0 ] && break
  sleep 0.1
done
[ "$differing" = 0 ] || { echo "the window differs from the headless screen in $differing pixels"; exit 1; }
kill -0 "$pid" || { echo "tarnwick ended"; exit 1; }
echo "window 400x300 shows the menu bar and the document window"
