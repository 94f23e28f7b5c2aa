#!/usr/bin/env bash
# Many stations on one database: station_sim processes play evenings side by side against one
# PostgreSQL database and one SQLite file, their order printers are local sinks that go off and
# on, and (in the second run of each) a random station is killed with SIGKILL every few seconds
# and started again. After each run the invariant checker reads the database and the sinks.
# Prints closed checks per second for all stations together and the 99th percentile of a product
# tap and of a settlement.
#
#   bench/run-stations.sh            the full runs: 16 stations on PostgreSQL, 8 on SQLite,
#                                    200 checks each, without and with kills
#   bench/run-stations.sh --ci       the small run of the test suite: 3 stations on PostgreSQL
#                                    (when VELMORA_TEST_PG names a server), 2 on SQLite, a few
#                                    dozen checks, one kill
#   options: --pg-stations N --sqlite-stations N --checks N --seed N --kill-every SECONDS
#            --keep (the run's folders and sinks stay)
#
# PostgreSQL: the server VELMORA_TEST_PG names ("host=DIR port=N user=U"), else a throwaway
# cluster started here. The exit code is 1 when an invariant failed or a station did not finish.
set -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
build="${VELMORA_BUILD_DIR:-$here/../build}"
sim="$build/bench/station_sim"
sink="$build/bench/printer_sink"
pg_stations=16
sqlite_stations=8
checks=200
seed=1
kill_every=3
ci=0
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --ci) ci=1; pg_stations=3; sqlite_stations=2; checks=12; kill_every=0 ;;
    --pg-stations) pg_stations=$2; shift ;;
    --sqlite-stations) sqlite_stations=$2; shift ;;
    --checks) checks=$2; shift ;;
    --seed) seed=$2; shift ;;
    --kill-every) kill_every=$2; shift ;;
    --keep) keep=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
for program in "$sim" "$sink"; do
    [ -x "$program" ] || { echo "$program is missing: build first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-stations.XXXXXX")
pids=()
pgdir=""
as_pg=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    if [ -n "$pgdir" ]; then
        "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1
        rm -rf "$pgdir"
    fi
    if [ "$keep" -eq 1 ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

pg_admin=""
if [ "$pg_stations" -gt 0 ]; then
    if [ -n "${VELMORA_TEST_PG:-}" ]; then
        pg_admin="$VELMORA_TEST_PG"
    elif [ "$ci" -eq 0 ]; then
        pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
        pgdir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-stations-pg.XXXXXX")
        if [ "$(id -u)" -eq 0 ]; then
            chown postgres: "$pgdir"
            as_pg=(runuser -u postgres --)
        fi
        port=$((20000 + RANDOM % 20000))
        "${as_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 \
            --locale=C.UTF-8 >/dev/null
        "${as_pg[@]}" "$pgbin/pg_ctl" -w -D "$pgdir/data" -l "$pgdir/log" \
            -o "-p $port -k $pgdir -c listen_addresses='' -c max_connections=200" start >/dev/null
        pg_admin="host=$pgdir port=$port user=postgres"
    fi
fi

# psql with the admin connection values.
pg_sql() {
    local host port user
    host=$(sed -n 's/.*host=\([^ ]*\).*/\1/p' <<<"$pg_admin")
    port=$(sed -n 's/.*port=\([^ ]*\).*/\1/p' <<<"$pg_admin")
    user=$(sed -n 's/.*user=\([^ ]*\).*/\1/p' <<<"$pg_admin")
    PGOPTIONS='-c client_min_messages=warning' psql -X -q -h "$host" -p "$port" -U "$user" -d postgres -v ON_ERROR_STOP=1 -c "$1"
}

# The 99th percentile of the values of one kind ("t" or "s") in the stations' time files.
percentile() {
    cat "$1"/station-*/times.txt 2>/dev/null | awk -v k="$2" '$1 == k { print $2 }' | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit } i = int(NR * 0.99); if (i < 1) i = 1; printf "%.1f", v[i] }'
}

