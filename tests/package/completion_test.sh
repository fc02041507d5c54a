#!/usr/bin/env bash
# de4tool's bash completion as a user meets it: installed by cmake --install into a fresh
# prefix, found there by bash-completion's own loader in a new bash, and asked for the
# words of a row's command line. Needs bash-completion; skips (exit 77) without it.
#   completion_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
loader=/usr/share/bash-completion/bash_completion
[[ -r $loader ]] || { echo "SKIP: bash-completion is not installed"; exit 77; }

rm -rf "$work" && mkdir -p "$work/files/sheets" "$work/user"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
touch "$work/files/a.dat" "$work/files/notes.txt" "$work/files/station" "$work/files/plan.csv"

# Prints the candidates for the line (the word under the cursor is the last, possibly
# empty) one per line, in a bash that knows nothing of de4tool until the loader runs.
complete_line() {
  env -i PATH="$work/prefix/bin:/usr/bin:/bin" HOME="$work/user" \
    XDG_DATA_DIRS="$work/prefix/share" BASH_COMPLETION_USER_DIR="$work/user" \
    bash --norc --noprofile -c '
      source "$0"
      __load_completion de4tool || { echo "LOADER FOUND NO COMPLETION"; exit 1; }
      registered=$(complete -p de4tool) || { echo "de4tool HAS NO COMPLETION"; exit 1; }
      function=${registered#*-F }; function=${function%% *}
      COMP_LINE=$1; COMP_POINT=${#COMP_LINE}
      read -r -a COMP_WORDS <<<"$COMP_LINE"
      [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      "$function" de4tool "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}"' "$loader" "$1"
}

failures=0
# check NAME LINE "WORDS THAT MUST BE OFFERED" ["WORDS THAT MUST NOT"]
check() {
  local name=$1 line=$2 want=$3 unwanted=${4:-} got word wrong=0
  got=$(complete_line "$line") || { echo "FAIL $name: $got"; failures=$((failures + 1)); return; }
  for word in $want; do
    grep -qxF -- "$word" <<<"$got" ||
      { echo "FAIL $name: '$line' does not offer '$word' (offered: $(echo $got))"; wrong=1; }
  done
  for word in $unwanted; do
    ! grep -qxF -- "$word" <<<"$got" || { echo "FAIL $name: '$line' offers '$word'"; wrong=1; }
  done
  failures=$((failures + wrong))
  [[ $wrong -eq 1 ]] || echo "ok $name"
}

commands=$("$work/prefix/bin/de4tool" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
f=$work/files
check "every command" "de4tool " "$commands --help --version"
check "a command's start" "de4tool re" "read" "program show"
check "read's options" "de4tool read --" "--port --output --band --trace --help" "--verify --bytes"
check "short and long options" "de4tool read -" "-o --output -h --port"
check "program's options" "de4tool program a.dat --v" "--verify" "--port"
check "simulate's fault options" "de4tool simulate --fa" "--fault --fault-times --fault-on"
check "simulate's line and timings" "de4tool simulate --" "--link --port --loopback --pause-a --gap-b --memory --help" "--json"
check "diff's options" "de4tool diff -" "-h --help --json --show-password" "--port"
check "the band's choices" "de4tool read --band " "vhf hf"
check "the port names" "de4tool read --port co" "com1 com2"
check "a virtual station's link" "de4tool program a.dat --port $f/sta" "$f/station"
check "parameter files" "de4tool show $f/" "$f/a.dat $f/sheets" "$f/notes.txt $f/station $f/plan.csv"
check "plans for fleet" "de4tool fleet $f/" "$f/plan.csv $f/sheets" "$f/a.dat $f/notes.txt"
check "tables for import" "de4tool import $f/p" "$f/plan.csv"
check "the base sheet after --base" "de4tool fleet p.csv --base $f/a" "$f/a.dat"
check "any file after -o" "de4tool read -o $f/no" "$f/notes.txt"
ports=$(compgen -G '/dev/ttyS[0-9]*' || true)
if [[ -n $ports ]]; then
  first=$(head -1 <<<"$ports")
  check "serial devices after --port" "de4tool program a.dat --port /dev/tty" "$first" "/dev/tty"
else
  echo "ok serial devices after --port # SKIP: this machine has no /dev/ttyS*"
fi
rm -rf "$work"
[[ $failures -eq 0 ]] || { echo "$failures failures"; exit 1; }
