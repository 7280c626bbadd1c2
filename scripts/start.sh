#!/usr/bin/env bash
# Installs the packages, builds, and starts the program.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh"
exec "$top/build/varnisto" "$@"
