#!/usr/bin/env bash
# Installs what is missing, builds Pelmora and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" "$root/build"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
