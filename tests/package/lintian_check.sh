#!/usr/bin/env bash
# Debian's checker on the package: no error and no warning (information tags are shown
# but do not fail). Skips (exit 77) where lintian is not installed.
#   lintian_check.sh PACKAGE.deb
set -euo pipefail
command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit 77; }
# Lintian's note that it runs as root is no finding about the package.
lintian --info --fail-on error,warning "$1" 2> >(grep -v 'running with root privileges' >&2)
