#pragma once

#include "TVelmoraDB.h"
#include "TestStation.h"

#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <functional>

// Runs a benchmark on a fresh SQLite file, then on a fresh PostgreSQL database of the test
// server when VELMORA_TEST_PG names one (the database is dropped afterwards). The exit code.
inline int runOnBothDatabases(
    const std::function<bool(const char *name, const ConnectionParams &params)> &run)
{
    bool ok = true;
    {
        QTemporaryDir dir;
        ConnectionParams file;
        file.kind = SqlDialect::Kind::File;
        file.fileName = dir.filePath(QStringLiteral("BENCH.db"));
        ok = run("SQLite", file) && ok;
    }
    if (qEnvironmentVariableIsEmpty("VELMORA_TEST_PG")) {
        std::printf("PostgreSQL: skipped (VELMORA_TEST_PG is not set)\n");
        return ok ? 0 : 1;
    }
    const ConnectionParams admin = TestStation::postgresAdmin();
    ConnectionParams server = admin;
    server.databaseName
        = QStringLiteral("velmora_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    {
        TVelmoraDB adminDb;
        QString error;
        if (!adminDb.open(admin, &error)
            || !adminDb.exec(QStringLiteral("CREATE DATABASE ") + server.databaseName
                                 + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"),
                             &error)) {
            std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(error));
            return 1;
        }
    }
    ok = run("PostgreSQL", server) && ok;
    TVelmoraDB adminDb;
    QString error;
    if (adminDb.open(admin, &error))
        adminDb.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + server.databaseName
                     + QStringLiteral(" WITH (FORCE)"));
    return ok ? 0 : 1;
}
