// The test stations: a station copied from a template starts where a station built from scratch
// starts, each station has a database of its own, and templates go with the test program.

#include "DataSetFixture.h"
#include "PosFixture.h"
#include "StationSnapshot.h"
#include "StdFormsFixture.h"
#include "TestStation.h"
#include "WaiterFixture.h"

#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <csignal>

using Build = TestStation::Build;

namespace {

// Uses a station as a test would; false when a start failed.
bool use(TestStation &st, const QString &how)
{
    // Each "how" names one way a test uses a station, and the result is that use's bool. A name
    // with no case gives false, so the caller's QVERIFY fails.
    if (how == QLatin1String("start"))
        return st.start();
    if (how == QLatin1String("quiet start"))
        return st.startQuiet();
    // Only opens the connection on params(), without the data module's start-up. Because params()
    // is the first use, this station takes the copy with the default objects.
    if (how == QLatin1String("data module only"))
        return st.newSdm().DB.open(st.params(), nullptr);
    if (how == QLatin1String("another time")) {
        // Setting the clock before the first start means the station has been changed, so its
        // start takes the copy with the default objects rather than the started copy. The scratch
        // station gets the same time, so the two snapshots stay comparable.
        st.clock.time = QDateTime(QDate(2027, 1, 2), QTime(23, 59));
        return st.start();
    }
    if (how == QLatin1String("POS login tables"))
        return WaiterFixture::startWithPosTables(st);
    if (how == QLatin1String("KISI"))
        return StdFormsFixture::startWithKisi(st);
    if (how == QLatin1String("garson"))
        return DataSetFixture::startWithGarson(st, QStringLiteral("tester"));
    return false;
}

qint64 endedProcessId()
{
    // Walks down from the top and returns the first id for which kill with signal 0 fails with
    // ESRCH, meaning no process has that id. It returns 0 if every id down to 2 is taken.
    for (qint64 pid = 4194303; pid > 1; --pid)
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return pid;
    return 0;
}

int serverDatabases(TVelmoraDB &admin, const QString &pattern)
{
    // The pattern goes to LIKE with '!' as its escape, so "!_" matches a literal underscore and %
    // matches any run. For example, "vt%!_42!_%" matches vtt_42_1, vtp_42_1 and vt_42_1.
    return admin
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname LIKE ? "
                               "ESCAPE '!'"),
                {pattern})
        .toInt();
}

} // namespace

class tst_TestStation : public QObject
{
    Q_OBJECT

private slots:
    // First: the templates of this program are not made yet.
    void abandonedTemplatesAreDropped()
    {
        if (!TestStation::postgresAvailable())
            QSKIP("VELMORA_TEST_PG is not set");
        TVelmoraDB admin;
        QString error;
        QVERIFY2(admin.open(TestStation::postgresAdmin(), &error), qPrintable(error));
        // No process has this id, so databases named with it look like those left by a program
        // that crashed.
        const qint64 ended = endedProcessId();
        QVERIFY(ended > 0);
        // A template, a copy made ahead and a station's database.
        for (const char *prefix : {"vtt", "vtp", "vt"})
            QVERIFY2(
                admin.exec(
                    QStringLiteral("CREATE DATABASE %1_%2_1").arg(QLatin1String(prefix)).arg(ended),
                    &error),
                qPrintable(error));
        const QString abandoned = QStringLiteral("vt%!_%1!_%").arg(ended);
        QCOMPARE(serverDatabases(admin, abandoned), 3);
        // This program's own names, built from its pid. The check for zero holds only while no
        // Postgres station has started in this run.
        const QString own = QStringLiteral("vtt!_%1!_%").arg(QCoreApplication::applicationPid());
        QCOMPARE(serverDatabases(admin, own), 0);
        {
            // The first Postgres station of the run is expected to drop the ended id's databases
            // and make this program's templates.
            TestStation st(TestStation::Backend::Postgres);
            QVERIFY(st.startQuiet());
        }
        QCOMPARE(serverDatabases(admin, abandoned), 0);
        QVERIFY(serverDatabases(admin, own) > 0);
    }

    void templatesGoWithTheProgram()
    {
        if (!TestStation::postgresAvailable())
            QSKIP("VELMORA_TEST_PG is not set");
        // Runs this test binary as a child, limited to one function and row. Everything the child
        // makes on the server then carries the child's pid.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("eachStationHasItsOwnDatabase:postgres")});
        QVERIFY(child.waitForStarted());
        const qint64 pid = child.processId();
        // Waits up to 120000 ms. A nonzero exit code shows the child's output as the failure
        // message.
        QVERIFY(child.waitForFinished(120000));
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
        TVelmoraDB admin;
        QString error;
        QVERIFY2(admin.open(TestStation::postgresAdmin(), &error), qPrintable(error));
        // Its templates, its stations' databases and the copies it made ahead.
        QCOMPARE(serverDatabases(admin, QStringLiteral("vt%!_%1!_%").arg(pid)), 0);
    }

