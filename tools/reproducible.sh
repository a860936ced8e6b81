#!/usr/bin/env bash
# Builds every package from copies of the tracked tree under the variations a distribution's
# reproducibility tester makes, one at a time and then all at once, and compares each build's
# packages and images with the first one's, byte for byte.
#   plain     the reference: umask 022, UTC, a copy stamped with the commit time, built by its
#             owner
#   elsewhere another folder, umask 077, Pacific/Auckland, the clock 7 h ahead (faketime),
#             another locale, home and PATH
#   reversed  every folder lists its entries in reverse (disorderfs)
#   tmpfs     the copy on another kind of file system, a tmpfs in a mount namespace of its own
#   user      built by another user (nobody), when this runs as root
#   owner     a git checkout without the stamp, owned by another user (nobody), built by root
#   all       every one of these at once, but tmpfs: the copy is on disorderfs there; and on one
#             core, where the reference has every core it may use (one build on one core keeps the
#             others' cores free: the slowest of the builds that run side by side)
# A variation this machine or user cannot make is left out with the reason, and the others are
# still made and compared: the script then ends saying "skipped: WHICH", which the test reports
# as skipped, and REQUIRED=ON makes it a failure (the test passes GREETING_REPRODUCIBLE_TEST,
# which CI sets ON).
# Usage: reproducible.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd -P)
work=$2
required=${REQUIRED:-AUTO}
unset SOURCE_DATE_EPOCH

