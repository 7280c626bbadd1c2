#!/usr/bin/env bash
# Installs the packages, builds, and starts the program: with the demo project when no
# arguments are given.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh"
# Without arguments the demo project opens (base/demo is staged into build/demo).
if [ "$#" -eq 0 ]; then
    exec "$top/build/varnisto" "$top/build/demo/demo.qrx"
fi
exec "$top/build/varnisto" "$@"
