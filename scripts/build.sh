#!/usr/bin/env bash
# Configures and builds into build/ (the program lands in build/bin): the targets named as
# arguments and what they need, or everything when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
# Ninja checks the source folders for new files before every build: a line that says nothing.
cmake --build build -j"$(nproc)" "${targets[@]}" | sed -u '/Re-checking globbed directories/d'
