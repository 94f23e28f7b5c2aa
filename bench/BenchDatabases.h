#pragma once

#include "TestStation.h"

#include <QTemporaryDir>

#include <cstdio>
#include <functional>

// Runs a benchmark on a fresh SQLite file, then on a fresh PostgreSQL database of the test
// server when VELMORA_TEST_PG names one (the database is dropped afterwards). The exit code.
inline int
runOnBothDatabases(const std::function<bool(const char *name, const ConnectionParams &params)> &run)
{
    bool ok = true;
    TestStation::forEachBackend([&](const char *backendName) {
        const TestStation::Backend backend
            = TestStation::backendFromName(QLatin1String(backendName));
        if (backend == TestStation::Backend::Sqlite) {
            // On disk, where the program keeps it (a test station may live in memory): the
            // flush of a commit is part of the cost.
            QTemporaryDir dir;
            ConnectionParams file;
            file.kind = SqlDialect::Kind::File;
            file.fileName = dir.filePath(QStringLiteral("BENCH.db"));
            ok = run("SQLite", file) && ok;
        } else if (!TestStation::postgresAvailable()) {
            std::printf("PostgreSQL: skipped (VELMORA_TEST_PG is not set)\n");
        } else {
            TestStation st(backend, TestStation::Build::Empty);
            ok = run("PostgreSQL", st.params()) && ok;
        }
    });
    return ok ? 0 : 1;
}
