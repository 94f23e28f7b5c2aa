// The check archive list: each choice of "Liste" and each check box shows the checks it names
// (open ones without the closed, archived ones only in "Arşiv"), joined without a dangling
// AND; a check is deleted with its lines in one transaction, only while open, one with sent or
// printed lines only with permission and an activity-log line, never from "Arşiv".

#include "CheckArchive.h"
#include "PosFixture.h"

#include <QtTest>

namespace {

// Four checks, each with lines: 101 to 103 in the daily tables ADISYON and ADSSATIR, 104 only in
// the archive tables FISARSIV and FSSTRARV; a table number beginning with Z, as Z7 and Z8, marks a
// check closed.
void addChecks(PosFixture &f)
{
    // id, table, on account, discount: open 101 with a void, open 102 on account, closed 103
    // with a discount, archived 104 with a void.
    const QList<QVariantList> headers{
        {101, "5", 0.0, 0.0}, {102, "6", 12.35, 0.0}, {103, "Z7", 0.0, 1.25}};
    // Department 05, TOPLAM 24.69 and VERSIYON 1 are shared by all three daily headers, and
    // INDTUTAR stays 0.
    for (const QVariantList &h : headers)
        f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,OACIK,INDTOPLAM,"
                              "INDTUTAR,TOPLAM,VERSIYON) VALUES (?,'05',?,?,?,0,24.69,1)"),
               h);
    f.exec(QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,OACIK,INDTOPLAM,"
                          "INDTUTAR,TOPLAM) VALUES (104,'05','Z8',0,0,0,7.45)"));
    // FISCOUNTER, ADET, SIP, YAZ
    const QList<QVariantList> lines{
        {101, 2.0, 0, 0}, {101, -1.0, 0, 0}, {102, 1.0, 0, 0}, {103, 3.0, 1, 1}};
    // COUNTER is put in front of each row, giving 1 to 4 in order; the second line of 101, with
    // ADET -1, is its void.
    int counter = 1;
    for (const QVariantList &l : lines)
        f.exec(QStringLiteral("INSERT INTO ADSSATIR (COUNTER,FISCOUNTER,STOKID,ADET,BIRIMFIYAT,"
                              "SIP,YAZ) VALUES (?,?,1,?,12.345,?,?)"),
               QVariantList{counter++} + l);
    // The archived check's only line is a void already sent and printed.
    f.exec(QStringLiteral("INSERT INTO FSSTRARV (COUNTER,FISCOUNTER,STOKID,ADET,BIRIMFIYAT,SIP,"
                          "YAZ) VALUES (90,104,1,-1,7.45,1,1)"));
}

// Runs the list's own query, from the source's header table under the filter's condition, newest
// first, so expected ids are written high to low; a query error only warns and leaves the list
// empty.
QList<qint64> listed(PosFixture &f, const CheckArchive::Filter &filter)
{
    QString error;
    QSqlQuery q = f.sdm().DB.query(QStringLiteral("SELECT FISCOUNTER FROM ")
                                       + CheckArchive::HeaderTable(filter.source)
                                       + QStringLiteral(" WHERE ") + CheckArchive::Condition(filter)
                                       + QStringLiteral(" ORDER BY FISCOUNTER DESC"),
                                   &error);
    if (!q.isActive())
        qWarning("%s", qPrintable(error));
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Reads the single number of a counting query whose one parameter is the check id.
int count(PosFixture &f, const char *sql, qint64 id)
{
    return f.cell(QString::fromLatin1(sql), {id}).toInt();
}

} // namespace

// The enums must be known metatypes to serve as test data columns and in QFETCH.
Q_DECLARE_METATYPE(CheckArchive::Source)
Q_DECLARE_METATYPE(CheckArchive::DeleteResult)

