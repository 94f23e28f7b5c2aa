// Moves of lines and whole checks between tables: unit moves keep what makes a line (price,
// discount, happy-hour and printed marks, waiter, person, note) and never change the money on
// the two checks; merges, transfers and splits are one transaction each that raises the
// version of every check they touch, so a station holding one of them is refused on its save.

#include "PosFixture.h"
#include "TableMoves.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

using Lines = QList<QVariantList>; // {STOKID, ADET, BIRIMFIYAT, INDORAN, YAZ}
// Registering the list type lets QTest columns and QFETCH use it.
Q_DECLARE_METATYPE(Lines)

namespace {

// Inserts a check header at version 1 in department 05 with waiter G1, plus its lines; TOPLAM is
// the rounded sum of quantity × price × (1 − discount), e.g. {1, 3, 3.33, 0, 1} gives 9.99. Each
// line gets the same revenue group ICK, waiter G7, person 2 and note 'buzsuz', which the move
// checks later look for, and a TUTAR of the rounded gross without the discount. The given id is
// returned as the check's id.
qint64 addCheck(PosFixture &f, qint64 id, const QString &table, const Lines &lines)
{
    double total = 0.0;
    for (const QVariantList &l : lines)
        total += l.at(1).toDouble() * l.at(2).toDouble() * (1.0 - l.at(3).toDouble());
    f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,TOPLAM,"
                          "STOPLAM,INDTOPLAM,INDTUTAR,SERVISTUTAR,INDORAN,SERVISORAN,VERSIYON) "
                          "VALUES (?,'05',?,'G1',?,0,0,0,0,0,0,1)"),
           {id, table, TFSDM::RoundTo(total, 2)});
    for (const QVariantList &l : lines)
        f.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,INDORAN,YAZ,"
                              "SIP,HHOUR,ZAYII,GGRUP,GARSONKODU,H,ACIKLAMA,TUTAR) VALUES "
                              "(?,?,?,?,?,?,1,0,0,'ICK','G7',2,'buzsuz',?)"),
               {id,
                l.at(0),
                l.at(1),
                l.at(2),
                l.at(3),
                l.at(4),
                TFSDM::RoundTo(l.at(1).toDouble() * l.at(2).toDouble(), 2)});
    return id;
}

// Returns the ADET of the check's real lines in COUNTER order; info lines with STOKID -1, such as
// a person count, are left out.
QList<double> quantities(PosFixture &f, qint64 id)
{
    QSqlQuery q = f.sdm().DB.query(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=? "
                                                  "AND STOKID<>-1 ORDER BY COUNTER"),
                                   {id});
    QList<double> result;
    while (q.next())
        result << q.value(0).toDouble();
    return result;
}

// The sum is rounded to two places so that float sums of check totals compare exactly with
// QCOMPARE.
double totals(PosFixture &f, const QList<qint64> &ids)
{
    double sum = 0.0;
    for (qint64 id : ids)
        sum += f.cell(QStringLiteral("SELECT COALESCE(TOPLAM,0) FROM ADISYON WHERE FISCOUNTER=?"),
                      {id})
                   .toDouble();
    return TFSDM::RoundTo(sum, 2);
}

// What the check's lines come to: gross and line discounts each rounded, as the check sums them.
double lineTotal(PosFixture &f, qint64 id)
{
    QSqlQuery q = f.sdm().DB.query(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT),SUM(ADET*BIRIMFIYAT*"
                                                  "COALESCE(INDORAN,0)) FROM ADSSATIR WHERE "
                                                  "FISCOUNTER=?"),
                                   {id});
    // Returns -1 when the query yields no row. Example for {1, 3, 3.33, 0.15}: gross 9.99,
    // discount 1.4985 rounded to 1.50, result 8.49.
    if (!q.next())
        return -1;
    return TFSDM::RoundTo(
        TFSDM::RoundTo(q.value(0).toDouble(), 2) - TFSDM::RoundTo(q.value(1).toDouble(), 2), 2);
}

// KAYITNO is compared with the id passed as text.
int logLines(PosFixture &f, const QString &operation, qint64 id)
{
    return f
        .cell(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM=? AND KAYITNO=?"),
              {operation, QString::number(id)})
        .toInt();
}

// Calls the row builder once per backend name, so every data row is added for both SQLite and
// PostgreSQL.
void addBackendRows(const std::function<void(const char *)> &rows)
{
    for (const char *backend : {"sqlite", "postgres"})
        rows(backend);
}

} // namespace

