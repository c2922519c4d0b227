#!/usr/bin/env bash
# Runs lintian on the package: an error fails the test, and so does any tag
# of the distribution's hardening (informational ones included); other
# warnings are shown.
set -euo pipefail
report=$(lintian --display-info --fail-on error --no-tag-display-limit "$1") || {
    echo "$report"
    exit 1
}
echo "$report"
if grep --quiet ' hardening-' <<<"$report"; then
    echo "the programs lack hardening flags:" >&2
    grep ' hardening-' <<<"$report" >&2
    exit 1
fi
