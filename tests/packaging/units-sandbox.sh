#!/usr/bin/env bash
# Checks the sandbox of the system units as configured: the lease capability
# is the only one they may hold, and they hold it ambient, since the service
# runs as an ordinary user; and systemd-analyze security rates their exposure
# at most 1.5. The offline review reads the unit files alone, so no build is
# needed.
set -euo pipefail
here=$(dirname "$0")
units_folder=$1
# --threshold counts in tenths of the exposure level it prints.
most_exposure=15

units=("$units_folder"/*.service)
[ -e "${units[0]}" ] || { echo "no unit in $units_folder" >&2; exit 1; }

failed=0
for unit in "${units[@]}"; do
    for setting in AmbientCapabilities CapabilityBoundingSet; do
        # A second line would add to the first, so the only one must say it all.
        lines=$(grep "^$setting=" "$unit" || true)
        if [ "$lines" != "$setting=CAP_LEASE" ]; then
            printf '%s: %s must be CAP_LEASE alone, found:\n%s\n' \
                "$(basename "$unit")" "$setting" "${lines:-(none)}" >&2
            failed=1
        fi
    done
    "$here/quiet.sh" systemd-analyze security --offline=true --threshold="$most_exposure" "$unit" \
        || failed=1
done
exit "$failed"