    void copiesStartLikeANewDatabase_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("how");
        TestStation::forEachBackend([](const char *b) {
            for (const char *how : {"start", "quiet start", "data module only", "another time"})
                QTest::addRow("%s/%s", b, how)
                    << QString::fromLatin1(b) << QString::fromLatin1(how);
        });
    }
    void copiesStartLikeANewDatabase()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, how);
        // The scratch station has a real first start and the copy uses the default template build.
        // Used the same way, both must yield equal snapshots.
        TestStation fresh(backend, Build::Scratch);
        QVERIFY(use(fresh, how));
        TestStation copy(backend);
        QVERIFY(use(copy, how));
        QCOMPARE(stationSnapshot(copy), stationSnapshot(fresh));
    }

    void fixturesStartAsTheirPreparationLeft_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("fixture");
        TestStation::forEachBackend([](const char *b) {
            for (const char *fixture : {"POS", "garson", "POS login tables", "KISI"})
                QTest::addRow("%s/%s", b, fixture)
                    << QString::fromLatin1(b) << QString::fromLatin1(fixture);
        });
    }
    void fixturesStartAsTheirPreparationLeft()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, fixture);
        // PosFixture starts its station in its constructor, so it is compared without use(), which
        // has no "POS" case.
        if (fixture == QLatin1String("POS")) {
            PosFixture fresh(backend, QStringLiteral("05"), Build::Scratch);
            PosFixture copy(backend);
            QCOMPARE(stationSnapshot(copy.st), stationSnapshot(fresh.st));
            return;
        }
        TestStation fresh(backend, Build::Scratch);
        QVERIFY(use(fresh, fixture));
        TestStation copy(backend);
        QVERIFY(use(copy, fixture));
        QCOMPARE(stationSnapshot(copy), stationSnapshot(fresh));
    }

    void eachStationHasItsOwnDatabase_data() { TestStation::addBackendRows(); }
    void eachStationHasItsOwnDatabase()
    {
        VELMORA_BACKEND(backend);
        const QString setting = QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE "
                                               "SECTIONSTR='Test' AND KEYNAME='Kendi'");
        ConnectionParams first;
        {
            // Two stations live at once in this scope, so their databases exist side by side.
            TestStation one(backend);
            QVERIFY(one.startQuiet());
            first = one.params();
            one.sdm->WriteSetting(
                QStringLiteral("Test"), QStringLiteral("Kendi"), QStringLiteral("1"));
            QVERIFY(one.sdm->station.ensureFolder(QStringLiteral("Kendi")));
            TestStation two(backend);
            QVERIFY(two.startQuiet());
            // Postgres stations differ by database name and SQLite stations by file name, so
            // either difference passes.
            QVERIFY(two.params().databaseName != first.databaseName
                    || two.params().fileName != first.fileName);
            QVERIFY(!two.sdm->DB.scalar(setting).isValid());
            QVERIFY(!QFileInfo::exists(two.path(QStringLiteral("Kendi"))));
            // The setting written through one is still there, so the empty result in two comes
            // from a separate database and not from a failed write.
            QCOMPARE(one.sdm->DB.scalar(setting).toString(), QStringLiteral("1"));
        }
        // The template is left as it was made.
        TestStation three(backend);
        QVERIFY(three.startQuiet());
        // This copy is taken after one's changes, so an empty result shows those changes never
        // reached the template.
        QVERIFY(!three.sdm->DB.scalar(setting).isValid());
        // A station's database goes with the station.
        if (backend == TestStation::Backend::Sqlite) {
            // one is destroyed at the end of the block above, and its SQLite file must be gone.
            QVERIFY(!QFileInfo::exists(first.fileName));
        } else {
            TVelmoraDB admin;
            QString error;
            QVERIFY2(admin.open(TestStation::postgresAdmin(), &error), qPrintable(error));
            // QTRY_COMPARE retries until its timeout, so the drop may finish after the destructor
            // returns. The name is used as a LIKE pattern, so underscores in it match any single
            // character, and it still matches the name itself.
            QTRY_COMPARE(serverDatabases(admin, first.databaseName), 0);
        }
    }
};

QTEST_GUILESS_MAIN(tst_TestStation)
#include "tst_TestStation.moc"
