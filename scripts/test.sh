#!/usr/bin/env bash
# Installs the packages, builds, starts the database servers the tests use, and runs every
# test. Prints CTest's summary; exits non-zero when a test fails.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
