# Sourced by ./test: starts a throwaway PostgreSQL server on a free loopback port in a
# temporary folder, exports where the tests find it, and stops it when the shell exits.

start_test_postgres() {
    local bin
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [[ -z "$bin" ]]; then
        echo "PostgreSQL is not installed: the database tests run against SQLite only." >&2
        return 0
    fi

    KVT_PG_DIR=$(mktemp -d /tmp/kvt-postgres.XXXXXX)
    chmod 755 "$KVT_PG_DIR"
    local password
    password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
    printf '%s\n' "$password" >"$KVT_PG_DIR/password"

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
            export KVT_TEST_PG_PASSWORD=$password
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
