#!/bin/sh
# Starts one Xvfb on a free display for the real-terminal suite, or stops it by its process id;
# runs one in this process; or gives a display the keys the suite types.
# Usage: x_display.sh start|stop STATE_FOLDER, x_display.sh serve FD, x_display.sh keymap :N
set -eu
state=$2

# Keys the suite types that the default keymap lacks get a keycode of their own. Otherwise
# xdotool maps one for each press and maps it back at once, and a loaded terminal that looks
# the key up after that finds nothing there.
keymap() {
  spare=$(xmodmap -display "$1" -pke | awk '$3 == "=" && NF == 3 { code = $2 } END { print code }')
  xmodmap -display "$1" -e "keycode $spare = eacute Eacute"
  echo "eacute on keycode $spare of $1"
}
# A process id left from an earlier run may belong to another program by now: only an Xvfb
# is ended.
stop() {
  if [ -f "$state/pid" ]; then
    pid=$(cat "$state/pid")
    if [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = Xvfb ]; then
      kill "$pid" 2>/dev/null || true
    fi
    rm -f "$state/pid" "$state/display"
  fi
}
case $1 in
start)
  mkdir -p "$state"
  stop
  sh "$0" serve 3 3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/pid"
  tries=0
  # Read only once the whole number is there, with its newline. The background job opens the
  # file itself, so at first it may not even exist.
  while ! [ -s "$state/display" ] || [ "$(wc -l <"$state/display")" -lt 1 ]; do
    tries=$((tries + 1))
    if [ $tries -gt 400 ]; then
      echo "Xvfb did not start:"
      cat "$state/xvfb.log"
      stop
      exit 1
    fi
    sleep 0.05
  done
  display=:$(cat "$state/display")
  echo "Xvfb on $display, process $(cat "$state/pid")"
  keymap "$display"
  ;;
stop) stop ;;
serve)
  # In this process: an Xvfb that picks a free display and writes its number to descriptor $2
  # once it is ready.
  exec Xvfb -displayfd "$2" -screen 0 1024x768x24 -nolisten tcp -noreset
  ;;
keymap) keymap "$2" ;;
esac
