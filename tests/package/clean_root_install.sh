#!/usr/bin/env bash
# Installs the .deb into a clean Debian root, with its dependencies taken from Debian's
# archive by apt, and uses the programs from there alone: de4tool --version, de4prog
# --help and --version (offscreen), man de4tool with every command, a programming and a
# read-out between de4tool simulate and de4tool program/read on a pty, and the card of
# what was read (drawn by the card module).
#   clean_root_install.sh PACKAGE.deb VERSION SAMPLE.dat
# The root is made by debootstrap (minbase bookworm) once and kept as a tarball in
# ${DE4_ROOT_CACHE:-~/.cache/de4prog}, with apt's downloads beside it; every run unpacks
# a fresh copy. Needs root, debootstrap and chroot; without them it skips (exit 77).
set -euo pipefail

deb=$1 version=$2 sample=$3
skip() { echo "SKIP: $*"; exit 77; }
[[ $(id -u) -eq 0 ]] || skip "installing into a root needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

suite=bookworm
mirror=${DE4_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${DE4_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/de4prog}
base=$cache/$suite-minbase.tar
mkdir -p "$cache/archives/partial" "$cache/lists/partial"
# The cache is shared by every run on this machine: one at a time uses it (two runs at
# once would fight over apt's lock on the downloads).
exec 9>"$cache/lock"
flock 9

work=$(mktemp -d "${TMPDIR:-/tmp}/de4root.XXXXXX")
root=$work/root
mounted=()
station_pid=
finish() {
  if [[ -n $station_pid ]]; then
    kill -TERM "$station_pid" 2>/dev/null || true
    wait "$station_pid" 2>/dev/null || true
  fi
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  rm -rf --one-file-system "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

started=$SECONDS
if [[ ! -s $base ]]; then
  echo "making the clean root with debootstrap (kept in $base)"
  debootstrap --variant=minbase "$suite" "$work/fresh" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; fail "debootstrap failed"; }
  tar -C "$work/fresh" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf --one-file-system "$work/fresh"
fi
mkdir "$root"
tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
# A pty instance of the root's own, for the virtual station.
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts" &&
  mounted+=("$root/dev/pts")
# apt's downloads and package lists are kept between runs; each run brings them up to date.
mount --bind "$cache/archives" "$root/var/cache/apt/archives" &&
  mounted+=("$root/var/cache/apt/archives")
mount --bind "$cache/lists" "$root/var/lib/apt/lists" && mounted+=("$root/var/lib/apt/lists")
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root is thrown away afterwards: no need for dpkg to sync every file it writes.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/de4-unsafe-io"
echo "clean root ready after $((SECONDS - started)) s"

# The package and what it depends on, nothing recommended; man-db to read the page.
cp "$deb" "$root/tmp/de4prog.deb"
in_root apt-get update -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  /tmp/de4prog.deb man-db >>"$work/apt.log" 2>&1 ||
  { tail -30 "$work/apt.log"; fail "the package does not install into a clean root"; }
echo "installed with its dependencies after $((SECONDS - started)) s"

out=$(in_root de4tool --version) || fail "de4tool --version failed"
[[ $out == "de4tool $version" ]] || fail "de4tool --version said '$out', not 'de4tool $version'"
out=$(in_root env QT_QPA_PLATFORM=offscreen de4prog --version 2>/dev/null) ||
  fail "de4prog --version failed"
[[ $out == "de4prog $version" ]] || fail "de4prog --version said '$out'"
out=$(in_root env QT_QPA_PLATFORM=offscreen de4prog --help 2>/dev/null) || fail "de4prog --help failed"
[[ $out == *--com1* && $out == *--com2* ]] || fail "de4prog --help lacks --com1/--com2: $out"

# The page renders without complaint and has a section for each command de4tool has.
page=$(in_root env MANWIDTH=80 man --warnings -E UTF-8 de4tool 2>"$work/man.err") ||
  fail "man de4tool failed: $(cat "$work/man.err")"
[[ ! -s $work/man.err ]] || fail "man de4tool warns: $(cat "$work/man.err")"
# English from the installed catalogue; Ukrainian, the texts' own, without it.
commands=$(in_root de4tool --lang en --help |
  sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[[ -n $commands ]] || fail "de4tool --lang en --help lists no commands"
in_root de4tool --help | grep -q '^Команди:$' || fail "de4tool --help is not in Ukrainian"
in_root test -f /usr/share/man/uk/man1/de4tool.1.gz || fail "no Ukrainian manual page de4tool"
for c in $commands; do
  grep -q "^DE4TOOL ${c^^}\$" <<<"$page" || fail "man de4tool has no section for '$c'"
done
grep -q 'Exit status' <<<"$page" || fail "man de4tool lacks the exit statuses"
in_root man -w de4prog >/dev/null || fail "no manual page de4prog"

# A station served and programmed from the installed files: program --verify, read back.
cp "$sample" "$root/tmp/sample.dat"
chroot "$root" env -i PATH=/usr/bin:/bin de4tool simulate --link /tmp/station \
  --memory /tmp/memory.dat >"$work/station.out" 2>&1 &
station_pid=$!
for _ in $(seq 100); do
  [[ -L $root/tmp/station ]] && break
  sleep 0.05
done
[[ -L $root/tmp/station ]] || fail "de4tool simulate made no link: $(cat "$work/station.out")"
out=$(in_root de4tool program /tmp/sample.dat --port /tmp/station --verify) ||
  fail "de4tool program failed: $out"
[[ $out == *"Програмування завершено"* ]] || fail "program said: $out"
out=$(in_root de4tool read --port /tmp/station -o /tmp/back.dat) || fail "de4tool read failed: $out"
[[ $out == *"РПЗУ зчитано"* ]] || fail "read said: $out"
cmp "$root/tmp/sample.dat" "$root/tmp/back.dat" || fail "the read-out differs from the file programmed"
# The card, drawn by the module the package puts where de4tool looks for it.
out=$(in_root de4tool card /tmp/back.dat -o /tmp/back.pdf 2>&1) || fail "de4tool card failed: $out"
[[ -s $root/tmp/back.pdf ]] || fail "de4tool card wrote no PDF: $out"

# Removed again, it leaves none of its files behind.
files=$(in_root dpkg-query -L de4prog | while read -r f; do [[ -f $root$f ]] && echo "$f"; done)
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq de4prog >>"$work/apt.log" 2>&1 ||
  fail "apt-get purge de4prog failed"
for f in $files; do
  [[ ! -e $root$f ]] || fail "$f is left after the purge"
done
echo "clean-root install checked in $((SECONDS - started)) s"
