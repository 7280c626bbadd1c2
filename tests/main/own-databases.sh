#!/usr/bin/env bash
# Runs a test (its command line is this script's arguments) on databases of its own on the
# shared PostgreSQL and MariaDB servers, so that tests on the servers run side by side: each gets
# a fresh database named after its process, in VARNISTO_PG_DATABASE and VARNISTO_MARIADB_DATABASE,
# dropped when it ends. Without the servers' variables, or for a listing of a program's tests,
# the command runs as it is.
set -uo pipefail

listing=0
for argument in "$@"; do
    case "$argument" in --gtest_list_tests) listing=1 ;; esac
done
if [ "$listing" = 1 ] || [ -z "${VARNISTO_PG_PORT:-}${VARNISTO_MARIADB_PORT:-}" ]; then
    exec "$@"
fi

# Named after the shared MariaDB database: the test user's grants cover the names it begins.
name="${VARNISTO_MARIADB_DATABASE:-varnisto_test}_$$_${RANDOM}"
# The shared PostgreSQL database, where the own one is made and dropped from.
pg_admin_database="${VARNISTO_PG_DATABASE:-}"

postgres() {
    PGPASSWORD="$VARNISTO_PG_PASSWORD" PGCONNECT_TIMEOUT=20 psql -X -q -v ON_ERROR_STOP=1 \
        -h "$VARNISTO_PG_HOST" -p "$VARNISTO_PG_PORT" -U "$VARNISTO_PG_USER" \
        -d "$pg_admin_database" -c "$1" >/dev/null
}
mariadb_run() {
    MYSQL_PWD="$VARNISTO_MARIADB_PASSWORD" mariadb --no-defaults --connect-timeout=20 \
        -h "$VARNISTO_MARIADB_HOST" -P "$VARNISTO_MARIADB_PORT" -u "$VARNISTO_MARIADB_USER" \
        -e "$1"
}

created_pg=0
created_mariadb=0
drop_databases() {
    if [ "$created_pg" = 1 ]; then
        postgres "DROP DATABASE IF EXISTS \"$name\" WITH (FORCE)" || true
    fi
    if [ "$created_mariadb" = 1 ]; then
        mariadb_run "DROP DATABASE IF EXISTS \`$name\`" || true
    fi
}

if [ -n "${VARNISTO_PG_PORT:-}" ]; then
    postgres "CREATE DATABASE \"$name\"" || { echo "own-databases.sh: PostgreSQL database $name not made" >&2; exit 1; }
    created_pg=1
    export VARNISTO_PG_DATABASE="$name"
fi
if [ -n "${VARNISTO_MARIADB_PORT:-}" ]; then
    mariadb_run "CREATE DATABASE \`$name\` CHARACTER SET utf8mb4" || {
        drop_databases; echo "own-databases.sh: MariaDB database $name not made" >&2; exit 1; }
    created_mariadb=1
    export VARNISTO_MARIADB_DATABASE="$name"
fi

# The test runs as a child so that its databases are dropped however it ends; a stop asked of
# this script (a time limit) is passed on to it.
"$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT
wait "$child"
status=$?
# A wait cut short by a signal returns early: wait again for the child's own end.
while kill -0 "$child" 2>/dev/null; do
    wait "$child"
    status=$?
done
drop_databases
exit "$status"
