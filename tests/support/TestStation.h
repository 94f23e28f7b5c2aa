#pragma once

#include "FixedClock.h"
#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A station folder in a temporary directory, with its own company database: an SQLite file,
// or a PostgreSQL database made for the test (and dropped after it) on the server that
// VELMORA_TEST_PG names ("host=/run/pg port=5432 user=postgres [password=...]").
class TestStation
{
public:
    enum class Backend { Sqlite, Postgres };

    // Rows "sqlite" and "postgres" for a test's _data() function.
    static void addBackendRows();
    static bool postgresAvailable();
    static ConnectionParams postgresAdmin();
    static Backend backendFromName(const QString &name);
    // A worker process's way to the test database on its command line: "file PATH" or
    // "server HOST PORT USER DATABASE"; takeWorkerConnection reads it back from the front of
    // args (false when it is not there).
    static QStringList workerConnectionArgs(const ConnectionParams &params);
    static bool takeWorkerConnection(QStringList *args, ConnectionParams *params);

    // createDatabase false leaves the database empty, without the default objects.
    explicit TestStation(Backend backend, bool createDatabase = true);
    ~TestStation();

    // Database.Ini naming this station's database.
    void writeConnectionIni();
    // A fresh system data module for the station (the previous one is destroyed first).
    TFSDM &newSdm(const QString &stationName = QStringLiteral("KASA1"));
    // Connects and runs the start-up of the system data module.
    bool start(const QString &stationName = QStringLiteral("KASA1"));
    // start(), then forgets what the start-up said and wrote to the error log (a new test
    // database has no business date yet, which start-up repairs and reports).
    bool startQuiet(const QString &stationName = QStringLiteral("KASA1"));
    // A second connection to the same database, for looking at what the program wrote.
    std::unique_ptr<TVelmoraDB> openDirect();
    QString path(const QString &relative) const { return station.path(relative); }

    Backend backend;
    QTemporaryDir dir;
    StationFolder station;
    ScriptedUserInteraction ui;
    FixedClock clock;
    ConnectionParams params;
    std::unique_ptr<TFSDM> sdm;

private:
    QString m_pgDatabase;
};

// In a test function with a "backend" column: the backend, or the row skipped when the
// server database is not available.
#define VELMORA_BACKEND(var)                                                                       \
    const QString var##Name = *static_cast<QString *>(QTest::qData("backend", ::qMetaTypeId<QString>())); \
    if (var##Name == QLatin1String("postgres") && !TestStation::postgresAvailable())               \
        QSKIP("VELMORA_TEST_PG is not set");                                                       \
    const TestStation::Backend var = TestStation::backendFromName(var##Name)
