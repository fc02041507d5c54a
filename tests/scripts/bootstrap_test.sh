#!/usr/bin/env bash
# scripts/bootstrap against a package system of the test's own: dpkg-query, apt-get, id,
# locale and localedef are fakes on PATH, so that each row sets the state of one package
# and who runs the script, and sees what the script installed, printed and exited with.
#   bootstrap_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin"

# dpkg-query -W -f=FORMAT PACKAGE: the state of $FAKE_PACKAGE is $FAKE_STATE, every other
# package is installed; ${Status} and ${db:Status-Status} are filled in as dpkg-query does.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
format=${2#-f=} package=$3 want=install state=installed
if [[ $package == "$FAKE_PACKAGE" ]]; then
  [[ $FAKE_STATE == missing ]] && { echo "dpkg-query: no packages found matching $package" >&2; exit 1; }
  read -r want state <<<"$FAKE_STATE"
fi
format=${format//'${db:Status-Status}'/$state}
printf '%s' "${format//'${Status}'/$want ok $state}"
FAKE
# apt-get: writes its arguments, one line per call, and succeeds.
cat >"$work/bin/apt-get" <<FAKE
#!/usr/bin/env bash
echo "\$*" >>"$work/apt-get.calls"
FAKE
cat >"$work/bin/id" <<'FAKE'
#!/usr/bin/env bash
echo "$FAKE_UID"
FAKE
printf '#!/bin/sh\necho uk_UA.utf8\n' >"$work/bin/locale"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/localedef"
chmod +x "$work/bin/"*

failures=0
# row NAME UID "WANT STATE" STATUS "WHAT apt-get IS CALLED WITH" "WHAT STANDARD ERROR HOLDS"
# (the last two "" for never called, nothing said)
row() {
  local name=$1 uid=$2 state=$3 status=$4 apt=$5 said=$6 got=0 calls err
  rm -f "$work/apt-get.calls"
  env PATH="$work/bin:$PATH" FAKE_UID="$uid" FAKE_PACKAGE=cmake FAKE_STATE="$state" \
    DE4_BOOTSTRAP_EXTRA= "$source_dir/scripts/bootstrap" >"$work/out" 2>"$work/err" || got=$?
  calls=$(cat "$work/apt-get.calls" 2>/dev/null || true)
  err=$(cat "$work/err")
  local wrong=()
  [[ $got == "$status" ]] || wrong+=("exit $got, not $status")
  if [[ -z $apt ]]; then
    [[ -z $calls ]] || wrong+=("apt-get was called: $calls")
  else
    grep -qF -- "$apt" <<<"$calls" || wrong+=("apt-get was not called with '$apt': '$calls'")
  fi
  if [[ -z $said ]]; then
    [[ -z $err ]] || wrong+=("it said: $err")
  else
    grep -qF -- "$said" <<<"$err" || wrong+=("standard error lacks '$said': '$err'")
  fi
  if [[ ${#wrong[@]} -gt 0 ]]; then
    printf 'FAIL %s: %s\n' "$name" "${wrong[*]}"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

row installed             1000 "install installed"        0 "" ""
row triggers-pending-user 1000 "install triggers-pending" 0 "" ""
row triggers-pending-root 0    "install triggers-pending" 0 "" ""
row triggers-awaited      1000 "install triggers-awaited" 0 "" ""
row held                  1000 "hold installed"           0 "" ""
row missing-user          1000 missing                    1 "" "sudo apt-get install -y cmake"
row half-configured-user  1000 "install half-configured"  1 "" "sudo apt-get install -y cmake"
row missing-root          0    missing                    0 \
  "-o DPkg::Lock::Timeout=600 install -y -qq cmake" ""

[[ $failures -eq 0 ]]
