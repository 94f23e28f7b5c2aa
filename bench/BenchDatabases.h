#pragma once

#include "TestStation.h"

#include <cstdio>
#include <functional>

// Runs a benchmark on a fresh SQLite file, then on a fresh PostgreSQL database of the test
// server when VELMORA_TEST_PG names one (the database is dropped afterwards). The exit code.
inline int runOnBothDatabases(
    const std::function<bool(const char *name, const ConnectionParams &params)> &run)
{
    bool ok = true;
    TestStation::forEachBackend([&](const char *backendName) {
        const TestStation::Backend backend
            = TestStation::backendFromName(QLatin1String(backendName));
        const char *name = backend == TestStation::Backend::Sqlite ? "SQLite" : "PostgreSQL";
        if (backend == TestStation::Backend::Postgres && !TestStation::postgresAvailable()) {
            std::printf("%s: skipped (VELMORA_TEST_PG is not set)\n", name);
            return;
        }
        TestStation st(backend, TestStation::Build::Empty);
        ok = run(name, st.params()) && ok;
    });
    return ok ? 0 : 1;
}
