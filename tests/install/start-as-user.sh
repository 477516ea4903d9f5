#!/usr/bin/env bash
# Installs the build tree into a throwaway DESTDIR and makes one measurement with the
# installed mobirel under a private X server, as a user who cannot write to the
# installation's folders: nobody when run as root, else the current user with the tree
# made read-only. The frame images must land in the user's cache folder, the workbook in
# the user's documents, and nothing may be written into the installation.
# Usage: start-as-user.sh BUILD_DIR SOURCE_DIR HAVE_ANALYSE(0|1)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
disc=230,80,40 # the colour of the sample's disc

# Under /tmp, whatever TMPDIR says, so that the test user can reach it.
work=$(mktemp -d -p /tmp mobirel-install-test.XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
chmod 755 "$work"
DESTDIR="$work/root" timeout 120 cmake --install "$build" --prefix /usr/local >"$work/install.log"
prefix=$work/root/usr/local
video=$prefix/share/mobirel/samples/chute-libre.avi
[[ -f $video ]] || {
  echo "FAIL: the sample video is not installed" >&2
  exit 1
}
frames=$(timeout 60 ffprobe -v error -count_frames -select_streams v:0 \
  -show_entries stream=nb_read_frames -of csv=p=0 "$video")

# The session's scripts, and a stand-in spreadsheet that records what it is asked to open.
mkdir -p "$work/session/bin" "$work/home" "$work/runtime"
cp "$here/drive-measurement.sh" "$here/find-colour.py" "$work/session/"
cat >"$work/session/bin/soffice" <<'STANDIN'
#!/bin/sh
printf '%s\n' "$@" >"$HOME/spreadsheet-opened"
STANDIN
chmod -R a+rX "$work/session"
chmod 755 "$work/session/bin/soffice"
chmod 700 "$work/runtime"
if [[ $(id -u) == 0 ]]; then
  chown nobody:nogroup "$work/home" "$work/runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
  chmod -R a-w "$work/root"
  as_user=()
fi
user_env=(env -i PATH="$work/session/bin:/usr/bin:/bin" HOME="$work/home"
  XDG_RUNTIME_DIR="$work/runtime" LANG=fr_FR.UTF-8)

if "${as_user[@]}" test -w "$prefix/bin"; then
  echo "FAIL: the test user can write to the installed bin folder; nothing would be checked" >&2
  exit 1
fi
if ! "${as_user[@]}" test -x "$prefix/bin/mobirel" -a -r "$video"; then
  echo "FAIL: the test user cannot reach the installed program in $work" >&2
  exit 1
fi

touch "$work/before-start"
status=0
timeout 280 "${as_user[@]}" "${user_env[@]}" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash "$work/session/drive-measurement.sh" "$prefix/bin/mobirel" "$video" "$frames" "$disc" ||
  status=$?

written=$(find "$work/root" -newer "$work/before-start" -print)
if [[ -n $written ]]; then
  echo "FAIL: the program wrote into its installation: $written" >&2
  status=1
fi
exit $status
