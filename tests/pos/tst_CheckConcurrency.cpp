/*
 * Races two separate worker processes that save the same check and shows that the row version lets
 * only one save land. The test writes a one-line check, drops its own station, and starts a worker
 * per quantity with the connection arguments and the check id. Each worker prints "opened", saves
 * when sent "save", and prints its outcome before exiting. The winner is read from the outputs,
 * and a fresh connection then checks the lines, the total and the version against the winner's
 * quantity.
 */
#include "PosFixture.h"

#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

// Two program copies hold the same check and save it at the same moment: one save goes
// through, the other is refused with a message, and nothing the first wrote is lost.
class tst_CheckConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void secondStationIsRefused_data() { TestStation::addBackendRows(); }
    void secondStationIsRefused()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        QVERIFY(f.fdm->NewCheck(QStringLiteral("21")));
        QVERIFY(f.fdm->AddLine(1) >= 0);
        f.fdm->RecalculateTotals();
        QVERIFY(f.fdm->SaveCheck());
        const qint64 id = f.fdm->CheckId();
        // Resetting the station keeps the test's own connection out of the race; later reads go
        // through openDirect.
        f.st.sdm.reset(); // the test's own station steps aside

        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        std::vector<std::unique_ptr<QProcess>> workers;
        for (const QString &quantity : {QStringLiteral("2"), QStringLiteral("3")}) {
            auto p = std::make_unique<QProcess>();
            // CHECK_WORKER is the worker program's path; its arguments are the connection, the
            // check id and the quantity it writes.
            p->start(QStringLiteral(CHECK_WORKER),
                     connection + QStringList{QString::number(id), quantity});
            workers.push_back(std::move(p));
        }
        for (auto &p : workers) {
            // Waiting for "opened" from both workers before sending any "save" makes both hold the
            // same version of the check.
            QVERIFY(p->waitForStarted(30000));
            while (!p->canReadLine())
                QVERIFY2(p->waitForReadyRead(30000), p->readAllStandardError().constData());
            QCOMPARE(p->readLine().trimmed(), QByteArray("opened"));
        }
        // Both hold the check as it was; both save now.
        for (auto &p : workers)
            p->write("save\n");
        QStringList outcomes;
        for (auto &p : workers) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            outcomes << QString::fromUtf8(p->readAllStandardOutput().trimmed());
        }
        // Worker 0 is the winner if its output starts with "saved", otherwise worker 1 is; the
        // next check fails if neither saved.
        const int winner = outcomes.at(0).startsWith(QLatin1String("saved")) ? 0 : 1;
        QVERIFY2(outcomes.at(winner).startsWith(QLatin1String("saved")),
                 qPrintable(outcomes.join(u'|')));
        // The loser's exit code is 0 too; its refusal comes only as this exact line on standard
        // output.
        QCOMPARE(outcomes.at(1 - winner),
                 QStringLiteral("refused Bu Adisyon Başka Bir Terminalde Değiştirilmiş; "
                                "Değişiklikleriniz Kaydedilmedi. Adisyonu Yeniden Açınız."));

        auto db = f.st.openDirect();
        const double winnerQuantity = winner == 0 ? 2.0 : 3.0;
        QSqlQuery q = db->query(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=? "
                                               "ORDER BY COUNTER"),
                                {id});
        QList<double> quantities;
        while (q.next())
            quantities << q.value(0).toDouble();
        // The check keeps its first line of 1 and one line with the winner's quantity; the loser's
        // line is absent.
        QCOMPARE(quantities, (QList<double>{1.0, winnerQuantity}));
        // Total is 10 per unit, e.g. winner 3 gives 10 × (1 + 3) = 40.
        QCOMPARE(db->scalar(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toDouble(),
                 10.0 * (1.0 + winnerQuantity));
        // Version 2: the test's own save plus exactly one worker's save.
        QCOMPARE(db->scalar(QStringLiteral("SELECT VERSIYON FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toInt(),
                 2);
    }
};

QTEST_GUILESS_MAIN(tst_CheckConcurrency)
#include "tst_CheckConcurrency.moc"
