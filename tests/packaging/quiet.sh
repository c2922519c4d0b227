#!/usr/bin/env bash
# Runs a checking tool and fails when it complains: a failing status, or
# anything on standard error. With --stdout first, anything on standard output
# counts too, for tools that report there; otherwise standard output is shown
# only when the tool fails without a word on standard error.
set -uo pipefail
stdout_complains=false
if [ "${1-}" = --stdout ]; then
    stdout_complains=true
    shift
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$@" >"$work/out" 2>"$work/err"
status=$?

if [ "$status" -eq 0 ] && [ ! -s "$work/err" ] && ! { $stdout_complains && [ -s "$work/out" ]; }; then
    exit 0
fi
echo "$1 complained (status $status):" >&2
if [ -s "$work/err" ]; then
    cat "$work/err" >&2
fi
if $stdout_complains || [ ! -s "$work/err" ]; then
    cat "$work/out" >&2
fi
exit 1
