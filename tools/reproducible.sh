#!/usr/bin/env bash
# Builds every package twice from clean copies of the tracked tree, as differently as one machine
# allows (other folders, umask 022 and 077, the time zones UTC and Pacific/Auckland, the second
# clock hours ahead through faketime), and compares the packages and images byte for byte.
# Usage: reproducible.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# A copy of the tracked files as they are now, with the stamp a source tarball carries: the
# copies have no git, so this is where their time comes from.
copy_tree() {
  mkdir -p "$1"
  if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ]; then
    (cd "$source_dir" && git ls-files -z | tar --null -T - -cf -) | tar -C "$1" -xf -
    git -C "$source_dir" log -1 --format=%ct >"$1/SOURCE_DATE_EPOCH"
  else
    (cd "$source_dir" && tar --exclude='./build*' --exclude=./out -cf - .) | tar -C "$1" -xf -
  fi
}

# One build of everything: the native packages and source tarball, and the Windows zip where
# its port's tools are installed.
build_all() {
  local tree=$1
  (
    cd "$tree"
    cmake --preset default -DBUILD_TESTING=OFF -DGREETING_BENCH=OFF
    cmake --build --preset program --target package package_source
    if [ -z "$(cmake -P cmake/toolchains/mingw-x86.cmake)" ]; then
      cmake --preset mingw-x86 -DBUILD_TESTING=OFF
      cmake --build --preset mingw-x86 --target package
    fi
  ) >"$tree.log" 2>&1
}

one=$work/one/greeting
other=$work/second-build/copy-of-greeting
copy_tree "$one"
copy_tree "$other"
unset SOURCE_DATE_EPOCH
echo "first build: $one, umask 022, TZ=UTC"
(umask 022 && TZ=UTC build_all "$one") || { tail -30 "$one.log"; exit 1; }
clock=""
if command -v faketime >/dev/null; then
  clock="faketime -f +7h"
fi
echo "second build: $other, umask 077, TZ=Pacific/Auckland, clock ${clock:-unshifted (no faketime)}"
export -f build_all
(umask 077 && TZ=Pacific/Auckland $clock bash -c 'build_all "$0"' "$other") ||
  { tail -30 "$other.log"; exit 1; }

different=0
compared=0
cd "$one"
for file in build/greeting build/*.tar.gz build/*.deb build/SHA256SUMS \
  build-mingw-x86/greeting.exe build-mingw-x86/*.zip build-mingw-x86/SHA256SUMS; do
  [ -f "$file" ] || continue
  compared=$((compared + 1))
  sums="$(sha256sum "$file" | cut -c1-64) $(sha256sum "$other/$file" | cut -c1-64)"
  if cmp -s "$file" "$other/$file"; then
    echo "same      $sums  $file"
  else
    different=$((different + 1))
    echo "DIFFERENT $sums  $file"
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$file" "$other/$file" 2>&1 | head -60 || true
    fi
  fi
done
echo "$compared files compared, $different different"
[ "$compared" -gt 0 ] && [ "$different" -eq 0 ]
