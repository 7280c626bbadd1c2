#!/usr/bin/env bash
# Installs the packages, builds, starts the database servers the tests use, and runs every
# test. Prints CTest's summary; exits non-zero when a test fails.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh"
# ---- database servers: PostgreSQL and MariaDB on 127.0.0.1 for the tests; the trap stops them
# ---- also when a test fails
source "$top/scripts/servers.sh"
trap varnisto_servers_stop EXIT
varnisto_servers_start
cd "$top/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