failed=0
# run NAME KIND(pg|sqlite) STATIONS KILL-EVERY(0: none; -1: one kill)
run() {
    local name=$1 kind=$2 stations=$3 every=$4
    local dir="$work/$name" db=() printers="" n s
    mkdir -p "$dir"
    if [ "$kind" = pg ]; then
        local dbname="velmora_sim_${name//-/_}_$$"
        pg_sql "DROP DATABASE IF EXISTS $dbname" && pg_sql "CREATE DATABASE $dbname" || return 1
        db=(--pg "$pg_admin dbname=$dbname")
    fi
    # The kitchen and the bar go off and on; the check printer stays on.
    local cycles=("2500:600" "3100:400" "")
    local sinkpids=()
    for n in 0 1 2; do
        local cycle=()
        [ -n "${cycles[$n]}" ] && cycle=(--cycle "${cycles[$n]}")
        "$sink" --out "$dir/sink$n.bin" "${cycle[@]}" >"$dir/sink$n.port" &
        sinkpids+=($!)
        pids+=($!)
    done
    for n in 0 1 2; do
        for _ in $(seq 50); do [ -s "$dir/sink$n.port" ] && break; sleep 0.1; done
        printers="$printers${printers:+,}127.0.0.1:$(cat "$dir/sink$n.port")"
    done
    "$sim" --home "$dir" "${db[@]}" --prepare --stations "$stations" --printer "$printers" \
        >"$dir/prepare.log" 2>&1 || { cat "$dir/prepare.log" >&2; return 1; }
    local args=(--home "$dir" "${db[@]}" --checks "$checks" --seed "$seed" --shared-tables
                --printer "$printers")
    declare -A running
    local start kills=0 done_count=0
    start=$(date +%s.%N)
    for s in $(seq "$stations"); do
        "$sim" "${args[@]}" --station "$s" >>"$dir/station-$s.log" 2>&1 &
        running[$s]=$!
        pids+=($!)
    done
    local next_kill
    next_kill=$(awk -v e="$every" 'BEGIN { print (e == -1 ? 1 : e) }')
    local elapsed=0
    while [ "${#running[@]}" -gt 0 ]; do
        sleep 0.2
        elapsed=$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { print n - s }')
        for s in "${!running[@]}"; do
            if ! kill -0 "${running[$s]}" 2>/dev/null; then
                wait "${running[$s]}"
                local rc=$?
                if [ "$rc" -ne 0 ] && [ "$rc" -ne 137 ]; then
                    echo "$name: station $s ended with $rc" >&2
                    failed=1
                fi
                unset "running[$s]"
            fi
        done
        if [ "$every" != 0 ] && [ "${#running[@]}" -gt 0 ] &&
            awk -v e="$elapsed" -v k="$next_kill" 'BEGIN { exit !(e >= k) }'; then
            local victims=("${!running[@]}")
            local victim=${victims[$((RANDOM % ${#victims[@]}))]}
            kill -9 "${running[$victim]}" 2>/dev/null
            wait "${running[$victim]}" 2>/dev/null
            kills=$((kills + 1))
            echo "killed at ${elapsed}s" >>"$dir/station-$victim.log"
            "$sim" "${args[@]}" --station "$victim" >>"$dir/station-$victim.log" 2>&1 &
            running[$victim]=$!
            pids+=($!)
            if [ "$every" = -1 ]; then
                every=0
            else
                next_kill=$(awk -v k="$next_kill" -v e="$every" -v r="$RANDOM" \
                    'BEGIN { print k + e * (0.5 + r / 32768) }')
            fi
        fi
    done
    local wall
    wall=$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }')
    sleep 0.5 # the sinks write a job when its connection ends
    for p in "${sinkpids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    local report
    report=$("$sim" --home "$dir" "${db[@]}" --check --slips "1=$dir/sink0.bin,2=$dir/sink1.bin")
    local ok=$?
    local closed
    closed=$(sed -n 's/.*closed \([0-9]*\).*/\1/p' <<<"$report")
    printf '%s: %d stations x %d checks, %d kills: %s closed checks in %s s = %s closed checks/s; ' \
        "$name" "$stations" "$checks" "$kills" "$closed" "$wall" \
        "$(awk -v c="$closed" -v w="$wall" 'BEGIN { printf "%.1f", c / w }')"
    printf 'p99 product tap %s ms, p99 settlement %s ms\n' "$(percentile "$dir" t)" \
        "$(percentile "$dir" s)"
    echo "  $report"
    grep -h "^station" "$dir"/station-*.log | sed 's/^/  /' | head -n "$((stations * 3))" >"$dir/summary"
    if [ "$ok" -ne 0 ]; then
        failed=1
        cat "$dir/summary"
    fi
    if [ "$kind" = pg ]; then
        pg_sql "DROP DATABASE IF EXISTS $dbname" >/dev/null 2>&1
    fi
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, seed $seed"
if [ "$ci" -eq 1 ]; then
    [ -n "$pg_admin" ] && run pg-kill pg "$pg_stations" -1
    run sqlite-kill sqlite "$sqlite_stations" -1
else
    if [ -n "$pg_admin" ] && [ "$pg_stations" -gt 0 ]; then
        run pg pg "$pg_stations" 0
        run pg-kill pg "$pg_stations" "$kill_every"
    fi
    if [ "$sqlite_stations" -gt 0 ]; then
        run sqlite sqlite "$sqlite_stations" 0
        run sqlite-kill sqlite "$sqlite_stations" "$kill_every"
    fi
fi
exit "$failed"
