# Sourced by ./test: starts a throwaway PostgreSQL server on a free loopback port in a
# temporary folder, exports where the tests find it, and stops it when the shell exits.
# A server that cannot be started is an error, never a quiet fall-back to SQLite only: the
# tests are then told (KVT_TEST_PG_REQUIRED) that the server must be reachable.

# Where the PostgreSQL programs are looked for, one folder per major version.
: "${KVT_PG_ROOT:=/usr/lib/postgresql}"

# The server's folder and its password file, readable by their owner only: the password lets
# anyone into the server while the tests run.
make_test_postgres_folder() {
    local password
    KVT_PG_DIR=$(umask 077 && mktemp -d /tmp/kvt-postgres.XXXXXX) || return 1
    password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
    (umask 077 && printf '%s\n' "$password" >"$KVT_PG_DIR/password") || return 1
    KVT_PG_PASSWORD=$password
}

start_test_postgres() {
    local bin
    bin=$(ls -d "$KVT_PG_ROOT"/*/bin 2>/dev/null | sort -V | tail -n 1) || true
    if [[ -z "$bin" || ! -x "$bin/initdb" ]]; then
        echo "PostgreSQL is not installed (no $KVT_PG_ROOT/*/bin/initdb): the database tests" \
            "cannot run against it. Install it with scripts/setup.sh --tests." >&2
        return 1
    fi

    make_test_postgres_folder || return 1
    local password=$KVT_PG_PASSWORD

    # initdb refuses to run as root.
    KVT_PG_AS=()
    if [[ $(id -u) -eq 0 ]]; then
        chown -R postgres:postgres "$KVT_PG_DIR"
        KVT_PG_AS=(runuser -u postgres --)
    fi
    KVT_PG_BIN=$bin
    trap stop_test_postgres EXIT

    "${KVT_PG_AS[@]}" "$bin/initdb" -D "$KVT_PG_DIR/data" -U kvt --pwfile="$KVT_PG_DIR/password" \
        --auth=scram-sha-256 -E UTF8 --no-locale >"$KVT_PG_DIR/initdb.log" 2>&1 || {
        echo "The PostgreSQL test server could not be made (initdb failed):" >&2
        cat "$KVT_PG_DIR/initdb.log" >&2
        return 1
    }

    local port attempt
    for attempt in $(seq 1 20); do
        port=$((20000 + RANDOM % 40000))
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            continue # taken
        fi
        if "${KVT_PG_AS[@]}" "$bin/pg_ctl" -D "$KVT_PG_DIR/data" -w -t 30 -l "$KVT_PG_DIR/server.log" \
            -o "-p $port -k $KVT_PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c client_min_messages=warning" start >/dev/null; then
            export KVT_TEST_PG_HOST=127.0.0.1 KVT_TEST_PG_PORT=$port KVT_TEST_PG_USER=kvt
            export KVT_TEST_PG_PASSWORD=$password KVT_TEST_PG_REQUIRED=1
            echo "PostgreSQL test server on 127.0.0.1:$port"
            return 0
        fi
    done
    echo "The PostgreSQL test server did not start:" >&2
    cat "$KVT_PG_DIR/server.log" >&2
    return 1
}

stop_test_postgres() {
    if [[ -n "${KVT_PG_DIR:-}" && -d "$KVT_PG_DIR/data" ]]; then
        "${KVT_PG_AS[@]}" "$KVT_PG_BIN/pg_ctl" -D "$KVT_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    [[ -n "${KVT_PG_DIR:-}" ]] && rm -rf "$KVT_PG_DIR"
    return 0
}
