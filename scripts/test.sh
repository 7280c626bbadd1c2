#!/usr/bin/env bash
# Installs the packages, builds, starts the database servers the tests use, and runs every
# test. Prints CTest's summary, then the minutes spent on packages, build and tests (also when a
# step fails); exits non-zero when a step or a test fails.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# ---- the time of each step, printed when the script ends however it ends
step_names=()
step_seconds=()
step_started=$SECONDS
step_begin() {
    step_names+=("$1")
    step_started=$SECONDS
}
step_end() {
    step_seconds+=($((SECONDS - step_started)))
}
print_times() {
    # A step that failed ends here: its time counts up to now.
    if [ ${#step_seconds[@]} -lt ${#step_names[@]} ]; then step_end; fi
    local i total=0
    echo
    echo "Minutes spent:"
    for i in "${!step_names[@]}"; do
        awk -v name="${step_names[$i]}" -v s="${step_seconds[$i]}" 'BEGIN { printf "  %-9s %6.1f\n", name, s / 60 }'
        total=$((total + step_seconds[i]))
    done
    awk -v s="$total" 'BEGIN { printf "  %-9s %6.1f\n", "total", s / 60 }'
}
trap print_times EXIT

step_begin packages
"$top/scripts/install-packages.sh"
step_end
step_begin build
"$top/scripts/build.sh"
step_end
# ---- database servers: PostgreSQL and MariaDB on 127.0.0.1 for the tests; the trap stops them
# ---- also when a test fails
source "$top/scripts/servers.sh"
trap 'varnisto_servers_stop; print_times' EXIT
step_begin tests
varnisto_servers_start
cd "$top/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
step_end