class tst_CheckArchive : public QObject
{
    Q_OBJECT

private slots:
    // Every row runs on both backends: row() names it after the backend and fills the backend
    // column first. Open leaves out 103 and 104, All adds 103, Archive adds 104; "every box" is
    // empty since no check has a void, an open account and a discount together, and "open
    // discounted" since the one discounted check is closed.
    void listShowsItsChoice_data()
    {
        using S = CheckArchive::Source;
        QTest::addColumn<QString>("backend");
        QTest::addColumn<CheckArchive::Source>("source");
        QTest::addColumn<bool>("withVoids");
        QTest::addColumn<bool>("onAccount");
        QTest::addColumn<bool>("discounted");
        QTest::addColumn<QList<qint64>>("expected");
        for (const char *b : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", b, name) << QString::fromLatin1(b);
            };
            row("daily open") << S::DailyOpen << false << false << false << QList<qint64>{102, 101};
            row("daily all") << S::DailyAll << false << false << false
                             << QList<qint64>{103, 102, 101};
            row("archive") << S::Archive << false << false << false
                           << QList<qint64>{104, 103, 102, 101};
            row("open with voids") << S::DailyOpen << true << false << false << QList<qint64>{101};
            row("archive with voids")
                << S::Archive << true << false << false << QList<qint64>{104, 101};
            row("all on account") << S::DailyAll << false << true << false << QList<qint64>{102};
            row("all discounted") << S::DailyAll << false << false << true << QList<qint64>{103};
            row("open discounted") << S::DailyOpen << false << false << true << QList<qint64>{};
            row("every box") << S::Archive << true << true << true << QList<qint64>{};
        }
    }
    void listShowsItsChoice()
    {
        VELMORA_BACKEND(backend);
        QFETCH(CheckArchive::Source, source);
        QFETCH(bool, withVoids);
        QFETCH(bool, onAccount);
        QFETCH(bool, discounted);
        QFETCH(QList<qint64>, expected);
        PosFixture f(backend);
        addChecks(f);
        const CheckArchive::Filter filter{source, withVoids, onAccount, discounted};
        // Trimmed so trailing spaces cannot hide a final AND, whichever boxes are ticked.
        QVERIFY(!CheckArchive::Condition(filter).trimmed().endsWith(QLatin1String("AND")));
        QCOMPARE(listed(f, filter), expected);
    }

    // mark names the column set on the check's lines before the delete; logLines is how many
    // activity-log lines the delete must add. A closed check stays even with permission, and
    // Archive is refused for the open 101 too.
    void deleteKeepsWhatItMayNotRemove_data()
    {
        using S = CheckArchive::Source;
        using R = CheckArchive::DeleteResult;
        QTest::addColumn<QString>("backend");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<CheckArchive::Source>("source");
        QTest::addColumn<QString>("mark"); // a line of the check marked before the delete
        QTest::addColumn<bool>("allowSent");
        QTest::addColumn<CheckArchive::DeleteResult>("result");
        QTest::addColumn<int>("logLines");
        for (const char *b : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", b, name) << QString::fromLatin1(b);
            };
            row("open, nothing sent")
                << qint64(101) << S::DailyOpen << QString() << false << R::Deleted << 0;
            row("from all checks")
                << qint64(102) << S::DailyAll << QString() << false << R::Deleted << 0;
            row("a sent line") << qint64(101) << S::DailyOpen << QStringLiteral("SIP") << false
                               << R::NeedsRight << 0;
            row("a printed line") << qint64(102) << S::DailyAll << QStringLiteral("YAZ") << false
                                  << R::NeedsRight << 0;
            row("a sent line, permitted")
                << qint64(101) << S::DailyOpen << QStringLiteral("SIP") << true << R::Deleted << 1;
            row("closed") << qint64(103) << S::DailyAll << QString() << true << R::Closed << 0;
            row("archive mode") << qint64(101) << S::Archive << QString() << true << R::ArchiveMode
                                << 0;
            row("gone") << qint64(999) << S::DailyAll << QString() << true << R::NotFound << 0;
        }
    }
    // Header, lines and log lines are counted before the delete, so each outcome is checked: a
    // deleted check leaves none of its rows, any other result leaves them as they were.
    void deleteKeepsWhatItMayNotRemove()
    {
        VELMORA_BACKEND(backend);
        QFETCH(qint64, id);
        QFETCH(CheckArchive::Source, source);
        QFETCH(QString, mark);
        QFETCH(bool, allowSent);
        QFETCH(CheckArchive::DeleteResult, result);
        QFETCH(int, logLines);
        PosFixture f(backend);
        addChecks(f);
        // ADET>0 leaves the void line of 101 unmarked; its one positive line is enough for
        // NeedsRight.
        if (!mark.isEmpty())
            f.exec(
                QStringLiteral("UPDATE ADSSATIR SET %1=1 WHERE FISCOUNTER=? AND ADET>0").arg(mark),
                {id});
        const int headers = count(f, "SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=?", id);
        const int lines = count(f, "SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?", id);
        // KAYITNO is compared as text, so the id is cast: 101 matches '101'.
        const int logs
            = count(f, "SELECT COUNT(*) FROM LOG WHERE KAYITNO=CAST(? AS VARCHAR(25))", id);
        CheckArchive archive(f.sdm());
        QString error;
        QCOMPARE(archive.DeleteCheck(id, source, allowSent, &error), result);
        const bool deleted = result == CheckArchive::DeleteResult::Deleted;
        QCOMPARE(count(f, "SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=?", id),
                 deleted ? 0 : headers);
        QCOMPARE(count(f, "SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?", id),
                 deleted ? 0 : lines);
        QCOMPARE(count(f, "SELECT COUNT(*) FROM LOG WHERE KAYITNO=CAST(? AS VARCHAR(25))", id),
                 logs + logLines);
        // Whatever the result, no transaction may stay open on the fixture's connection.
        QVERIFY(!f.sdm().DB.inTransaction());
        // The other checks are untouched.
        QCOMPARE(count(f, "SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER<>?", id),
                 3 - (headers > 0 ? 1 : 0));
    }

    // A delete the database refuses half-way leaves the check whole: header and lines.
    void failedDeleteLeavesTheCheckWhole_data() { TestStation::addBackendRows(); }
    // A trigger makes every delete from ADSSATIR fail, so whichever row goes first, the check must
    // come back whole and the error must be reported.
    void failedDeleteLeavesTheCheckWhole()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        addChecks(f);
        // PostgreSQL triggers call a function, so the refusing function is made first; SQLite
        // raises the abort inside the trigger body.
        if (backend == TestStation::Backend::Postgres) {
            f.exec(QStringLiteral("CREATE FUNCTION KEEP_LINES() RETURNS trigger AS "
                                  "$$ BEGIN RAISE EXCEPTION 'lines are kept'; END $$ "
                                  "LANGUAGE plpgsql"));
            f.exec(QStringLiteral("CREATE TRIGGER KEEP_LINES BEFORE DELETE ON ADSSATIR FOR EACH "
                                  "ROW EXECUTE FUNCTION KEEP_LINES()"));
        } else {
            f.exec(QStringLiteral("CREATE TRIGGER KEEP_LINES BEFORE DELETE ON ADSSATIR BEGIN "
                                  "SELECT RAISE(ABORT,'lines are kept'); END"));
        }
        CheckArchive archive(f.sdm());
        QString error;
        QCOMPARE(archive.DeleteCheck(101, CheckArchive::Source::DailyOpen, false, &error),
                 CheckArchive::DeleteResult::Failed);
        QVERIFY(!error.isEmpty());
        // 101 keeps its header and both its lines, the sale and the void.
        QCOMPARE(count(f, "SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=?", 101), 1);
        QCOMPARE(count(f, "SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?", 101), 2);
    }
};

// Starts the tests under a QCoreApplication; no test needs a GUI.
QTEST_GUILESS_MAIN(tst_CheckArchive)
#include "tst_CheckArchive.moc"
