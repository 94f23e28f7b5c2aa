// The commands of the log list: restoring a deleted record, and handing a logged statement to
// the report designer.

#include "TestStation.h"

#include "LogCommands.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// A LOG line as the audited data set writes it: the record listing has one "NAME : value"
// line per field, separated by carriage returns, quotes replaced by blanks.
qint64
addLogLine(TFSDM &sdm, const QString &operation, const QString &table, const QStringList &listing)
{
    // Each entry is split at its first '=': the name is padded to 12 characters, and the rest
    // follows ': ', any further '=' included. For KODU=USD the line is KODU plus eight blanks,
    // then ': USD'; a name longer than 12 is kept whole.
    QStringList lines;
    for (const QString &entry : listing) {
        const QString name = entry.section(u'=', 0, 0);
        lines << name.leftJustified(12) + QStringLiteral(": ") + entry.section(u'=', 1);
    }
    // The bound values are a fixed date passed through the dialect, time 12:00:00, user ADMIN,
    // KAYITNO 1 and DEGISIKLIK BD, with the listing lines joined by carriage returns in ICERIK1.
    const bool ok
        = sdm.DB.exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"user\",ISLEM,\"table\","
                                     "KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
                                     "(?,?,?,?,?,?,?,?)"),
                      {sdm.DB.dialect().dateValue(QDate(2026, 12, 14)),
                       QStringLiteral("12:00:00"),
                       QStringLiteral("ADMIN"),
                       operation,
                       table,
                       QStringLiteral("1"),
                       QStringLiteral("BD"),
                       lines.join(u'\r')});
    // Returns -1 when the insert fails; otherwise it returns the highest LOGID, taken as the row
    // just written.
    if (!ok)
        return -1;
    return sdm.DB.scalar(QStringLiteral("SELECT MAX(LOGID) FROM LOG")).toLongLong();
}

} // namespace

// Each slot writes LOG rows with addLogLine or RunSql and runs a LogCommands command on them. It
// then reads the tables back over a second connection from openDirect and checks the messages the
// station showed.
class TestLogCommands : public QObject
{
    Q_OBJECT

private slots:
    void restoresDeletedRecords_data() { TestStation::addBackendRows(); }
    void restoresDeletedRecords()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // LogCommands is built from the station's DB, sqlExec, messages and regional members; the
        // number listings below are read in the regional format.
        LogCommands commands(sdm.DB, sdm.sqlExec, sdm.messages, sdm.regional);

