#!/usr/bin/env bash
# Runs inside the X session of start-as-user.sh, as the test user, and makes one whole
# measurement with the installed program the way a user does: start it, import VIDEO with
# "Choix Avi" by typing its path into the file chooser, open "Choix point", press on the
# coloured disc, run "Analyse" and wait for the workbook to be handed to the spreadsheet
# (a stand-in `soffice` on the PATH records what it is given in $HOME/spreadsheet-opened).
# Usage: drive-measurement.sh PROGRAM VIDEO FRAMES DISC_RGB
set -euo pipefail
program=$1 video=$2 frames=$3 disc=$4
images=$HOME/.cache/mobirel/Images
results=$HOME/Documents/Mobirel/Resultats
opened=$HOME/spreadsheet-opened
here=$(cd "$(dirname "$0")" && pwd)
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

# Polls the shell test CONDITION every 0.2 s until it holds or SECONDS pass.
wait_for() {
  local seconds=$1 condition=$2
  timeout "$seconds" bash -c "until $condition; do sleep 0.2; done"
}
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort -u || true; }
# The first window that became visible since BEFORE, waiting up to 10 s.
new_window() {
  local before=$1 window
  for _ in $(seq 1 50); do
    window=$(comm -13 <(echo "$before") <(visible_windows) | head -n 1)
    [[ -n $window ]] && {
      echo "$window"
      return 0
    }
    sleep 0.2
  done
  return 1
}
is_visible() { visible_windows | grep -qx "$1"; }
# Runs the menu bar's command number INDEX (0 is "Choix Avi") from the keyboard.
menu_command() {
  xdotool windowfocus --sync "$main_window" 2>/dev/null || true
  xdotool key alt
  for _ in $(seq 1 "$1"); do xdotool key Right; done
  xdotool key Return
}
# Screen position of the disc's centre, from a grab of the whole screen.
disc_on_screen() { python3 "$here/find-colour.py" "$DISPLAY" "$disc"; }

main_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Mobirel$' | head -n 1) ||
  fail "the main window did not appear"
# With no window manager nothing maximises the window; make room for a whole frame.
xdotool windowsize --sync "$main_window" 1240 1000 || fail "the main window cannot be resized"
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself after starting"
[[ ! -e $images/0.bmp ]] || fail "frame images exist before any import"

# Choix Avi: type the path into the chooser and accept it.
before=$(visible_windows)
menu_command 0
chooser=$(new_window "$before") || fail "the file chooser did not open on \"Choix Avi\""
xdotool windowfocus --sync "$chooser" 2>/dev/null || true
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
echo "imported $frames frames into the user's cache folder"

# Choix point, then a press on the disc: its colour and its position start the tracking.
wait_for 10 "python3 '$here/find-colour.py' '$DISPLAY' '$disc' >/dev/null 2>&1" ||
  fail "frame 0 with the disc is not on the screen"
before=$(visible_windows)
menu_command 2
picker=$(new_window "$before") || fail "the colour picker did not open on \"Choix point\""
xdotool windowmove --sync "$picker" 1000 800 2>/dev/null || true
read -r x y < <(disc_on_screen) || fail "the disc is not on the screen"
xdotool mousemove --sync "$x" "$y"
sleep 0.6
xdotool click 1
wait_for 5 "! xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -qx $picker" ||
  fail "the press on the disc at ($x, $y) did not close the colour picker"
xdotool mousemove 1270 1015

# Analyse: the workbook is kept in the user's documents and handed to the spreadsheet.
menu_command 3
wait_for 120 "[[ -s '$opened' ]]" || fail "no workbook was handed to the spreadsheet after \"Analyse\""
workbook=$(tail -n 1 "$opened")
[[ -f $workbook ]] || fail "the spreadsheet was handed '$workbook', which does not exist"
# Times as the file stores them: one frame every 1/50 s, whatever the desktop's locale.
rows=$(python3 -c 'import openpyxl,sys
sheet = openpyxl.load_workbook(sys.argv[1]).active
times = [row[0] for row in sheet.iter_rows(min_row=3, values_only=True) if isinstance(row[0], (int, float))]
print(len(times), "right" if all(abs(t - k / 50) < 1e-9 for k, t in enumerate(times)) else "wrong")' "$workbook") ||
  fail "$workbook cannot be read as a workbook"
# The disc stays inside the window in every frame, so every frame is measured.
[[ $rows == "$frames right" ]] ||
  fail "$workbook holds $rows measured frames and times, expected $frames right"
kill -0 "$pid" 2>/dev/null || fail "the program ended during the analysis"
# Kept with the user's documents, never in the cache folder, which may be emptied.
[[ $(dirname "$workbook") == "$results" ]] ||
  fail "the workbook is in $(dirname "$workbook"), expected the documents folder $results"
echo "measured ${rows% *} frames; workbook kept in the user's documents folder"
