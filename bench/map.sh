#!/usr/bin/env bash
# Peak resident memory of the island map swiped over all six islands, drawn.
# Usage: bench/map.sh [build-dir]     (default: build; see bench/peak_memory.sh)
exec "$(dirname "$0")/peak_memory.sh" map "$@"
