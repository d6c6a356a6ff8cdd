#!/usr/bin/env bash
# Peak resident memory of 25 s of an island battle, drawn.
# Usage: bench/battle.sh [build-dir]     (default: build; see bench/peak_memory.sh)
exec "$(dirname "$0")/peak_memory.sh" battle "$@"
