#include "PosFixture.h"

#include "HotelStays.h"

#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

// Stations taking stay numbers at the same time never get the same one, and the staff folio
// is made once however many stations start together.
class tst_StayNumbers : public QObject
{
    Q_OBJECT

    static std::vector<std::unique_ptr<QProcess>>
    start(const QStringList &connection, const QStringList &args, int count)
    {
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(STAY_WORKER), connection + args);
            workers.push_back(std::move(p));
        }
        return workers;
    }

private slots:
    void stationsNumberAtOnce_data() { TestStation::addBackendRows(); }
    void stationsNumberAtOnce()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        f.exec(QStringLiteral("INSERT INTO KNO (SONNO) VALUES (100)"));
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        f.st.sdm.reset();
        constexpr int each = 60;
        auto workers = start(connection, {QStringLiteral("numbers"), QString::number(each)}, 3);
        QList<qint64> numbers;
        for (auto &p : workers) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
                if (!line.trimmed().isEmpty())
                    numbers << line.trimmed().toLongLong();
        }
        QCOMPARE(numbers.size(), 3 * each);
        std::sort(numbers.begin(), numbers.end());
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers.at(i), qint64(101 + i));
        auto db = f.st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT SONNO FROM KNO")).toLongLong(),
                 qint64(100 + 3 * each));
    }

    void houseStayMadeOnce_data() { TestStation::addBackendRows(); }
    void houseStayMadeOnce()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        f.exec(QStringLiteral("INSERT INTO KNO (SONNO) VALUES (7)"));
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        f.st.sdm.reset();
        auto workers = start(connection, {QStringLiteral("folio")}, 3);
        for (auto &p : workers) {
            QVERIFY(p->waitForStarted(30000));
            while (!p->canReadLine())
                QVERIFY2(p->waitForReadyRead(30000), p->readAllStandardError().constData());
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        for (auto &p : workers)
            p->write("go\n");
        QList<QByteArray> outputs;
        for (auto &p : workers) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            outputs << p->readAllStandardOutput().trimmed();
        }
        // Every station names the same stay for a room, and each room has one.
        QCOMPARE(outputs.at(1), outputs.at(0));
        QCOMPARE(outputs.at(2), outputs.at(0));
        auto db = f.st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM RES WHERE DURUM='I'")).toInt(),
                 40);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT ODANO) FROM RES")).toInt(), 40);
        QCOMPARE(db->scalar(QStringLiteral("SELECT MAX(KNO) FROM RES")).toInt(), 47);
        QCOMPARE(db->scalar(QStringLiteral("SELECT SONNO FROM KNO")).toInt(), 47);
    }

    // The moment the stations meet: station A has made the room's stay but not committed it
    // when station B looks for it. B finds none, waits for the counter A holds, and then must
    // take A's stay rather than make a second one.
    void secondStationTakesTheStayMadeMeanwhile_data() { TestStation::addBackendRows(); }
    void secondStationTakesTheStayMadeMeanwhile()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        f.exec(QStringLiteral("INSERT INTO KNO (SONNO) VALUES (7)"));
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        TFSDM &sdm = *f.st.sdm;
        HotelStays stays(sdm.DB, sdm.settings);
        QVERIFY(sdm.DB.transaction());
        const qint64 made = stays.EnsureStayOfRoom(QDate(2026, 12, 14), QStringLiteral("TPERS1"));
        QCOMPARE(made, qint64(8));

        auto workers = start(connection, {QStringLiteral("room"), QStringLiteral("TPERS1")}, 1);
        QProcess &b = *workers.front();
        QVERIFY(b.waitForStarted(30000));
        while (!b.canReadLine())
            QVERIFY2(b.waitForReadyRead(30000), b.readAllStandardError().constData());
        QCOMPARE(b.readLine().trimmed(), QByteArray("ready"));
        b.write("go\n");
        // B has looked and now waits for the counter.
        QVERIFY2(!b.waitForFinished(1500), b.readAll().constData());
        QVERIFY(sdm.DB.commit());
        QVERIFY(b.waitForFinished(60000));
        QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
        QCOMPARE(b.readAllStandardOutput().trimmed(), QByteArray("8"));
        QCOMPARE(
            sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM RES WHERE ODANO='TPERS1'")).toInt(),
            1);
        // The number B took went back with its work.
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT SONNO FROM KNO")).toInt(), 8);
    }
};

QTEST_GUILESS_MAIN(tst_StayNumbers)
#include "tst_StayNumbers.moc"
