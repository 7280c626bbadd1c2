# Sourced by the test command: starts PostgreSQL and MariaDB for the tests on 127.0.0.1, each in a
# data folder of its own below a temporary folder, with a test user, password and database.
# Installs nothing (scripts/packages.txt lists the servers). Exports the addresses as
#   VARNISTO_PG_HOST/PORT/USER/PASSWORD/DATABASE, VARNISTO_MARIADB_HOST/PORT/USER/PASSWORD/DATABASE
# and VARNISTO_REQUIRE_SERVERS=1. Call varnisto_servers_stop (for a trap) to stop both.
#
#   source scripts/servers.sh && varnisto_servers_start && trap varnisto_servers_stop EXIT

varnisto_servers_run_as() {
    # The servers refuse to run as root; as root they run as their own system users.
    local user="$1"; shift
    if [ "$(id -u)" = 0 ]; then
        runuser -u "$user" -- "$@"
    else
        "$@"
    fi
}

varnisto_servers_owner() {
    if [ "$(id -u)" = 0 ]; then chown -R "$1" "$2"; fi
}

varnisto_pg_bin() {
    local dir
    dir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
    [ -n "$dir" ] || { echo "servers.sh: PostgreSQL is not installed" >&2; return 1; }
    echo "$dir"
}

# The servers hold test data only: they never wait for the disk.
VARNISTO_PG_TEST_OPTIONS="-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300"
VARNISTO_MARIADB_TEST_OPTIONS=(--innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0
    --innodb-flush-method=nosync --max-connections=300)

varnisto_pg_start() {
    local bin; bin="$(varnisto_pg_bin)" || return 1
    local data="$VARNISTO_SERVERS_DIR/pg"
    mkdir -p "$data"
    chmod 700 "$data"
    local pwfile="$VARNISTO_SERVERS_DIR/pg.pw"
    printf '%s\n' "$VARNISTO_PG_PASSWORD" > "$pwfile"
    varnisto_servers_owner postgres "$VARNISTO_SERVERS_DIR/pg"
    varnisto_servers_owner postgres "$pwfile"
    varnisto_servers_run_as postgres "$bin/initdb" -D "$data" -U "$VARNISTO_PG_USER" \
        --pwfile="$pwfile" --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null || return 1
    rm -f "$pwfile"
    varnisto_servers_run_as postgres "$bin/pg_ctl" -D "$data" -w -l "$data/server.log" \
        -o "-c listen_addresses=127.0.0.1 -p $VARNISTO_PG_PORT -k $data $VARNISTO_PG_TEST_OPTIONS" start >/dev/null || {
        cat "$data/server.log" >&2; return 1; }
    PGPASSWORD="$VARNISTO_PG_PASSWORD" "$bin/createdb" -h 127.0.0.1 -p "$VARNISTO_PG_PORT" \
        -U "$VARNISTO_PG_USER" "$VARNISTO_PG_DATABASE" || return 1
}

varnisto_mariadb_start() {
    local data="$VARNISTO_SERVERS_DIR/mariadb"
    mkdir -p "$data"
    local user; user="$(id -un)"
    if [ "$(id -u)" = 0 ]; then user=mysql; fi
    varnisto_servers_owner mysql "$data"
    mariadb-install-db --no-defaults --datadir="$data/data" --user="$user" \
        --auth-root-authentication-method=socket >/dev/null || return 1
    varnisto_servers_owner mysql "$data"
    varnisto_servers_run_as "$user" mariadbd --no-defaults --datadir="$data/data" \
        --socket="$data/mysqld.sock" --pid-file="$data/mysqld.pid" --port="$VARNISTO_MARIADB_PORT" \
        --bind-address=127.0.0.1 --skip-name-resolve --log-error="$data/server.log" \
        "${VARNISTO_MARIADB_TEST_OPTIONS[@]}" &
    local tries=0
    until mariadb-admin --no-defaults --socket="$data/mysqld.sock" -uroot ping >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 60 ]; then cat "$data/server.log" >&2; return 1; fi
        sleep 0.5
    done
    mariadb --no-defaults --socket="$data/mysqld.sock" -uroot <<SQL || return 1
CREATE DATABASE \`$VARNISTO_MARIADB_DATABASE\` CHARACTER SET utf8mb4;
CREATE USER '$VARNISTO_MARIADB_USER'@'127.0.0.1' IDENTIFIED BY '$VARNISTO_MARIADB_PASSWORD';
-- every test on the server works in a database of its own, named after the shared one
-- (tests/main/own-databases.sh)
GRANT ALL ON \`${VARNISTO_MARIADB_DATABASE}%\`.* TO '$VARNISTO_MARIADB_USER'@'127.0.0.1' WITH GRANT OPTION;
-- the connection-script tests make a user with an awkward password of their own
GRANT CREATE USER ON *.* TO '$VARNISTO_MARIADB_USER'@'127.0.0.1';
SQL
}

varnisto_servers_start() {
    VARNISTO_SERVERS_DIR="$(mktemp -d /tmp/varnisto-servers.XXXXXX)"
    chmod 755 "$VARNISTO_SERVERS_DIR"
    export VARNISTO_PG_HOST=127.0.0.1 VARNISTO_PG_PORT="${VARNISTO_PG_PORT:-54329}"
    export VARNISTO_PG_USER=varnisto VARNISTO_PG_PASSWORD="pg-test-$RANDOM$RANDOM"
    export VARNISTO_PG_DATABASE=varnisto_test
    export VARNISTO_MARIADB_HOST=127.0.0.1 VARNISTO_MARIADB_PORT="${VARNISTO_MARIADB_PORT:-33069}"
    export VARNISTO_MARIADB_USER=varnisto VARNISTO_MARIADB_PASSWORD="my-test-$RANDOM$RANDOM"
    export VARNISTO_MARIADB_DATABASE=varnisto_test
    varnisto_pg_start || { echo "servers.sh: PostgreSQL did not start" >&2; return 1; }
    varnisto_mariadb_start || { echo "servers.sh: MariaDB did not start" >&2; return 1; }
    export VARNISTO_REQUIRE_SERVERS=1
}

varnisto_servers_stop() {
    [ -n "${VARNISTO_SERVERS_DIR:-}" ] && [ -d "$VARNISTO_SERVERS_DIR" ] || return 0
    local bin
    if [ -f "$VARNISTO_SERVERS_DIR/pg/postmaster.pid" ] && bin="$(varnisto_pg_bin)"; then
        varnisto_servers_run_as postgres "$bin/pg_ctl" -D "$VARNISTO_SERVERS_DIR/pg" -m fast \
            stop >/dev/null 2>&1 || true
    fi
    local pidfile="$VARNISTO_SERVERS_DIR/mariadb/mysqld.pid"
    if [ -f "$pidfile" ]; then
        local pid; pid="$(cat "$pidfile")"
        kill "$pid" 2>/dev/null || true
        local tries=0
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 60 ]; do sleep 0.5; tries=$((tries + 1)); done
    fi
    rm -rf "$VARNISTO_SERVERS_DIR"
    VARNISTO_SERVERS_DIR=
}
