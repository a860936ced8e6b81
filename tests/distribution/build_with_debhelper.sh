#!/bin/sh
# Builds the release tarball as an outside packager would, with Debian's own tools: the debian/
# beside this script (its rules only `dh $@ --buildsystem=cmake+ninja`, hardening=+all), a
# changelog for this version and a copyright file made from the project's LICENSE, then
# `dpkg-buildpackage -us -uc -b`, whose test step runs the suites; then lintian on what it made
# and blhc on its log. Only the log is kept, in WORK.
# Usage: build_with_debhelper.sh SOURCE_TARBALL VERSION WORK
set -eu
tarball=$1 version=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
trap 'find "$work" -mindepth 1 -maxdepth 1 ! -name build.log -exec rm -rf {} +' EXIT

# The tools' own temporary files (lintian leaves some) stay in WORK too.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
tar -C "$work" -xzf "$tarball"
source=$work/greeting-$version
cp -R "$here/debian" "$source/"
cat >"$source/debian/changelog" <<EOF
greeting ($version-1) unstable; urgency=medium

  * Packaged from the release tarball by an outside packager.

 -- Outside Packager <packager@greeting.example>  $(date -uR -d "@$(cat "$source/SOURCE_DATE_EPOCH")")
EOF
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: greeting"
  echo
  echo "Files: *"
  sed -n 's/^Copyright (c) /Copyright: /p' "$source/LICENSE"
  echo "License: Expat"
  sed '1,/^Copyright/d' "$source/LICENSE" | sed '/./,$!d; s/^$/./; s/^/ /'
} >"$source/debian/copyright"

# Debian's own flags, as dpkg-buildflags gives them, and its own compiler: flags or a compiler in
# the environment (a distribution's check step exports its own) would take their place.
for flag in $(dpkg-buildflags --list); do
  unset "$flag" "DEB_${flag}_SET" "DEB_${flag}_STRIP" "DEB_${flag}_APPEND" "DEB_${flag}_PREPEND"
done
unset CC CXX
status=0
(cd "$source" && dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  tail -60 "$work/build.log"
  echo "dpkg-buildpackage failed (status $status); its whole log: $work/build.log"
  exit 1
fi
# The suites ran in dh_auto_test, and passed.
grep -A3 '^   dh_auto_test' "$work/build.log" | head -4
grep -E '^[0-9]+% tests passed' "$work/build.log"
grep -q '^100% tests passed' "$work/build.log"
changes=$(ls "$work"/greeting_"$version"-1_*.changes)
lintian --pedantic --fail-on error,warning -I "$changes"
blhc --all "$work/build.log"
echo "dpkg-buildpackage, lintian --pedantic and blhc --all: clean"
