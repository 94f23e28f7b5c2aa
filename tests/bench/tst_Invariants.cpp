/*
 * Plays four checks of a simulated evening against three local printer sinks and confirms the
 * invariant checker passes on the result. It then breaks one invariant and expects the checker's
 * report to name it. The data function crosses every backend with nine cases. Each case carries
 * either SQL, with statements separated by semicolons and run on a direct connection, or a
 * "paper:" marker that rewrites the saved printer bytes. Only the kitchen and bar bytes are
 * written to paper files, keyed 1 and 2; the checks sink's bytes are never handed to the checker.
 */
#include "EveningPlayer.h"
#include "Invariants.h"
#include "PrinterSink.h"
#include "TestStation.h"

#include <QFile>
#include <QtTest>

// The invariant checker of the station simulator: an evening played through the POS rules
// passes it, and each invariant broken once in the database or on the printers' paper is named.
class tst_Invariants : public QObject
{
    Q_OBJECT

private slots:
    // Row names are the backend followed by the invariant name, and an empty invariant name would
    // show as "none".
    void brokenInvariant_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("invariant");
        QTest::addColumn<QString>("sql"); // statements separated by ";", or a paper change
        const QList<QPair<QString, QString>> cases{
            {Invariants::receiptNumbers,
             QStringLiteral("UPDATE ADISYON SET FISNO=1 WHERE SUBSTR(MASANO,1,1)='Z'")},
            {Invariants::orphanLines,
             QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=(SELECT MIN(FISCOUNTER) FROM "
                            "ADISYON)")},
            {Invariants::folioSum,
             QStringLiteral("UPDATE FOLYOISL SET BORC=BORC+0.01 WHERE GELIRGRUBU IS NOT NULL AND "
                            "ADISYON=(SELECT MIN(ADISYON) FROM FOLYOISL)")},
            {Invariants::folioOnce,
             QStringLiteral(
                 "INSERT INTO FOLYOISL (FOLYONO,ILKKNO,DEPT,BORC,DOVIZTUTAR,DOVIZKODU,"
                 "INDTUTAR,IADE,ADISYON,KISINO,ENO,GELIRGRUBU) SELECT FOLYONO,ILKKNO,DEPT,BORC,"
                 "DOVIZTUTAR,DOVIZKODU,0,IADE,ADISYON,KISINO,ENO,GELIRGRUBU FROM FOLYOISL WHERE "
                 "FOLYOISLID=(SELECT MIN(FOLYOISLID) FROM FOLYOISL WHERE GELIRGRUBU IS NOT "
                 "NULL)")},
            {Invariants::tableTwice,
             QStringLiteral("DROP INDEX UX_ADISYON_ACIKMASA;UPDATE ADISYON SET MASANO='7'")},
            {Invariants::closingStamp,
             QStringLiteral("UPDATE ADISYON SET KSAATI=NULL WHERE FISCOUNTER=(SELECT "
                            "MIN(FISCOUNTER) FROM ADISYON WHERE SUBSTR(MASANO,1,1)='Z')")},
            {Invariants::voidsExceed,
             QStringLiteral("UPDATE ADSSATIR SET ADET=-1000 WHERE COUNTER=(SELECT MIN(COUNTER) "
                            "FROM ADSSATIR)")},
            {Invariants::slipMissing, QStringLiteral("paper: kitchen lost")},
            {Invariants::slipWrongPrinter, QStringLiteral("paper: swapped")},
        };
        // The lambda runs once per backend, so each backend gets all nine cases.
        TestStation::forEachBackend([&](const char *b) {
            for (const auto &[invariant, sql] : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                    QLatin1String(b), invariant.isEmpty() ? QStringLiteral("none") : invariant)))
                    << QString::fromLatin1(b) << invariant << sql;
        });
    }
    void brokenInvariant()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, invariant);
        QFETCH(QString, sql);
        TestStation st(backend);
        QString error;
        // The error text that PrepareRestaurant fills in is dropped, so a failed preparation shows
        // only as a failed QVERIFY.
        QVERIFY(st.startPrepared(QStringLiteral("SIM"), [](TestStation &s) {
            QString e;
            return s.startQuiet() && s.sdm->schema.RunFrameworkUpgrade()
                   && EveningPlayer::PrepareRestaurant(*s.sdm, 1, &e);
        }));
        PrinterSink kitchen, bar, checks;
        // All three sinks must be listening before their URIs go to the station's printer
        // assignment and to the player config.
        QVERIFY(kitchen.listen(this) && bar.listen(this) && checks.listen(this));
        const QStringList printers{kitchen.uri(), bar.uri(), checks.uri()};
        EveningPlayer::AssignPrinters(*st.sdm, printers);
        EveningPlayer::Config config;
        config.params = st.params();
        config.home = st.path(QStringLiteral("station"));
        config.seed = 3;
        config.printers = printers;
        {
            // The player lives in its own block, so it is destroyed before the database and the
            // paper are inspected.
            EveningPlayer player(config);
            QVERIFY2(player.Start(&error), qPrintable(error));
            for (int i = 0; i < 4; ++i)
                QVERIFY(player.PlayCheck(i));
            QCOMPARE(player.stats.settled, 4);
            QCOMPARE(player.stats.errors, 0);
        }
        QTest::qWait(100); // the last jobs' bytes
        QMap<int, QString> files;
        // Writes the first bytes to sink0.bin under key 1 and the second to sink1.bin under key 2.
        // WriteOnly truncates, so a later call replaces both files. The lambda returns false as
        // soon as an open or a write fails.
        const auto writePaper = [&](const QByteArray &first, const QByteArray &second) {
            for (int g = 0; g < 2; ++g) {
                files.insert(g + 1, st.path(QStringLiteral("sink%1.bin").arg(g)));
                QFile f(files.value(g + 1));
                if (!f.open(QIODevice::WriteOnly) || f.write(g == 0 ? first : second) < 0)
                    return false;
            }
            return true;
        };
        QVERIFY(writePaper(kitchen.received, bar.received));
        // This one direct connection serves both checker runs and the SQL that breaks an
        // invariant.
        auto db = st.openDirect();
        // The evening as played holds every invariant.
        const Invariants::Report played = Invariants::Check(*db, files);
        QVERIFY2(played.ok(), qPrintable(played.summary()));
        QCOMPARE(played.closed, 4);
        QCOMPARE(played.reprints, 0);
        // The played evening must have sent at least one line, and its slips must hold at least as
        // many rows as lines were sent.
        QVERIFY(played.sentLines > 0 && played.slipRows >= played.sentLines);

        // "kitchen lost" empties the kitchen paper, and "swapped" puts each printer's bytes in the
        // other's file. The tableTwice case, for instance, runs two statements in order: the index
        // drop, then the update that puts every ADISYON row on table '7'.
        if (sql == QLatin1String("paper: kitchen lost"))
            QVERIFY(writePaper(QByteArray(), bar.received));
        else if (sql == QLatin1String("paper: swapped"))
            QVERIFY(writePaper(bar.received, kitchen.received));
        else
            for (const QString &statement : sql.split(u';'))
                QVERIFY2(db->exec(statement, &error), qPrintable(error));
        // Same files map as before, now read after the change.
        const Invariants::Report report = Invariants::Check(*db, files);
        QVERIFY2(report.names(invariant), qPrintable(report.summary()));
    }
};

QTEST_GUILESS_MAIN(tst_Invariants)
#include "tst_Invariants.moc"