moved=""
unmount_all() {
  for mount in "$work"/*/tree "$work"/*/"second build"/copy-of-greeting; do
    if mountpoint -q "$mount" 2>/dev/null; then fusermount -u "$mount" || true; fi
  done
}
# Whatever way it ends: the mounts go, the copies go (each a whole build of every port), and a
# work folder moved to /tmp goes too, its logs kept in the build tree first.
finish() {
  unmount_all
  if [ -n "$moved" ]; then
    rm -f "$work_link"
    mkdir -p "$work_link"
    cp "$moved"/*.log "$work_link/" 2>/dev/null || true
    rm -rf "$moved"
  else
    find "$work" -mindepth 1 -maxdepth 1 ! -name '*.log' -exec rm -rf {} +
  fi
}
trap finish EXIT
work_link=$work
if [ -L "$work" ]; then rm -rf "$(readlink "$work")"; fi
rm -rf "$work"
mkdir -p "$work"

# A copy of the source as it is now, as a source tarball unpacks it: its files (by the one rule
# of packaging/source_files.cmake, so that no build tree is ever copied), MANIFEST and the stamp.
copy_tree() {
  mkdir -p "$1"
  cmake -DSOURCE_DIR="$source_dir" -DCOPY="$1" -P "$source_dir/packaging/source_files.cmake"
}

# The copy as a git checkout of its own, committed at the source's time, without the stamp and
# the list that stand in for git.
make_checkout() {
  local epoch
  epoch=$(cat "$1/SOURCE_DATE_EPOCH")
  rm "$1/SOURCE_DATE_EPOCH" "$1/MANIFEST"
  git -C "$1" init -q
  git -C "$1" add -A
  GIT_AUTHOR_DATE=@$epoch GIT_COMMITTER_DATE=@$epoch \
    git -C "$1" -c user.name=greeting -c user.email=greeting@localhost commit -q -m copy
}

# Every package of every port this machine can build, run inside a copy.
cat >"$work/build-all.sh" <<'EOF'
set -eu
cmake --preset program
cmake --build --preset program --target package package_source
for toolchain in cmake/toolchains/*.cmake; do
  preset=$(basename "$toolchain" .cmake)
  missing=$(cmake -P "$toolchain")
  if [ -n "$missing" ]; then
    echo "not built: $preset, for want of $missing"
    continue
  fi
  cmake --preset "$preset" -DBUILD_TESTING=OFF
  cmake --build --preset "$preset" --target package
done
EOF
chmod 755 "$work" "$work/build-all.sh"

skipped=""
reverse=""
if command -v disorderfs >/dev/null && command -v fusermount >/dev/null && [ -r /dev/fuse ] &&
  [ -w /dev/fuse ]; then
  reverse=yes
else
  skipped="$skipped reversed"
  echo "skipped reversed: needs disorderfs, fusermount and a /dev/fuse this user may open"
fi
# A mount namespace of its own: root's, or another user's inside a user namespace of its own.
tmpfs=()
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  tmpfs=(unshare -m)
elif unshare -rm true 2>/dev/null; then
  tmpfs=(unshare -rm)
else
  skipped="$skipped tmpfs"
  echo "skipped tmpfs: needs root or a user namespace, and a mount namespace"
fi
other_user=""
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
  other_user=nobody
  # The other user must reach the copies: a work folder inside a private one moves to /tmp.
  if ! setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups test -x "$work"; then
    moved=$(mktemp -d /tmp/greeting-reproducible.XXXXXX)
    chmod 755 "$moved"
    mv "$work/build-all.sh" "$moved/"
    rmdir "$work" && ln -s "$moved" "$work"
    echo "building in $moved, removed at the end: nobody cannot reach $work"
    work=$moved
  fi
else
  skipped="$skipped user owner"
  echo "skipped user and owner: need root, setpriv and the user nobody"
fi
# The copies build the Mac and musl ports with the source's npm tools, which the other user must
# reach as well: where it cannot (a source in root's home), they are linked or copied into the
# work folder.
npm_tools=$source_dir/tools/npm
if [ -n "$other_user" ] && [ -d "$npm_tools/node_modules" ] &&
  ! setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups test -r "$npm_tools/package.json"; then
  cp -al "$npm_tools" "$work/npm" 2>/dev/null || cp -a "$npm_tools" "$work/npm"
  npm_tools=$work/npm
  echo "the npm tools are in $npm_tools: nobody cannot reach $source_dir/tools/npm"
fi
clock=""
if command -v faketime >/dev/null; then
  clock="faketime -f +7h"
fi
# The first core this may run on, for the builds on one core.
one_core=""
if command -v taskset >/dev/null; then
  one_core="taskset -c $(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')"
fi

# One build: NAME, then the variations it makes. Its log is $work/NAME.log, and
# $work/NAME.where says where its packages are.
build() {
  local name=$1 base=$work/$1
  shift
  local changes=" $* " tree=$base/tree
  [[ $changes == *" elsewhere "* ]] && tree="$base/second build/copy-of-greeting"
  local copy=$tree home=$base/home builder="" umask_value=022 zone=UTC prefix=""
  local environment=(LC_ALL=C.UTF-8 PATH="$PATH")
  if [[ $changes == *" elsewhere "* ]]; then
    home="$base/another home" umask_value=077 zone=Pacific/Auckland prefix="$clock"
    environment=(LANG=de_DE.UTF-8 PATH="/usr/local/sbin:/usr/sbin:/sbin:$PATH")
  fi
  # Copies have no npm tools of their own: the Mac and musl ports build with the source's.
  environment+=(GREETING_NPM_TOOLS="$npm_tools")
  [[ $changes == *" one_core "* ]] && prefix="$one_core $prefix"
  [[ $changes == *" reversed "* || $changes == *" tmpfs "* ]] && copy=$base/original
  copy_tree "$copy"
  mkdir -p "$home"
  [[ $changes == *" owner "* ]] && make_checkout "$copy"
  if [[ $changes == *" user "* ]]; then
    builder=$other_user
    chown -R "$builder" "$home"
    if [[ $changes == *" owner "* ]]; then
      chmod -R a+rwX "$copy" # root's checkout, writable by the builder
    else
      chown -R "$builder" "$copy"
    fi
  elif [[ $changes == *" owner "* ]]; then
    chown -R "$other_user" "$copy"
  fi
  local run=(env -i HOME="$home" TZ=$zone "${environment[@]}")
  if [ -n "$builder" ]; then
    run=(setpriv --reuid="$builder" --regid="$(id -g "$builder")" --clear-groups "${run[@]}")
  fi
  run+=(bash -c "umask $umask_value && cd \"\$0\" && exec $prefix bash \"\$1\"" "$tree"
    "$work/build-all.sh")
  if [[ $changes == *" reversed "* ]]; then
    mkdir -p "$tree"
    # Open to other users (FUSE's allow_other, root's to give) only where another user builds.
    local others=no
    [ -z "$other_user" ] || others=yes
    disorderfs --quiet --reverse-dirents=yes --multi-user=$others "$copy" "$tree" >/dev/null
    "${run[@]}" >"$base.log" 2>&1 || { tail -30 "$base.log"; fusermount -u "$tree"; return 1; }
    fusermount -u "$tree"
    tree=$copy
  elif [[ $changes == *" tmpfs "* ]]; then
    # Copied into a tmpfs that only this build's namespace sees, and out again.
    mkdir -p "$tree" "$base/built"
    "${tmpfs[@]}" bash -c 'mount -t tmpfs greeting "$0" && cp -a "$1/." "$0" && "${@:3}" &&
      cp -a "$0/." "$2"' "$tree" "$copy" "$base/built" "${run[@]}" >"$base.log" 2>&1 ||
      { tail -30 "$base.log"; return 1; }
    tree=$base/built
  else
    "${run[@]}" >"$base.log" 2>&1 || { tail -30 "$base.log"; return 1; }
  fi
  echo "$tree" >"$base.where"
}

names=(plain elsewhere)
all=(elsewhere one_core)
if [ -n "$reverse" ]; then names+=(reversed) all+=(reversed); fi
if [ ${#tmpfs[@]} -gt 0 ]; then names+=(tmpfs); fi
if [ -n "$other_user" ]; then names+=(user owner) all+=(user owner); fi
names+=(all)
# The builds run side by side; each says what failed.
for name in "${names[@]}"; do
  case $name in
  plain) changes=() ;;
  all) changes=("${all[@]}") ;;
  *) changes=("$name") ;;
  esac
  echo "build $name: ${changes[*]:-the reference}"
  build "$name" "${changes[@]}" &
done
failed=0
for _ in "${names[@]}"; do
  wait -n || failed=1
done
[ "$failed" = 0 ] || exit 1
declare -A built
for name in "${names[@]}"; do
  built[$name]=$(cat "$work/$name.where")
done

different=0
compared=0
cd "${built[plain]}"
printf 'SHA-256 of each artefact: plain build, then the build with every variation at once\n'
for file in build-*/greeting build-*/greeting.exe build-*/*.zip build-*/*.tar.gz build-*/*.deb \
  build-*/SHA256SUMS; do
  [ -f "$file" ] || continue
  compared=$((compared + 1))
  unlike=""
  for name in "${names[@]:1}"; do
    cmp -s "$file" "${built[$name]}/$file" || unlike="$unlike $name"
  done
  if [ -z "$unlike" ]; then
    printf 'same      %s %s  %s\n' "$(sha256sum "$file" | cut -c1-64)" \
      "$(sha256sum "${built[all]}/$file" | cut -c1-64)" "$file"
  else
    different=$((different + 1))
    echo "DIFFERENT $file in:$unlike"
    if command -v diffoscope >/dev/null; then
      for name in $unlike; do
        diffoscope --text - "$file" "${built[$name]}/$file" 2>&1 | head -40 || true
      done
    fi
  fi
done
echo "$compared files compared across ${#names[@]} builds (${names[*]}), $different different"
not_built=$(grep -h '^not built: ' "$work/plain.log" || true)
if [ -n "$not_built" ]; then
  echo "$not_built"
  skipped="$skipped ports"
fi
[ "$compared" -gt 0 ] && [ "$different" -eq 0 ] || exit 1
if [ -n "$skipped" ]; then
  if [ "$required" = ON ]; then
    echo "required, but skipped:$skipped"
    exit 1
  fi
  echo "skipped:$skipped; the rest are the same"
fi
