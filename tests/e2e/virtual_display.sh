# Sourced by the tests that run the program under a virtual X server.
# start_virtual_display SCREEN (as Xvfb's -screen takes it, e.g. 640x480x24) starts Xvfb on a
# display that the server picks itself (-displayfd), so that parallel runs never collide, waits
# until the server answers, and exports DISPLAY; the server's pid is left in $xvfb. A server that
# does not answer is stopped and another started, three times at most. The server runs with
# -noreset: it would otherwise reset when its last client, the readiness probe, leaves, and refuse
# the program's connection while it does.
# needs: $work, a folder of the test's own
start_virtual_display() {
  for try in 1 2 3; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for attempt in $(seq 1 200); do
      [ -s "$work/display" ] && break
      sleep 0.1
    done
    if [ -s "$work/display" ]; then
      DISPLAY=":$(cat "$work/display")"
      export DISPLAY
      for attempt in $(seq 1 200); do
        xwininfo -root >/dev/null 2>&1 && return 0
        sleep 0.1
      done
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  done
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  return 1
}
