#!/usr/bin/env bash
# Installs what is missing, builds Pelmora and starts it. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/src/pelmora" "$@"
