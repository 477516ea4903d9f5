#!/usr/bin/env bash
# Installs the build tree into a throwaway DESTDIR under the prefix /usr/local and checks
# that every file a desktop user needs is there, readable by everyone, in the form that
# Debian's menu, icon and manual tools expect, and that nothing else is installed.
# Usage: install-tree.sh BUILD_DIR SOURCE_DIR HAVE_ANALYSE(0|1)
set -euo pipefail
build=$1 source=$2 have_analyse=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" timeout 120 cmake --install "$build" --prefix /usr/local >"$work/install.log"
prefix="$work/root/usr/local"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# One row per installed file: path under the prefix, then how to check it.
expected=(
  "bin/mobirel program"
  "share/applications/mobirel.desktop desktop"
  "share/icons/hicolor/scalable/apps/mobirel.svg svg"
  "share/man/man1/mobirel.1.gz man"
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/mobirel.png png:$size")
done
if [[ $have_analyse == 1 ]]; then
  expected+=("bin/mobirel-analyse program" "share/man/man1/mobirel-analyse.1.gz man-analyse")
fi
if [[ -f $source/samples/chute-libre.avi ]]; then
  expected+=("share/mobirel/samples/chute-libre.avi sample")
fi

png_size() {
  python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
assert d[:8]==b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

check_man_page() {
  local file=$1 warnings
  warnings=$(zcat "$file" | preconv | groff -man -Tutf8 -ww -z 2>&1) || fail "$file: groff failed"
  [[ -z $warnings ]] || fail "$file: roff warnings: $warnings"
  zcat "$file" | grep -q '^\.SH NOM' || fail "$file: no French NOM section"
}

check_desktop_entry() {
  local file=$1 report value
  report=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate rejects $file: $report"
  if grep -Eq ': (error|warning):' <<<"$report"; then
    fail "desktop-file-validate complains about $file: $report"
  fi
  # Key, then the value it must have.
  local rows=(
    "Type Application"
    "Name Mobirel"
    "Exec mobirel"
    "Icon mobirel"
    "Terminal false"
    "Categories Education;Science;Physics;"
  )
  for row in "${rows[@]}"; do
    read -r key want <<<"$row"
    value=$(sed -n "s/^$key=//p" "$file")
    [[ $value == "$want" ]] || fail "$file: $key is '$value', expected '$want'"
  done
  grep -q '^Comment=.\+' "$file" || fail "$file: no Comment"
  value=$(sed -n 's/^Exec=//p' "$file")
  [[ -x $prefix/bin/${value%% *} ]] || fail "$file: Exec names no installed program"
}

for row in "${expected[@]}"; do
  read -r path kind <<<"$row"
  file=$prefix/$path
  if [[ ! -f $file ]]; then
    fail "not installed: $path"
    continue
  fi
  case $kind in
    program)
      [[ -x $file ]] || fail "$path is not executable"
      if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
        fail "$path still looks for libraries in the build tree"
      fi
      ;;
    desktop) check_desktop_entry "$file" ;;
    svg)
      python3 -c 'import sys,xml.etree.ElementTree as E
assert E.parse(sys.argv[1]).getroot().tag.endswith("svg")' "$file" || fail "$path is not an SVG"
      ;;
    png:*)
      got=$(png_size "$file") || got=unreadable
      [[ $got == "${kind#png:}x${kind#png:}" ]] || fail "$path is $got"
      ;;
    man) check_man_page "$file" ;;
    man-analyse)
      check_man_page "$file"
      for option in --colour --colour-at --start --first-frame --scale --output --info --help \
        --version; do
        zcat "$file" | grep -qF -- "${option//-/\\-}" || fail "$path does not document $option"
      done
      for status in 0 1 2; do
        zcat "$file" | grep -A1 '^\.TP' | grep -qx "\.B $status" || fail "$path: no exit status $status"
      done
      ;;
    sample) cmp -s "$file" "$source/samples/chute-libre.avi" || fail "$path differs from the source" ;;
  esac
done

# Everything installed must be expected, and readable by a user without any rights.
while IFS= read -r -d '' file; do
  path=${file#"$prefix"/}
  found=0
  for row in "${expected[@]}"; do
    [[ ${row%% *} == "$path" ]] && found=1
  done
  [[ $found == 1 ]] || fail "unexpected file installed: $path"
done < <(find "$work/root" -type f -print0)
unreadable=$(find "$work/root" ! -perm -o+r -printf '%P\n')
[[ -z $unreadable ]] || fail "not readable by everyone: $unreadable"

if ((failures > 0)); then
  echo "$failures problem(s) in the installed tree" >&2
  exit 1
fi
echo "installed tree is complete (${#expected[@]} files)"
