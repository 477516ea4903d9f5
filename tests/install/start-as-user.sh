#!/usr/bin/env bash
# Installs the build tree into a throwaway DESTDIR and starts the installed mobirel under
# a private X server as a user who cannot write to the installation's folders (nobody
# when run as root, else the current user with the tree made read-only). The program must
# come up, stay up, and import a video through its file chooser with its frame images in
# the per-user cache folder, writing nothing into the installation.
# Usage: start-as-user.sh BUILD_DIR SOURCE_DIR HAVE_ANALYSE(0|1)
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
chmod 755 "$work"
DESTDIR="$work/root" timeout 120 cmake --install "$build" --prefix /usr/local >"$work/install.log"
prefix=$work/root/usr/local

# The video to import: the installed sample, or a small one made here.
video=$prefix/share/mobirel/samples/chute-libre.avi
if [[ ! -f $video ]]; then
  mkdir -p "$work/video"
  video=$work/video/fixture.avi
  timeout 60 ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=10 -frames:v 8 -c:v mjpeg \
    -q:v 3 "$video"
  echo "no sample video is installed: importing a generated 8-frame video instead"
fi
frames=$(timeout 60 ffprobe -v error -count_frames -select_streams v:0 \
  -show_entries stream=nb_read_frames -of csv=p=0 "$video")

home=$work/home
runtime=$work/runtime
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
cp "$here/drive-import.sh" "$work/drive-import.sh"
chmod 755 "$work/drive-import.sh"
if [[ $(id -u) == 0 ]]; then
  chown nobody:nogroup "$home" "$runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
  chmod -R a-w "$work/root"
  as_user=()
fi
user_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8)

if "${as_user[@]}" test -w "$prefix/bin"; then
  echo "FAIL: the test user can write to the installed bin folder; nothing would be checked" >&2
  exit 1
fi

touch "$work/before-start"
status=0
timeout 240 "${as_user[@]}" "${user_env[@]}" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash "$work/drive-import.sh" "$prefix/bin/mobirel" "$video" "$frames" || status=$?

written=$(find "$work/root" -newer "$work/before-start" -print)
if [[ -n $written ]]; then
  echo "FAIL: the program wrote into its installation: $written" >&2
  status=1
fi
exit $status
