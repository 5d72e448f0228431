#!/bin/sh
# One copy a display under a virtual X server: a second start brings the first copy's frame to
# the front and ends, and a socket file left behind by a copy that crashed does not stop a new
# start. Skipped (77) without Xvfb or xwininfo.
# usage: single_instance.sh TARNWICK
for tool in Xvfb xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: skipped"; exit 77; }
done

work="$(mktemp -d)"
. "$(dirname "$0")/virtual_display.sh"
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime"
export XDG_RUNTIME_DIR
# The server is waited for, so that the next test's server never meets this one on its way out.
trap 'kill "$first" "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_virtual_display 400x300x24 || exit 1
socket="$XDG_RUNTIME_DIR/tarnwick-instance$DISPLAY.socket"

# A socket file nobody listens on, as a crashed copy leaves it.
python3 -c "import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])" "$socket"
[ -S "$socket" ] || { echo "no stale socket was made"; exit 1; }

"$1" --screen 200x100 2>"$work/first.log" &
first=$!
for attempt in $(seq 1 400); do
  kill -0 "$first" 2>/dev/null || { echo "the first copy ended:"; cat "$work/first.log"; exit 1; }
  xwininfo -name "Quillmere Tarnwick 1.0" >/dev/null 2>&1 && break
  sleep 0.1
done
xwininfo -name "Quillmere Tarnwick 1.0" >/dev/null 2>&1 || { echo "the first copy shows no frame"; exit 1; }

# The second copy asks the first to come forward and ends at once, with no window of its own.
timeout 30 "$1" --screen 200x100 2>"$work/second.log"
status=$?
[ "$status" = 0 ] || { echo "the second copy answered $status:"; cat "$work/second.log"; exit 1; }
frames="$(xwininfo -root -tree | grep -c '"Quillmere Tarnwick 1.0"')"
[ "$frames" = 1 ] || { echo "$frames frames are open"; exit 1; }
kill -0 "$first" || { echo "the first copy ended"; exit 1; }
echo "the second copy raised the first and ended"
