#!/usr/bin/env bash
# Runs lintian on the package: an error fails the test, warnings are shown.
set -euo pipefail
lintian --fail-on error --no-tag-display-limit "$1"
