#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks its control fields and that its
# Depends cover every library the packaged programs link, then installs it with dpkg,
# runs the installed command-line tool on the installed sample and removes the package,
# leaving the machine as it was. Installing needs root; otherwise that part is skipped.
# Usage: package.sh BUILD_DIR SOURCE_DIR HAVE_ANALYSE(0|1)
set -euo pipefail
build=$1 source=$2 have_analyse=$3
skip=77

work=$(mktemp -d)
installed_here=0
cleanup() {
  if [[ $installed_here == 1 ]]; then
    timeout 120 dpkg --purge mobirel >"$work/remove.log" 2>&1 || {
      echo "FAIL: dpkg --purge mobirel failed:" >&2
      cat "$work/remove.log" >&2
    }
  fi
  rm -rf "$work"
}
trap cleanup EXIT

timeout 240 cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
debs=("$work"/package/mobirel_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || {
  echo "FAIL: expected one mobirel_*.deb, found: ${debs[*]}" >&2
  exit 1
}
deb=${debs[0]}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
field() { dpkg-deb -f "$deb" "$1"; }

# Control field, then the value it must have.
rows=(
  "Package mobirel"
  "Section education"
  "Recommends libreoffice-calc"
  "Maintainer Équipe Mobirel"
)
for row in "${rows[@]}"; do
  read -r name want <<<"$row"
  got=$(field "$name")
  [[ $got == "$want" ]] || fail "$name is '$got', expected '$want'"
done

# Every library a packaged program needs must come from a package named in Depends.
depends=$(field Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | sed 's/:.*//' | sort -u)
dpkg-deb -x "$deb" "$work/contents"
programs=("$work"/contents/usr/bin/*)
[[ -x $work/contents/usr/bin/mobirel ]] || fail "the package holds no usr/bin/mobirel"
if [[ $have_analyse == 1 ]]; then
  [[ -x $work/contents/usr/bin/mobirel-analyse ]] || fail "the package holds no usr/bin/mobirel-analyse"
fi
for soname in $(objdump -p "${programs[@]}" | awk '/NEEDED/ {print $2}' | sort -u); do
  owners=$(dpkg -S "*/$soname" 2>/dev/null | sed 's/:.*//; s/,/\n/g' | sed 's/^ *//' | sort -u)
  [[ -n $owners ]] || {
    fail "no installed package provides $soname"
    continue
  }
  covered=0
  for owner in $owners; do
    grep -qxF "$owner" <<<"$depends_names" && covered=1
  done
  [[ $covered == 1 ]] || fail "Depends ($depends) misses the package of $soname ($owners)"
done

if ((failures > 0)); then
  echo "$failures problem(s) in the package" >&2
  exit 1
fi
echo "package $(basename "$deb") is well formed; Depends: $depends"

if [[ $(id -u) != 0 ]]; then
  echo "SKIPPED: installing the package with dpkg needs root"
  exit $skip
fi

# One install at a time on this machine, whichever build tree runs the test.
exec 9>/var/lock/mobirel-package-test.lock
timeout 300 flock 9 || {
  echo "FAIL: another package test held the lock too long" >&2
  exit 1
}
if [[ $(dpkg-query -W -f='${Status}' mobirel 2>/dev/null || true) == *" installed" ]]; then
  echo "SKIPPED: a mobirel package is already installed on this machine; it is left alone"
  exit $skip
fi

installed_here=1
timeout 180 dpkg -i "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  exit 1
}
for path in /usr/bin/mobirel /usr/share/applications/mobirel.desktop \
  /usr/share/icons/hicolor/scalable/apps/mobirel.svg /usr/share/man/man1/mobirel.1.gz; do
  [[ -e $path ]] || fail "dpkg did not install $path"
done

sample=/usr/share/mobirel/samples/chute-libre.avi
if [[ $have_analyse != 1 ]]; then
  echo "SKIPPED: mobirel-analyse is not built, so the installed tool is not run"
elif [[ ! -f $source/samples/chute-libre.avi ]]; then
  echo "SKIPPED: the sample video is not made yet, so the installed tool is not run on it"
else
  info=$(timeout 60 /usr/bin/mobirel-analyse "$sample" --info) || fail "mobirel-analyse --info failed on $sample"
  python3 -c 'import json,sys
info=json.loads(sys.argv[1])
for key in ("length","width","height","frameRate"):
    assert info[key] > 0, key
' "$info" || fail "mobirel-analyse --info gave no sensible stream description: $info"
  echo "installed mobirel-analyse --info: $info"
fi

installed_here=0
timeout 120 dpkg --purge mobirel >"$work/remove.log" 2>&1 || fail "dpkg --purge mobirel failed: $(cat "$work/remove.log")"
[[ ! -e /usr/bin/mobirel ]] || fail "/usr/bin/mobirel is still there after dpkg --purge"

if ((failures > 0)); then
  echo "$failures problem(s) with the installed package" >&2
  exit 1
fi
echo "package installs, runs and removes cleanly"
