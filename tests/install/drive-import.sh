#!/usr/bin/env bash
# Runs inside the X session of start-as-user.sh, as the test user: starts the program,
# checks that it stays up, then imports VIDEO by the "Choix Avi" menu command, typing the
# path into the file chooser, and waits for all FRAMES frame images in the cache folder.
# Usage: drive-import.sh PROGRAM VIDEO FRAMES
set -euo pipefail
program=$1 video=$2 frames=$3
images=$HOME/.cache/mobirel/Images
log=$(mktemp)

"$program" >"$log" 2>&1 &
pid=$!
finish() {
  kill "$pid" 2>/dev/null || true
  timeout 10 tail --pid="$pid" -f /dev/null || kill -9 "$pid" 2>/dev/null || true
  rm -f "$log"
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- program output ---" >&2
  cat "$log" >&2
  echo "--- visible windows ---" >&2
  for window in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    xdotool getwindowname "$window" >&2 || true
  done
  exit 1
}

# Polls COMMAND every 0.2 s until it succeeds or SECONDS pass.
wait_for() {
  local seconds=$1
  shift
  timeout "$seconds" bash -c "until $*; do sleep 0.2; done"
}

main_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Mobirel$' | head -n 1) ||
  fail "the main window did not appear"
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself after starting"
[[ ! -e $images/0.bmp ]] || fail "frame images exist before any import"

# "Choix Avi" is the first command of the menu bar, at the window's top-left.
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort -u; }
before=$(visible_windows)
xdotool mousemove --window "$main_window" 25 10 click 1
chooser=""
for _ in $(seq 1 50); do
  chooser=$(comm -13 <(echo "$before") <(visible_windows) | head -n 1)
  [[ -n $chooser ]] && break
  sleep 0.2
done
[[ -n $chooser ]] || fail "the file chooser did not open after a click on \"Choix Avi\""

xdotool windowfocus --sync "$chooser" || true
xdotool type --delay 10 "$video"
sleep 0.5
xdotool key Return
# A completion list may take the first Return; a second one then accepts the file.
if ! wait_for 3 "! xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -qx $chooser"; then
  xdotool key Return
fi

wait_for 120 "[[ -f '$images/$((frames - 1)).bmp' ]]" ||
  fail "the import did not write frame $((frames - 1)) into $images"
kill -0 "$pid" 2>/dev/null || fail "the program ended during the import"
count=$(find "$images" -name '*.bmp' | wc -l)
[[ $count == "$frames" ]] || fail "$count frame images in $images, expected $frames"
echo "the installed program imported $frames frames into the user's cache folder"
