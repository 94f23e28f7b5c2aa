#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster and runs every test
# on SQLite and PostgreSQL. Extra arguments go to ctest (e.g. -L core, -R Settings).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
# In memory where the machine offers it: the tests make and drop a database for most test rows.
tmp=/tmp
# (A small /dev/shm, as containers often have, is not used: the cluster needs some room.)
if [ -d /dev/shm ] && [ -w /dev/shm ] \
    && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 2097152 ]; then
    tmp=/dev/shm
fi
pgdir=$(mktemp -d "$tmp/velmora-pg.XXXXXX")
port=$((20000 + RANDOM % 20000))
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
    # PostgreSQL refuses to run as root.
    chown postgres: "$pgdir"
    as_pg=(runuser -u postgres --)
fi
cleanup() {
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pgdir"
}
trap cleanup EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -w -D "$pgdir/data" -l "$pgdir/log" \
    -o "-p $port -k $pgdir -c listen_addresses='' -c fsync=off -c full_page_writes=off" start >/dev/null
export VELMORA_TEST_PG="host=$pgdir port=$port user=postgres"
echo "PostgreSQL test server: $VELMORA_TEST_PG"

cd "${VELMORA_BUILD_DIR:-build}"
# The tests keep their files and databases apart, so they run side by side.
ctest --output-on-failure --timeout 300 --parallel "$(nproc)" "$@"
