#!/usr/bin/env bash
# The long crash test: scripts/crashtest.sh [KILLS] [SEED]
#
# Kills the program with SIGKILL while it saves sale lines, KILLS times (1000 unless given),
# then a tenth as many times each while it makes a backup and while it restores one, and
# checks the shop after every kill (see tests/reliability/crashtest.cpp). The seed (the
# current time unless given) is printed, so a failing run can be repeated exactly. A failing
# run keeps its shop folder and names it. Builds the test program in build/ first.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:-1000}
seed=${2:-$(date +%s)}
copies=$(( kills / 10 ))
cmake --build build --target kvt_crashtest
echo "Crash test: $kills kills while saving, $copies while backing up, $copies while restoring; seed $seed"
exec build/tests/reliability/kvt_crashtest run --kills "$kills" --backup-kills "$copies" \
    --restore-kills "$copies" --seed "$seed"