// Every case runs once per database backend, and each builds its own PosFixture, so cases share no
// data.
class tst_TableMoves : public QObject
{
    Q_OBJECT

private slots:
    // Each row is {source lines, target lines, whole-line flag, source quantities after, target
    // quantities after}. A unit move takes one unit (−1 for a negative line), a quantity below one
    // moves as a whole, and a moved unit joins a target line only when price, discount and printed
    // mark all match.
    void unitMoves_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Lines>("source");
        QTest::addColumn<Lines>("target"); // empty: a new check on a free table
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QList<double>>("sourceAfter");
        QTest::addColumn<QList<double>>("targetAfter");
        addBackendRows([](const char *backend) {
            // The helper prefixes each row name with the backend and fills the backend column,
            // returning the row so the remaining columns can be streamed onto it.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            row("3 -> 2 + 1") << Lines{{1, 3, 3.33, 0, 1}} << Lines{} << false << QList<double>{2}
                              << QList<double>{1};
            row("last unit deletes") << Lines{{1, 1, 3.33, 0, 1}} << Lines{} << false
                                     << QList<double>{} << QList<double>{1};
            row("-2 moves -1") << Lines{{1, -2, 3.33, 0, 1}} << Lines{} << false
                               << QList<double>{-1} << QList<double>{-1};
            row("0.5 moves whole") << Lines{{1, 0.5, 7.45, 0, 1}} << Lines{} << false
                                   << QList<double>{} << QList<double>{0.5};
            row("2.5 leaves 1.5") << Lines{{1, 2.5, 7.4, 0, 1}} << Lines{} << false
                                  << QList<double>{1.5} << QList<double>{1};
            row("whole line") << Lines{{1, 3, 3.33, 0, 1}} << Lines{} << true << QList<double>{}
                              << QList<double>{3};
            // Same price, discount and printed mark: the moved unit joins the target's line, 2 + 1
            // = 3.
            row("same line joins") << Lines{{1, 3, 3.33, 0, 1}} << Lines{{1, 2, 3.33, 0, 1}}
                                   << false << QList<double>{2} << QList<double>{3};
            // The target's own line stays first in COUNTER order and the moved unit follows as a
            // new line.
            row("other price separate") << Lines{{1, 3, 3.33, 0, 1}} << Lines{{1, 2, 4.15, 0, 1}}
                                        << false << QList<double>{2} << QList<double>{2, 1};
            row("discounted separate") << Lines{{1, 3, 3.33, 0.15, 1}} << Lines{{1, 2, 3.33, 0, 1}}
                                       << false << QList<double>{2} << QList<double>{2, 1};
            row("unprinted separate") << Lines{{1, 3, 3.33, 0, 0}} << Lines{{1, 2, 3.33, 0, 1}}
                                      << false << QList<double>{2} << QList<double>{2, 1};
        });
    }
    void unitMoves()
    {
        VELMORA_BACKEND(backend);
        QFETCH(Lines, source);
        QFETCH(Lines, target);
        QFETCH(bool, whole);
        QFETCH(QList<double>, sourceAfter);
        QFETCH(QList<double>, targetAfter);
        PosFixture f(backend);
        const qint64 from = addCheck(f, 5000001, QStringLiteral("5"), source);
        // With no target lines, side 1 is loaded with id 0 and the commit creates the receiving
        // check from fresh.
        const qint64 to = target.isEmpty() ? 0 : addCheck(f, 5000002, QStringLiteral("6"), target);
        const double before = totals(f, {from, to});

        LineMoveModel model;
        QString error;
        QVERIFY2(model.Load(f.sdm().DB, 0, from, &error), qPrintable(error));
        QVERIFY2(model.Load(f.sdm().DB, 1, to, &error), qPrintable(error));
        // Side 0, row 0: either the whole line or a single unit.
        QVERIFY(whole ? model.MoveWhole(0, 0) : model.MoveUnit(0, 0));

        TableMoves moves(f.sdm());
        // Table 7, department 05 and waiter G1 for the check made when side 1 is empty.
        TableMoves::NewCheck fresh{QStringLiteral("7"), QStringLiteral("05"), QStringLiteral("G1")};
        // On failure the user messages are printed, joined by '|'.
        QVERIFY2(moves.CommitLineMoves(model, &fresh, QStringLiteral("Masa BOL")),
                 qPrintable(f.st.ui.messageTexts().join(u'|')));
        // After the commit, side 1 reports the id of the check that received the line, the new one
        // when it started empty.
        const qint64 received = model.CheckId(1);
        QVERIFY(received != 0);
        QCOMPARE(quantities(f, from), sourceAfter);
        QCOMPARE(quantities(f, received), targetAfter);
        // No move makes or loses money, and each check's total is what its lines come to.
        QCOMPARE(totals(f, {from, received}), before);
        // Example "3 -> 2 + 1" at 3.33: the source keeps 6.66 and the target gets 3.33, together
        // the 9.99 from before.
        QCOMPARE(totals(f, {from}), lineTotal(f, from));
        QCOMPARE(totals(f, {received}), lineTotal(f, received));
        // The moved line is the same line: revenue group, waiter, person and note kept.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND "
                                       "(GGRUP<>'ICK' OR GARSONKODU<>'G7' OR H<>2 OR "
                                       "ACIKLAMA<>'buzsuz')"),
                        {received})
                     .toInt(),
                 0);
        // Exactly one log row with the given operation name is written against the giving check.
        QCOMPARE(logLines(f, QStringLiteral("Masa BOL"), from), 1);
        if (target.isEmpty())
            QCOMPARE(
                f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {received})
                    .toString(),
                QStringLiteral("7"));
    }

    void movesBackAndForthChangeNothing_data() { backends(); }
    // A unit moved from side 0 lands as row 1 on side 1, after that check's own line at row 0;
    // moving it back leaves the model with no changes and no moved text.
    void movesBackAndForthChangeNothing()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        const qint64 from = addCheck(f, 5000001, QStringLiteral("5"), {{1, 3, 3.33, 0, 1}});
        const qint64 to = addCheck(f, 5000002, QStringLiteral("6"), {{2, 1, 12.45, 0, 1}});
        LineMoveModel model;
        QVERIFY(model.Load(f.sdm().DB, 0, from, nullptr));
        QVERIFY(model.Load(f.sdm().DB, 1, to, nullptr));
        QVERIFY(model.MoveUnit(0, 0));
        QVERIFY(model.MoveUnit(1, 1));
        QVERIFY(!model.HasChanges());
        QVERIFY(model.MovedText(0).isEmpty());
    }

    // A station that read the checks before someone else saved one of them writes nothing.
    void staleMovesAreRefused_data() { backends(); }
    // The receiving check's version is raised after the model has loaded, so the commit must see
    // the mismatch and write nothing.
    void staleMovesAreRefused()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        const qint64 from = addCheck(f, 5000001, QStringLiteral("5"), {{1, 3, 3.33, 0, 1}});
        const qint64 to = addCheck(f, 5000002, QStringLiteral("6"), {{2, 1, 12.45, 0, 1}});
        LineMoveModel model;
        QVERIFY(model.Load(f.sdm().DB, 0, from, nullptr));
        QVERIFY(model.Load(f.sdm().DB, 1, to, nullptr));
        QVERIFY(model.MoveUnit(0, 0));
        f.exec(QStringLiteral("UPDATE ADISYON SET VERSIYON=VERSIYON+1 WHERE FISCOUNTER=?"), {to});
        TableMoves moves(f.sdm());
        // No new check is passed, since both sides already exist.
        QVERIFY(!moves.CommitLineMoves(model, nullptr, QStringLiteral("URUN TRANSFER")));
        QCOMPARE(moves.lastError, TableMoves::changedElsewhere);
        QCOMPARE(quantities(f, from), QList<double>{3});
        QCOMPARE(quantities(f, to), QList<double>{1});
        // Nothing of the refused write stays, not even the giving check's version.
        QCOMPARE(f.cell(QStringLiteral("SELECT VERSIYON FROM ADISYON WHERE FISCOUNTER=?"), {from})
                     .toInt(),
                 1);
    }

    void mergeTables_data() { backends(); }
    // The first check carries an info line (STOKID -1) besides its real line. Merging moves all of
    // its lines onto the second check, deletes the first header and leaves the second's total
    // equal to its line sum.
    void mergeTables()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        const qint64 first = addCheck(f, 5000001, QStringLiteral("5"), {{1, 3, 3.33, 0, 1}});
        f.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,ACIKLAMA) "
                              "VALUES (?,-1,0,0,'Kişi:3')"),
               {first});
        const qint64 second = addCheck(f, 5000002, QStringLiteral("6"), {{2, 1, 12.45, 0, 1}});
        // Another station holds the surviving check with a line not yet saved.
        TFDM other(f.sdm());
        QVERIFY(other.OpenCheck(QString(), second));
        // The other station's line is kept only in its own data module and not saved, so its save
        // after the merge meets a raised version.
        QVERIFY(other.AddLine(7, 1) >= 0);

        TableMoves moves(f.sdm());
        // A check merged with itself is refused with differentTables.
        QVERIFY(!moves.MergeTables(first, first));
        QCOMPARE(moves.lastError, TableMoves::differentTables);
        QVERIFY(moves.MergeTables(first, second));
        // The station holding the survivor is refused and told.
        f.st.ui.clear();
        // Messages were cleared first, so the change warning found here comes from this save.
        QVERIFY(!other.SaveCheck());
        QVERIFY(f.st.ui.messageTexts().join(u'|').contains(
            QStringLiteral("Başka Bir Terminalde Değiştirilmiş")));

        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=?"), {first})
                     .toInt(),
                 0);
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?"), {second})
                .toInt(),
            3); // info line included
        const double lineSum
            = f.cell(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER=?"), {second})
                  .toDouble();
        QCOMPARE(f.cell(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {second})
                     .toDouble(),
                 TFSDM::RoundTo(lineSum, 2));
        // 9.99 from the first check plus 12.45 from the second; the info line has no TUTAR, and
        // SUM skips it.
        QCOMPARE(TFSDM::RoundTo(lineSum, 2), 22.44);
        QCOMPARE(logLines(f, QStringLiteral("SIL"), first), 1);
        QCOMPARE(logLines(f, QStringLiteral("MASA BIRLESTIR"), second), 1);
    }

    // Check 5000001 sits on table 5 and check 5000002 on table 6, both in department 05. Each row
    // gives the target department and table, and the expected error text, or an empty string for
    // success.
    void transferTable_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("refusal");
        addBackendRows([](const char *backend) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            row("free table") << QStringLiteral("05") << QStringLiteral("8") << QString();
            row("other department") << QStringLiteral("06") << QStringLiteral("6") << QString();
            row("occupied") << QStringLiteral("05") << QStringLiteral("6") << TableMoves::freeTable;
            row("same number elsewhere")
                << QStringLiteral("06") << QStringLiteral("5") << TableMoves::differentTables;
            row("closed mark") << QStringLiteral("05") << QStringLiteral("Z8")
                               << TableMoves::unusableTable;
            row("too long") << QStringLiteral("05") << QStringLiteral("12345678901")
                            << TableMoves::unusableTable;
        });
    }
    // A successful transfer moves the check to the new department and table, raises its version
    // from 1 to 2 and writes one log row; a refusal leaves it on 05/5 at version 1 with no log
    // row, and lastError holds the refusal text.
    void transferTable()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, department);
        QFETCH(QString, table);
        QFETCH(QString, refusal);
        PosFixture f(backend);
        const qint64 id = addCheck(f, 5000001, QStringLiteral("5"), {{1, 3, 3.33, 0, 1}});
        addCheck(f, 5000002, QStringLiteral("6"), {{2, 1, 12.45, 0, 1}});
        TableMoves moves(f.sdm());
        QCOMPARE(moves.TransferTable(id, department, table), refusal.isEmpty());
        QCOMPARE(moves.lastError, refusal);
        QSqlQuery q = f.sdm().DB.query(
            QStringLiteral("SELECT DEPKODU,MASANO,VERSIYON FROM ADISYON WHERE FISCOUNTER=?"), {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), refusal.isEmpty() ? department : QStringLiteral("05"));
        QCOMPARE(q.value(1).toString(), refusal.isEmpty() ? table : QStringLiteral("5"));
        QCOMPARE(q.value(2).toInt(), refusal.isEmpty() ? 2 : 1);
        QCOMPARE(logLines(f, QStringLiteral("MASA TRANSFER"), id), refusal.isEmpty() ? 1 : 0);
    }

    // Another station saves while the move runs: the move waits for it and goes through.
    void moveWaitsForAnotherStationsSave_data() { backends(); }
    // The other thread opens its own connection, waits for step 1, raises the version of the check
    // on table 6 inside a transaction, sets step 2 and holds the transaction open for 300 ms
    // before committing. The move's BEGIN hook sets step 1 and blocks until step 2, so the move's
    // transaction starts while the other write is still uncommitted.
    void moveWaitsForAnotherStationsSave()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        const qint64 id = addCheck(f, 5000001, QStringLiteral("5"), {{1, 3, 3.33, 0, 1}});
        addCheck(f, 5000002, QStringLiteral("6"), {{2, 1, 12.45, 0, 1}});
        const ConnectionParams params = f.st.params();
        std::atomic<int> step{0};
        bool otherSaved = false;
        std::thread other([&] {
            TVelmoraDB db;
            QString error;
            if (db.open(params, &error, false)) {
                while (step.load() == 0)
                    QThread::msleep(5);
                db.transaction();
                db.exec(QStringLiteral("UPDATE ADISYON SET VERSIYON=VERSIYON+1 WHERE "
                                       "FISCOUNTER=5000002"));
                step = 2;
                QThread::msleep(300);
                otherSaved = db.commit();
            }
            // Step 3 also frees the hook's wait when the other connection could not be opened.
            step = 3;
        });
        TableMoves moves(f.sdm());
        // The other station writes just as the move's transaction begins, and commits a moment
        // later.
        f.sdm().DB.setWillExecute([&](const QString &sql) {
            if (step.load() == 0 && sql == QLatin1String("BEGIN")) {
                step = 1;
                while (step.load() == 1)
                    QThread::msleep(5);
            }
        });
        const bool moved = moves.TransferTable(id, QStringLiteral("05"), QStringLiteral("8"));
        // The hook is removed before the join, and step is raised to at least 1 so that the thread
        // is not left waiting on 0 if the hook never saw a BEGIN.
        f.sdm().DB.setWillExecute({});
        step = std::max(step.load(), 1);
        other.join();
        QVERIFY2(moved, qPrintable(moves.lastError));
        // Both writes must go through: the move and the other station's commit.
        QVERIFY(otherSaved);
        QCOMPARE(f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toString(),
                 QStringLiteral("8"));
    }

    // "Ek Adisyon Aç" onto an occupied table gives the next free split number each time.
    void checkTransferAddsNextFreeSuffix_data() { backends(); }
    // Table 9 in department 05 is already taken by check 5000009. The first transfer gets split 1
    // and names waiter G2 in its summary; the second, with no waiter given, gets split 2 and its
    // summary starts with an empty waiter part.
    void checkTransferAddsNextFreeSuffix()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        addCheck(f, 5000009, QStringLiteral("9"), {{1, 1, 3.33, 0, 1}});
        const qint64 a = addCheck(f, 5000001, QStringLiteral("5"), {{1, 1, 3.33, 0, 1}});
        const qint64 b = addCheck(f, 5000002, QStringLiteral("6"), {{1, 1, 3.33, 0, 1}});
        TableMoves moves(f.sdm());
        QString summary;
        QVERIFY(moves.TransferCheck(a,
                                    QStringLiteral("G2"),
                                    QStringLiteral("05"),
                                    QStringLiteral("9"),
                                    TableMoves::OccupiedTable::AddCheck,
                                    &summary));
        QCOMPARE(summary, QStringLiteral("Grs:G2/Masa:9/1"));
        QVERIFY(moves.TransferCheck(b,
                                    QString(),
                                    QStringLiteral("05"),
                                    QStringLiteral("9"),
                                    TableMoves::OccupiedTable::AddCheck,
                                    &summary));
        QCOMPARE(summary, QStringLiteral("/Masa:9/2"));
        QCOMPARE(
            f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {b}).toString(),
            QStringLiteral("9/2"));
    }

    // "Var Olanla Birleştir" leaves no empty open header behind.
    void checkTransferMerges_data() { backends(); }
    // Merging into the check on table 9 deletes the moved check's header, so department 05 keeps
    // one check. Its total is 3.33 + 2 × 12.45 = 28.23.
    void checkTransferMerges()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        const qint64 target = addCheck(f, 5000009, QStringLiteral("9"), {{1, 1, 3.33, 0, 1}});
        const qint64 id = addCheck(f, 5000001, QStringLiteral("5"), {{2, 2, 12.45, 0, 1}});
        TableMoves moves(f.sdm());
        QString summary;
        QVERIFY(moves.TransferCheck(id,
                                    QString(),
                                    QStringLiteral("05"),
                                    QStringLiteral("9"),
                                    TableMoves::OccupiedTable::MergeInto,
                                    &summary));
        QCOMPARE(summary, QStringLiteral("9 Nolu Masayla Birles"));
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU='05'")).toInt(),
                 1);
        QCOMPARE(f.cell(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {target})
                     .toDouble(),
                 28.23);
        QCOMPARE(logLines(f, QStringLiteral("SIL"), id), 1);
    }

private:
    // Data for cases whose only column is the backend, one row per backend name.
    void backends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
};

// Runs without a GUI application, since no case here shows a window.
QTEST_GUILESS_MAIN(tst_TableMoves)
#include "tst_TableMoves.moc"