        // A message whose text had a quote, with a field the table no longer has.
        const qint64 message = addLogLine(sdm,
                                          QStringLiteral("SIL"),
                                          QStringLiteral("MESAJ"),
                                          {QStringLiteral("ID=77"),
                                           QStringLiteral("TARIH=14.12.2026 21:05:09"),
                                           QStringLiteral("GONDEREN=ALI"),
                                           QStringLiteral("ALAN="),
                                           QStringLiteral("MESAJ=Ali nin kalemi; DROP TABLE X"),
                                           QStringLiteral("OKUNDU=True"),
                                           QStringLiteral("ESKIALAN=x")});
        // ESKIALAN has no column in MESAJ and is skipped. ALAN, with nothing after its '=',
        // becomes NULL, OKUNDU=True becomes 1, and the message text, semicolon included, is stored
        // as one value.
        QVERIFY(commands.RestoreDeletedRecord(message));
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Silinen kayıt tabloya tekrar eklendi.")});
        auto db = st.openDirect();
        QSqlQuery q
            = db->query(QStringLiteral("SELECT ID,TARIH,GONDEREN,ALAN,MESAJ,OKUNDU FROM MESAJ"));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() != 0); // numbered anew by the database
        QCOMPARE(SqlDialect::toDateTime(q.value(1)),
                 QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9)));
        QCOMPARE(q.value(2).toString(), QStringLiteral("ALI"));
        QVERIFY(q.value(3).isNull());
        QCOMPARE(q.value(4).toString(), QStringLiteral("Ali nin kalemi; DROP TABLE X"));
        QCOMPARE(q.value(5).toInt(), 1);
        q.finish(); // a half-read SQLite statement would keep its snapshot

        // Numbers in the regional format, a date, and a time of day.
        st.ui.clear();
        // KUR1 is read in the regional format, so 1.234,5678 becomes 1234.5678, and the row's
        // DOVIZISLID holds 12, the value of the listing's DOVIZISLID entry.
        const qint64 rate = addLogLine(sdm,
                                       QStringLiteral("SIL"),
                                       QStringLiteral("DOVIZISL"),
                                       {QStringLiteral("DIVIZISLID=3"),
                                        QStringLiteral("TARIH=01.02.2026"),
                                        QStringLiteral("KODU=USD"),
                                        QStringLiteral("KUR1=1.234,5678"),
                                        QStringLiteral("KUR2=30"),
                                        QStringLiteral("DOVIZISLID=12")});
        QVERIFY(commands.RestoreDeletedRecord(rate));
        q = db->query(QStringLiteral("SELECT TARIH,KODU,KUR1,KUR2,DOVIZISLID FROM DOVIZISL"));
        QVERIFY(q.next());
        QCOMPARE(SqlDialect::toDate(q.value(0)), QDate(2026, 2, 1));
        QCOMPARE(q.value(1).toString(), QStringLiteral("USD"));
        QCOMPARE(q.value(2).toDouble(), 1234.5678);
        QCOMPARE(q.value(3).toDouble(), 30.0);
        QCOMPARE(q.value(4).toInt(), 12);
        q.finish();

        // SAAT is logged with a day part and a time part; the column gives back only the time of
        // day, 12:30.
        const qint64 access = addLogLine(sdm,
                                         QStringLiteral("SIL"),
                                         QStringLiteral("ERISIM"),
                                         {QStringLiteral("USERID=5"),
                                          QStringLiteral("SAAT=30.12.1899 12:30:00"),
                                          QStringLiteral("STATU=A")});
        QVERIFY(commands.RestoreDeletedRecord(access));
        q = db->query(QStringLiteral("SELECT SAAT,STATU FROM ERISIM WHERE USERID=5"));
        QVERIFY(q.next());
        QCOMPARE(SqlDialect::toTime(q.value(0)), QTime(12, 30));
        QCOMPARE(q.value(1).toString(), QStringLiteral("A"));
    }

    // Each refusal runs on both SQLite and PostgreSQL. The cases are an operation other than SIL,
    // a table name that is no table (SQL text included, quoted back whole in the message), and
    // SUBELER, where no listing field matches a column.
    void restoreRefusals_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString backend = QString::fromLatin1(b);
            QTest::addRow("%s/not a deletion", b)
                << backend << "YENILE"
                << "DOVIZ"
                << "Sadece Silinen LOG kayıtları için kullanılabilir.";
            QTest::addRow("%s/no such table", b)
                << backend << "SIL"
                << "DOVIZ; DROP TABLE DOVIZ"
                << "Silinen kayıt tabloya tekrar eklenemedi. Nedeni : Tablo bulunamadı : DOVIZ; "
                   "DROP TABLE DOVIZ";
            QTest::addRow("%s/no known column", b)
                << backend << "SIL"
                << "SUBELER"
                << "Silinen kayıt tabloya tekrar eklenemedi. Nedeni : Geri alınacak alan "
                   "bulunamadı.";
        }
    }
    // Every row's listing ends with an entry whose name holds SQL text. Restore returns false with
    // exactly the expected message, and afterwards DOVIZ still exists with one row.
    void restoreRefusals()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, operation);
        QFETCH(QString, table);
        QFETCH(QString, message);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        const qint64 id = addLogLine(sdm,
                                     operation,
                                     table,
                                     {QStringLiteral("KODU=USD"),
                                      QStringLiteral("ADI=Dolar"),
                                      QStringLiteral("YOK) VALUES (1); --=1")});
        LogCommands commands(sdm.DB, sdm.sqlExec, sdm.messages, sdm.regional);
        QVERIFY(!commands.RestoreDeletedRecord(id));
        QCOMPARE(st.ui.messageTexts(), QStringList{message});
        auto db = st.openDirect();
        QVERIFY(db->hasTable(QStringLiteral("DOVIZ")));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")).toInt(), 1);
    }

    void statementGoesToTheReportDesigner_data() { TestStation::addBackendRows(); }
    // A statement run with sqlToLog on lands in LOG with ISLEM SQL and table EXECUTE.
    // SendSqlToReportDesign calls askNamedPassword first and hands the statement to
    // openReportDesign only when that returns true.
    void statementGoesToTheReportDesigner()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        const QString statement = QStringLiteral("UPDATE \"user\" SET ADI='Ali' WHERE KODU='A'");
        sdm.sqlToLog = true;
        QVERIFY(sdm.RunSql(statement));
        sdm.sqlToLog = false;
        // The newest SQL/EXECUTE row is the statement just run, since sqlToLog was on only around
        // it.
        const qint64 id = sdm.DB
                              .scalar(QStringLiteral("SELECT MAX(LOGID) FROM LOG WHERE ISLEM='SQL' "
                                                     "AND \"table\"='EXECUTE'"))
                              .toLongLong();
        QVERIFY(id > 0);

        LogCommands commands(sdm.DB, sdm.sqlExec, sdm.messages, sdm.regional);
        QStringList asked;
        QString opened;
        bool allow = false;
        // The lambda records each password name it is asked for and answers with allow, which is
        // flipped between the two calls.
        commands.askNamedPassword = [&](const QString &name) {
            asked << name;
            return allow;
        };
        commands.openReportDesign = [&](const QString &sql) { opened = sql; };
        QVERIFY(!commands.SendSqlToReportDesign(id));
        QCOMPARE(asked, QStringList{QStringLiteral("Rapor Tasarıma Giriş Şifresi")});
        QVERIFY(opened.isEmpty());
        allow = true;
        QVERIFY(commands.SendSqlToReportDesign(id));
        // The statement comes back exactly as it ran, quotes and quoted names included.
        QCOMPARE(opened, statement);

        // A SIL row holds no statement, so the command returns false and opens nothing.
        const qint64 other = addLogLine(
            sdm, QStringLiteral("SIL"), QStringLiteral("DOVIZ"), {QStringLiteral("KODU=USD")});
        opened.clear();
        QVERIFY(!commands.SendSqlToReportDesign(other));
        QVERIFY(opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLogCommands)
#include "tst_LogCommands.moc"
