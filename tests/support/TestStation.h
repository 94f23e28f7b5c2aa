#pragma once

#include "FixedClock.h"
#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// A station folder in a temporary directory (in memory where the machine offers /dev/shm),
// with its own company database: an SQLite file, or a PostgreSQL database made for the test
// (and dropped after it) on the server that VELMORA_TEST_PG names ("host=/run/pg port=5432
// user=postgres [password=...]").
//
// Making a company schema is slow, so a station built from templates (the default) gets
// copies: each test program makes, once per backend, a database with the default objects, and
// the database and folder that the first start of a station leaves (or a fixture's preparation,
// see startPrepared). The copy is taken when the station is first used: start() and
// startQuiet() on a station nothing has changed yet take the started copy; newSdm(),
// openDirect(), params() and a start after changes (of the folder, the clock or the user's
// answers) take the one with the default objects. A start from a copy leaves the database, the
// folder, the texts shown and the settings cache as a first start leaves them: the data module
// is started once more on the copy, inside a transaction that is rolled back, for its values.
// The server's copies are made ahead and dropped beside the tests; the templates are dropped
// when the program ends, and the next program drops what one that crashed left behind.
class TestStation
{
public:
    enum class Backend { Sqlite, Postgres };
    // Where the station's database comes from.
    enum class Build {
        Template, // copies of this test program's templates, taken at the first use
        Scratch,  // the default objects made for this station; start() is a real first start
        Empty,    // an empty database, without the default objects
    };
    // Starts the station given (start() or startQuiet()) and adds what a fixture's tests share.
    using Preparation = std::function<bool(TestStation &)>;

    // The both-databases run: fn is called with "sqlite" and "postgres", the names that
    // the "backend" column of a _data() row holds (see VELMORA_BACKEND).
    static void forEachBackend(const std::function<void(const char *backend)> &fn);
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

    explicit TestStation(Backend backend, Build build = Build::Template);
    ~TestStation();

    // The connection values of the station's database (which exists from here on).
    const ConnectionParams &params();
    // Database.Ini naming this station's database.
    void writeConnectionIni();
    // A fresh system data module for the station (the previous one is destroyed first).
    TFSDM &newSdm(const QString &stationName = QStringLiteral("KASA1"));
    // Connects and runs the start-up of the system data module.
    bool start(const QString &stationName = QStringLiteral("KASA1"));
    // start(), then forgets what the start-up said and wrote to the error log (a new test
    // database has no business date yet, which start-up repairs and reports).
    bool startQuiet(const QString &stationName = QStringLiteral("KASA1"));
    // The station as prepare leaves it. prepare runs once per test program and backend for each
    // kind, on a station of its own built from scratch; later stations of that kind get copies
    // of the database and folder it left, the texts it recorded, and a data module started on
    // them. What prepare sets only in memory (the data module's values) is not carried over.
    bool startPrepared(const QString &kind, const Preparation &prepare);
    // A second connection to the same database, for looking at what the program wrote.
    std::unique_ptr<TVelmoraDB> openDirect();
    QString path(const QString &relative) const { return station.path(relative); }

    Backend backend;
    QTemporaryDir dir;
    StationFolder station;
    ScriptedUserInteraction ui;
    FixedClock clock;
    std::unique_ptr<TFSDM> sdm;

private:
    struct Template;

    TestStation(Backend backend, Build build, const QString &serverDatabase);
    static const Template &
    templateFor(Backend backend, const QString &kind, const Preparation &prepare);
    // True while nothing has used the station: its first start may come from a template.
    bool untouched() const;
    QStringList folderEntries() const;
    void createDatabase(bool withDefaultObjects);
    void makeDatabase();
    void copyDatabase(const Template &source);
    bool startCopy(const Template &source);

    Build m_build;
    bool m_made = false;
    ConnectionParams m_params;
    QString m_pgDatabase;
    QStringList m_entries;
    QByteArray m_ini;
};

// In a test function with a "backend" column: the backend, or the row skipped when the
// server database is not available.
#define VELMORA_BACKEND(var)                                                                       \
    const QString var##Name                                                                        \
        = *static_cast<QString *>(QTest::qData("backend", ::qMetaTypeId<QString>()));              \
    if (var##Name == QLatin1String("postgres") && !TestStation::postgresAvailable())               \
        QSKIP("VELMORA_TEST_PG is not set");                                                       \
    const TestStation::Backend var = TestStation::backendFromName(var##Name)
