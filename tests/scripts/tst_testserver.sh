#!/usr/bin/env bash
# Checks the throwaway PostgreSQL server of ./test without starting one: its password is kept
# from other users, and a server that cannot be had fails the run instead of leaving the
# database tests to SQLite alone.
#   tst_testserver.sh SOURCE-FOLDER TEST-PROGRAM-WITH-BACKEND-ROWS
set -uo pipefail

source_folder=$1
backend_test=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
mode() { stat -c %a "$1"; }

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

# Each case in a subshell of its own, so the script's exit trap and variables stay there.
folder_and_password_are_private() (
    umask 022
    source "$source_folder/scripts/postgres.sh"
    make_test_postgres_folder || return 1
    trap 'rm -rf -- "$KVT_PG_DIR"' EXIT
    [[ $(mode "$KVT_PG_DIR") == 700 && $(mode "$KVT_PG_DIR/password") == 600 ]] || {
        echo "folder $(mode "$KVT_PG_DIR"), password $(mode "$KVT_PG_DIR/password")"
        return 1
    }
    [[ $(<"$KVT_PG_DIR/password") == "$KVT_PG_PASSWORD" && ${#KVT_PG_PASSWORD} -eq 48 ]]
)

# Runs start_test_postgres as ./test does (set -euo pipefail) with the PostgreSQL programs looked
# for under $1; succeeds when the run stops there with a message and exports no server.
start_fails_with_programs_in() {
    local output status
    output=$(KVT_PG_ROOT=$1 bash -c '
        set -euo pipefail
        unset KVT_TEST_PG_HOST KVT_TEST_PG_REQUIRED
        source "$0/scripts/postgres.sh"
        start_test_postgres
        echo "started: ${KVT_TEST_PG_HOST:-} ${KVT_TEST_PG_REQUIRED:-}"' "$source_folder" 2>&1)
    status=$?
    if ((status == 0)) || [[ "$output" == *started:* || -z "$output" ]]; then
        echo "status $status: $output"
        return 1
    fi
}

mkdir -p "$scratch/none" "$scratch/broken/15/bin"
printf '#!/bin/sh\necho "initdb: cannot make the cluster" >&2\nexit 1\n' \
    >"$scratch/broken/15/bin/initdb"
chmod 755 "$scratch" "$scratch/broken" "$scratch/broken/15" "$scratch/broken/15/bin" \
    "$scratch/broken/15/bin/initdb"

check "the server folder is 0700 and its password file 0600 under umask 022" \
    folder_and_password_are_private
check "no PostgreSQL installed fails the start" start_fails_with_programs_in "$scratch/none"
check "a failing initdb fails the start" start_fails_with_programs_in "$scratch/broken"

# A test program told that a server is required fails when it cannot reach one.
unreachable() {
    env -u KVT_TEST_PG_PASSWORD "$@" KVT_TEST_PG_REQUIRED=1 QT_QPA_PLATFORM=offscreen \
        "$backend_test" >"$scratch/output" 2>&1
    local status=$?
    [[ $status -ne 0 ]] && grep -q "KVT_TEST_PG_REQUIRED" "$scratch/output"
}
check "a required server that is not named fails the test program" \
    unreachable -u KVT_TEST_PG_HOST -u KVT_TEST_PG_PORT
check "a required server that does not answer fails the test program" \
    unreachable KVT_TEST_PG_HOST=127.0.0.1 KVT_TEST_PG_PORT=1 KVT_TEST_PG_USER=kvt

if ((failures)); then
    printf 'Totals: %d failed\n' "$failures"
    exit 1
fi
