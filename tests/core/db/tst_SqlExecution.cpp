// The SQL helpers of the system data module: which texts are queries, what each helper does
// with an error, time-outs, lost connections, transactions, and the clause and literal builders.

#include "TestStation.h"

#include "IniFile.h"
#include "SqlText.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using Kind = UserInteraction::MessageKind;

namespace {

// Keeps the texts of the scripted messages of one kind, in the order they were shown.
QStringList textsOf(const ScriptedUserInteraction &ui, Kind kind)
{
    QStringList out;
    for (const auto &m : ui.messages)
        if (m.first == kind)
            out << m.second;
    return out;
}

// Counts the keys across every section of the error log; returns -1 when the file cannot be
// loaded, which callers clamp to 0 with qMax.
int errorLogEntries(const TestStation &st)
{
    IniFile ini(st.path(QStringLiteral("Errors/ErrorLog.Txt")));
    if (!ini.load())
        return -1;
    int n = 0;
    for (const QString &section : ini.sections())
        n += int(ini.keys(section).size());
    return n;
}

} // namespace

class TestSqlExecution : public QObject
{
    Q_OBJECT

private slots:
    // Only text whose upper-case SELECT comes after at most two blanks is run as a query; with
    // three blanks or a lower-case select, the text is run as a command and yields no rows.
    void queryOrCommand_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("query");
        TestStation::forEachBackend([](const char *b) {
            auto row = [b](const char *name, const char *sql, bool query) {
                QTest::addRow("%s/%s", b, name)
                    << QString::fromLatin1(b) << QString::fromLatin1(sql) << query;
            };
            row("plain", "SELECT KODU FROM DOVIZ", true);
            row("two blanks", "  SELECT KODU FROM DOVIZ", true);
            row("three blanks", "   SELECT KODU FROM DOVIZ", false);
            row("lower case", "select KODU from DOVIZ", false);
        });
    }
    void queryOrCommand()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, sql);
        QFETCH(bool, query);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // Drops the messages left from start-up, so only this test's messages are counted.
        st.ui.clear();
        // An earlier result must not show through a command.
        QVERIFY(sdm.RunSql(QStringLiteral("SELECT KODU FROM DOVIZ")));
        QVERIFY(sdm.RunSql(sql));
        // The query reads TL, the only currency code in the seeded DOVIZ table.
        QCOMPARE(sdm.q().next(), query);
        if (query)
            QCOMPARE(sdm.q().value(0).toString(), QStringLiteral("TL"));
        QVERIFY(st.ui.messages.isEmpty());
        // Only commands show the wait cursor, and it is always taken back.
        QCOMPARE(st.ui.busyDepth, 0);
    }

    // Which helper reports an error how.
    void errorPaths_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("helper");
        QTest::addColumn<bool>("command");
        QTest::addColumn<int>("errors");      // error boxes
        QTest::addColumn<int>("infos");       // information boxes
        QTest::addColumn<bool>("status");     // status bar notice
        QTest::addColumn<bool>("handedBack"); // error text returned to the caller
        TestStation::forEachBackend([](const char *b) {
            auto row = [b](const char *helper,
                           bool command,
                           int errors,
                           int infos,
                           bool status,
                           bool handedBack) {
                QTest::addRow("%s/%s/%s", b, helper, command ? "command" : "query")
                    << QString::fromLatin1(b) << QString::fromLatin1(helper) << command << errors
                    << infos << status << handedBack;
            };
            // A failed query through RunSql or RunSqlL shows two error boxes, but a failed command
            // shows one; RunSqlQuiet shows no box and sets a status notice only for a command;
            // RunSql2 hands the text back and adds an info box for a query; RunSql6 only hands the
            // text back; SqlNumber shows an info box.
            row("RunSql", false, 2, 0, false, false);
            row("RunSql", true, 1, 0, false, false);
            row("RunSqlL", false, 2, 0, false, false);
            row("RunSqlL", true, 1, 0, false, false);
            row("RunSqlQuiet", false, 0, 0, false, false);
            row("RunSqlQuiet", true, 0, 0, true, false);
            row("RunSql2", false, 0, 1, false, true);
            row("RunSql2", true, 0, 0, false, true);
            row("RunSql6", true, 0, 0, false, true);
            row("SqlExists", false, 1, 0, false, false);
            row("SqlExistsQuiet", false, 0, 0, true, false);
            row("SqlLookup", false, 1, 0, false, false);
            row("SqlNumber", false, 0, 1, false, false);
        });
    }
    void errorPaths()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, helper);
        QFETCH(bool, command);
        QFETCH(int, errors);
        QFETCH(int, infos);
        QFETCH(bool, status);
        QFETCH(bool, handedBack);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // The command names a missing table, and the query names a missing column of an existing
        // table.
        const QString sql = command ? QStringLiteral("UPDATE NOSUCHTABLE SET A=1")
                                    : QStringLiteral("SELECT NOSUCHCOLUMN FROM DOVIZ");
        QString error;
        // result starts true, so a helper name matched by no branch fails the QVERIFY below.
        bool result = true;
        if (helper == QLatin1String("RunSql"))
            result = sdm.RunSql(sql);
        else if (helper == QLatin1String("RunSqlL"))
            result = sdm.RunSqlL(sql);
        else if (helper == QLatin1String("RunSqlQuiet"))
            result = sdm.RunSqlQuiet(sql);
        else if (helper == QLatin1String("RunSql2"))
            result = sdm.RunSql2(sql, &error);
        else if (helper == QLatin1String("RunSql6"))
            result = sdm.RunSql6(sql, &error);
        else if (helper == QLatin1String("SqlExists"))
            result = sdm.SqlExists(sql);
        else if (helper == QLatin1String("SqlExistsQuiet"))
            result = sdm.SqlExistsQuiet(sql);
        else if (helper == QLatin1String("SqlLookup"))
            result = !sdm.SqlLookup(sql).isEmpty();
        else if (helper == QLatin1String("SqlNumber"))
            result = sdm.SqlNumber(sql) != 0.0;
        // SqlLookup's failure shows as an empty text and SqlNumber's as 0.
        QVERIFY(!result);
        const QStringList errorTexts = textsOf(st.ui, Kind::Error);
        QCOMPARE(errorTexts.size(), errors);
        QCOMPARE(textsOf(st.ui, Kind::Info).size(), infos);
        // status[0] is the first status bar slot.
        QCOMPARE(!st.ui.status[0].isEmpty(), status);
        QCOMPARE(!error.isEmpty(), handedBack);
        // What is reported is also kept in the error log.
        QCOMPARE(qMax(0, errorLogEntries(st)), errors);
        // Error boxes, not info boxes or status notices, are written to the log. In the two-box
        // case, the first box is "Query Calismadi : " followed by exactly the second box's text.
        if (helper.startsWith(QLatin1String("RunSql")) && errors == 2) {
            QVERIFY(errorTexts.at(0).startsWith(QLatin1String("Query Calismadi : ")));
            QCOMPARE(QStringLiteral("Query Calismadi : ") + errorTexts.at(1), errorTexts.at(0));
        }
        // A single box for a failed command ends with a blank and the SQL text.
        if (errors == 1 && command)
            QVERIFY(errorTexts.at(0).endsWith(u' ' + sql));
        // SqlLookup's box starts with its own prefix, then the SQL and a blank.
        if (helper == QLatin1String("SqlLookup"))
            QVERIFY(errorTexts.at(0).startsWith(QStringLiteral("SQLLookup: ") + sql + u' '));
        if (infos == 1 && helper == QLatin1String("RunSql2"))
            QVERIFY(
                textsOf(st.ui, Kind::Info).at(0).startsWith(QLatin1String("Query Calismadi : ")));
    }

    void errorSettingsChooseShowAndKeep_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("keep");
        TestStation::forEachBackend([](const char *b) {
            QTest::addRow("%s/both", b) << QString::fromLatin1(b) << "1"
                                        << "1";
            QTest::addRow("%s/keep only", b) << QString::fromLatin1(b) << "0"
                                             << "1";
            QTest::addRow("%s/show only", b) << QString::fromLatin1(b) << "1"
                                             << "0";
        });
    }
    // The first setting decides whether ReportError shows a box, and the second decides whether it
    // writes to the error log; the two work independently.
    void errorSettingsChooseShowAndKeep()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, show);
        QFETCH(QString, keep);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // Removes the log so the count starts at 0, since errorLogEntries returns -1 for a missing
        // file.
        QFile::remove(st.path(QStringLiteral("Errors/ErrorLog.Txt")));
        sdm.WriteSetting(
            QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"), show);
        sdm.WriteSetting(
            QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"), keep);
        st.ui.clear();
        sdm.ReportError(QStringLiteral("Deneme hatası"));
        QCOMPARE(textsOf(st.ui, Kind::Error).size(), show == QLatin1String("1") ? 1 : 0);
        QCOMPARE(qMax(0, errorLogEntries(st)), keep == QLatin1String("1") ? 1 : 0);
    }

    // Literals only double their quotes: a server database set to the old backslash escapes
    // must still store a backslash and a quote as they are.
    void quotingHoldsWhateverTheServerEscapes_data() { TestStation::addBackendRows(); }
    void quotingHoldsWhateverTheServerEscapes()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        const ConnectionParams params = st.params();
        // On the server backend, a separate owner connection sets the database default to
        // backslash escapes, and the check below proves that db.open switches its own session back
        // to standard strings.
        if (params.kind == SqlDialect::Kind::Server) {
            auto owner = st.openDirect();
            const QString name
                = owner->scalar(QStringLiteral("SELECT current_database()")).toString();
            QVERIFY(owner->exec(QStringLiteral("ALTER DATABASE \"") + name
                                + QStringLiteral("\" SET standard_conforming_strings=off")));
        }
        TVelmoraDB db;
        QString error;
        QVERIFY2(db.open(params, &error), qPrintable(error));
        if (db.kind() == SqlDialect::Kind::Server)
            QCOMPARE(db.scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(),
                     QStringLiteral("on"));
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE QUOTES (V VARCHAR(60))")));
        // Backslashes, a backslash before a quote, a statement-shaped value and literal
        // backslash-n must each come back unchanged, both when stored and when matched in a WHERE
        // clause.
        const QStringList values{QStringLiteral("C:\\Velmora\\DB\\"),
                                 QStringLiteral("a\\'b"),
                                 QStringLiteral("\\'); DELETE FROM QUOTES; --"),
                                 QStringLiteral("\\n\\t")};
        for (const QString &v : values)
            QVERIFY2(
                db.exec(QStringLiteral("INSERT INTO QUOTES (V) VALUES (") + QuotedSql(v) + u')',
                        &error),
                qPrintable(error));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM QUOTES")).toInt(),
                 int(values.size()));
        for (const QString &v : values)
            QCOMPARE(db.scalar(QStringLiteral("SELECT V FROM QUOTES WHERE V=") + QuotedSql(v))
                         .toString(),
                     v);
    }

    void existenceLeavesTheRowsToRead_data() { TestStation::addBackendRows(); }
    void existenceLeavesTheRowsToRead()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')")));
        // SqlExists leaves its result on qRapor before the first row, so the caller's next() reads
        // the matching row.
        QVERIFY(sdm.SqlExists(QStringLiteral("SELECT KODU,ADI FROM DOVIZ WHERE KODU='USD'")));
        QVERIFY(sdm.qRapor().next());
        QCOMPARE(sdm.qRapor().value(1).toString(), QStringLiteral("DOLAR"));
        QVERIFY(!sdm.SqlExists2(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU='YOK'")));
        // Each helper has its own work query.
        QVERIFY(sdm.SqlExists3(QStringLiteral("SELECT KODU FROM DOVIZ ORDER BY KODU")));
        // After SqlExists2 and SqlExists3, qRapor is still active, so those two calls did not
        // reset it.
        QVERIFY(sdm.qRapor().isActive());

        // OpenSql hands the caller a query of its own; when the query fails, it still returns a
        // non-null query, which is inactive.
        auto own = sdm.OpenSql(QStringLiteral("SELECT COUNT(*) FROM DOVIZ"));
        QVERIFY(own->next());
        QCOMPARE(own->value(0).toInt(), 2);
        auto failed = sdm.OpenSql(QStringLiteral("SELECT * FROM NOSUCHTABLE"));
        QVERIFY(failed && !failed->isActive());

        QCOMPARE(sdm.SqlLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='USD'")),
                 QStringLiteral("DOLAR"));
        QCOMPARE(sdm.SqlLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='YOK'")),
                 QString());
        QCOMPARE(sdm.SqlNumber(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), 2.0);
        // MAX over no rows is null, which SqlNumber reads as 0.
        QCOMPARE(sdm.SqlNumber(QStringLiteral("SELECT MAX(KUR1) FROM DOVIZISL")), 0.0);
        // CountRows takes the whole WHERE text after the table name; on failure it returns -1 and
        // shows an error box that starts with the text checked below.
        QCOMPARE(sdm.CountRows(QStringLiteral("DOVIZ"), QStringLiteral("WHERE KODU<>'TL'")), 1);
        QCOMPARE(sdm.CountRows(QStringLiteral("NOSUCHTABLE"), QString()), -1);
        QVERIFY(textsOf(st.ui, Kind::Error)
                    .constLast()
                    .startsWith(QStringLiteral("Kayıt sayısı hesaplanamadı. ")));
    }

    // On PostgreSQL a failed statement aborts the transaction around it; the helpers that
    // swallow their errors must leave the caller's transaction usable.
    void swallowedErrorsKeepTheTransaction_data() { TestStation::addBackendRows(); }
    void swallowedErrorsKeepTheTransaction()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        st.ui.clear();
        // Inside one transaction, a quiet failure, a failed existence check, a failed number and a
        // duplicate USD insert are each followed by more work, and the commit must still keep the
        // first USD row and EUR.
        QVERIFY(sdm.DB.transaction());
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')")));
        QVERIFY(!sdm.RunSqlQuiet(QStringLiteral("INSERT INTO NOSUCHTABLE VALUES (1)")));
        QVERIFY(!sdm.SqlExists(QStringLiteral("SELECT NOSUCHCOLUMN FROM DOVIZ")));
        QCOMPARE(sdm.SqlNumber(QStringLiteral("SELECT NOSUCHCOLUMN FROM DOVIZ")), 0.0);
        QVERIFY(
            !sdm.RunSql(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','TEKRAR')")));
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EUR','EURO')")));
        QVERIFY2(sdm.DB.commit(), qPrintable(sdm.DB.database().lastError().text()));
        // The result is read through a separate connection, so only committed rows are counted.
        auto db = st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU IN "
                                           "('USD','EUR')"))
                     .toInt(),
                 2);
        QCOMPARE(db->scalar(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='USD'")).toString(),
                 QStringLiteral("DOLAR"));
    }

    // The savepoint around a statement allowed to fail is plumbing: the statement hook (the
    // SQL echo and the SQL log) sees the program's own statements only.
    void savepointsStayOutOfTheStatementLog_data() { TestStation::addBackendRows(); }
    void savepointsStayOutOfTheStatementLog()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QStringList seen;
        // The hook records every statement the connection runs, so any savepoint statement around
        // the failures would show up in seen.
        sdm.DB.setWillExecute([&seen](const QString &sql) { seen << sql; });
        const QString failing = QStringLiteral("INSERT INTO NOSUCHTABLE VALUES (1)");
        const QString count = QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU='XYZ'");
        QVERIFY(sdm.DB.transaction());
        QVERIFY(!sdm.RunSqlQuiet(failing));
        QCOMPARE(sdm.SqlNumber(count), 0.0);
        sdm.DB.rollback();
        QCOMPARE(seen, (QStringList{QStringLiteral("BEGIN"), failing, count}));
    }

    void timeOutStopsALongStatement_data() { TestStation::addBackendRows(); }
    void timeOutStopsALongStatement()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // With the time-out setting at 1, a recursive count to 500,000,000 must fail as a query,
        // and must do so within 20 seconds.
        sdm.WriteSetting(
            QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("1"));
        st.ui.clear();
        const QString slow = QStringLiteral(
            "SELECT COUNT(*) AS N FROM (WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N+1 "
            "FROM C WHERE N<500000000) SELECT N FROM C) X");
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!sdm.RunSql(slow));
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        // On failure, all message texts are joined into the failure report.
        QVERIFY2(textsOf(st.ui, Kind::Error).value(0).startsWith(QLatin1String("Query Calismadi")),
                 qPrintable(st.ui.messageTexts().join(u'|')));
        // The connection is fine afterwards, and a quick statement is not cut short.
        QVERIFY(sdm.RunSql(QStringLiteral("SELECT KODU FROM DOVIZ")));
        QVERIFY(sdm.q().next());
    }

    // Runs only against PostgreSQL, and is skipped when VELMORA_TEST_PG is not set.
    void lostConnectionIsOpenedAgain()
    {
        if (!TestStation::postgresAvailable())
            QSKIP("VELMORA_TEST_PG is not set");
        TestStation st(TestStation::Backend::Postgres);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        st.ui.clear();
        auto admin = st.openDirect();
        // others matches every backend on this database except the admin connection, which
        // includes the data module's connection; after ending them, the test polls up to 50 times
        // at 50 ms until none remain.
        const QString others
            = QStringLiteral("FROM pg_stat_activity WHERE datname=current_database() "
                             "AND pid<>pg_backend_pid()");
        QVERIFY(
            admin->query(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others).isActive());
        for (int i = 0;
             i < 50 && admin->scalar(QStringLiteral("SELECT COUNT(*) ") + others).toInt() > 0;
             ++i)
            QThread::msleep(50);

        // The first statement after the loss fails and is reported once, and not as a failed
        // query; the next RunSql reopens the connection and reads TL.
        QVERIFY(!sdm.RunSql(QStringLiteral("SELECT KODU FROM DOVIZ")));
        // A lost connection is reported once, not as a failed query.
        const QStringList errors = textsOf(st.ui, Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!errors.at(0).startsWith(QLatin1String("Query Calismadi")));
        QVERIFY(sdm.RunSql(QStringLiteral("SELECT KODU FROM DOVIZ")));
        QVERIFY(sdm.q().next());
        QCOMPARE(sdm.q().value(0).toString(), QStringLiteral("TL"));
    }

    void dateLiteralsMatchStoredDates_data() { TestStation::addBackendRows(); }
    void dateLiteralsMatchStoredDates()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        const QDate day(2026, 2, 28);
        const QTime time(21, 5, 9);
        const SqlDialect &dialect = sdm.DB.dialect();
        // Rows are stored through the dialect's dateValue and timeValue as bound parameters, and
        // the literals built below must match them in equality, range and time comparisons.
        QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1) VALUES (?,?,?)"),
                            {dialect.dateValue(day), QStringLiteral("USD"), 30.5}));
        QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO ERISIM (USERID,TARIH,SAAT) VALUES (?,?,?)"),
                            {1, dialect.dateValue(day), dialect.timeValue(time)}));
        // SetProgramDate also writes PTARIH, which the PTARIH check and ProgramDateLiteral rely
        // on.
        QVERIFY(sdm.SetProgramDate(day));
        const QString lit = sdm.SqlDateLiteral(day);
        QVERIFY(sdm.SqlExists(QStringLiteral("SELECT KODU FROM DOVIZISL WHERE TARIH=") + lit));
        QVERIFY(!sdm.SqlExists(QStringLiteral("SELECT KODU FROM DOVIZISL WHERE TARIH=")
                               + sdm.SqlDateLiteral(day.addDays(1))));
        QVERIFY(sdm.SqlExists(QStringLiteral("SELECT KODU FROM DOVIZISL WHERE TARIH>")
                              + sdm.SqlDateLiteral(day.addDays(-1)) + QStringLiteral(" AND TARIH<")
                              + sdm.SqlDateLiteral(QDate(2026, 3, 1))));
        QVERIFY(sdm.SqlExists(QStringLiteral("SELECT TARIH FROM PTARIH WHERE TARIH=") + lit));
        QVERIFY(sdm.SqlExists(QStringLiteral("SELECT USERID FROM ERISIM WHERE SAAT=")
                              + sdm.SqlTimeLiteral(time)));
        QVERIFY(sdm.SqlExists(QStringLiteral("SELECT KODU FROM DOVIZISL WHERE TARIH=")
                              + sdm.ProgramDateLiteral()));
        // The literal of today by the server's clock is a valid date literal of the database.
        QVERIFY(sdm.SqlExists(QStringLiteral("SELECT KODU FROM DOVIZ WHERE ")
                              + sdm.ServerDateLiteral() + QStringLiteral(">") + lit));
    }

    // Codes may come framed in commas or bare, empty pieces are skipped, and quotes are doubled;
    // with no codes, the result is " 1=1 ", so it can always follow WHERE.
    void branchCodeClause_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("clause");
        QTest::newRow("framed list")
            << ",A,B,"
            << " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) ";
        QTest::newRow("bare list")
            << "A,B"
            << " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) ";
        QTest::newRow("empty") << ""
                               << " 1=1 ";
        QTest::newRow("commas only") << ",,"
                                     << " 1=1 ";
        QTest::newRow("quote") << ",O'K,"
                               << " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN "
                                  "('O''K') )) ";
    }
    void branchCodeClause()
    {
        QFETCH(QString, codes);
        QFETCH(QString, clause);
        QCOMPARE(TFSDM::BranchCodeClause(codes), clause);
    }

    void clausesSelectTheRightRows_data() { TestStation::addBackendRows(); }
    void clausesSelectTheRightRows()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        for (const char *row : {"(1,'A')", "(2,'B')", "(3,'C')"})
            QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU) VALUES ")
                               + QString::fromLatin1(row)));
        auto count = [&](const QString &table, const QString &where) {
            return sdm.CountRows(table, QStringLiteral("WHERE ") + where);
        };
        // Branches A, B and C exist: ",A,B," counts 2 of them, and an empty list counts all 3.
        QCOMPARE(count(QStringLiteral("SUBELER"), TFSDM::BranchCodeClause(QStringLiteral(",A,B,"))),
                 2);
        QCOMPARE(count(QStringLiteral("SUBELER"), TFSDM::BranchCodeClause(QString())), 3);

        // Comma-framed lists in USER.SKODU: a named code or an empty value matches.
        const QStringList users = {QStringLiteral("('U1',',A,B,')"),
                                   QStringLiteral("('U2',',C,')"),
                                   QStringLiteral("('U3',NULL)"),
                                   QStringLiteral("('U4','')"),
                                   QStringLiteral("('U5',',AB,')")};
        for (const QString &u : users)
            QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO \"user\" (KODU,SKODU) VALUES ") + u));
        // CodeListClause matches a user whose SKODU list holds any given code, ignoring case ("c"
        // finds U2), and also users with a NULL or empty SKODU; codes match whole, so "A" does not
        // find ",AB,", and "B,X" finds U1, U3 and U4.
        auto matching = [&](const QString &codes) {
            auto q = sdm.OpenSql(QStringLiteral("SELECT KODU FROM \"user\" WHERE ")
                                 + sdm.CodeListClause(codes, QStringLiteral("SKODU"))
                                 + QStringLiteral(" ORDER BY KODU"));
            QStringList out;
            while (q->next())
                out << q->value(0).toString();
            return out.join(u',');
        };
        QCOMPARE(matching(QStringLiteral("B,X")), QStringLiteral("U1,U3,U4"));
        QCOMPARE(matching(QStringLiteral("c")), QStringLiteral("U2,U3,U4"));
        QCOMPARE(matching(QStringLiteral("A")), QStringLiteral("U1,U3,U4"));
        // With no codes, the clause is empty.
        QCOMPARE(sdm.CodeListClause(QString(), QStringLiteral("SKODU")), QString());
    }

    void sumsAndBalances_data() { TestStation::addBackendRows(); }
    void sumsAndBalances()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // Row A holds KUR1 1000 and KUR2 2.5, and row B holds 5 and 0; SumQuery subtracts the sum
        // of the last field from the sum of the first: 1005 - 2.5 = 1002.5.
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2) VALUES (")
                           + sdm.SqlDateLiteral(QDate(2026, 1, 1))
                           + QStringLiteral(",'A',1000,2.5)")));
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2) VALUES (")
                           + sdm.SqlDateLiteral(QDate(2026, 1, 2)) + QStringLiteral(",'B',5,0)")));
        QCOMPARE(sdm.SumQuery(QStringLiteral("DOVIZISL"),
                              QStringLiteral("KUR1"),
                              QString(),
                              QStringLiteral("KUR2")),
                 1002.5);
        // BalanceText writes the size of the difference with dot thousands and comma decimals,
        // adding "(B)" when the first sum is larger and "(A)" when the second is larger; with no
        // rows, it gives "0,00 " with a trailing blank.
        QCOMPARE(sdm.BalanceText(QStringLiteral("DOVIZISL"),
                                 QStringLiteral("KUR1"),
                                 QString(),
                                 QStringLiteral("KUR2")),
                 QStringLiteral("1.002,50 (B)"));
        QCOMPARE(sdm.BalanceText(QStringLiteral("DOVIZISL"),
                                 QStringLiteral("KUR2"),
                                 QString(),
                                 QStringLiteral("KUR1")),
                 QStringLiteral("1.002,50 (A)"));
        QCOMPARE(sdm.BalanceText(QStringLiteral("DOVIZISL"),
                                 QStringLiteral("KUR1"),
                                 QStringLiteral("WHERE KODU='YOK'"),
                                 QStringLiteral("KUR2")),
                 QStringLiteral("0,00 "));

        QVERIFY(sdm.RunSql(QStringLiteral("SELECT KODU,KUR1,KUR2 FROM DOVIZISL ORDER BY KODU")));
        QSqlQuery &q = sdm.q();
        QVERIFY(q.next());
        // SumField adds the columns over every row of the query, then puts the reader back on the
        // row it was on.
        QCOMPARE(sdm.SumField(q, QStringLiteral("KUR1"), QStringLiteral("KUR2")), 1002.5);
        // The reader is where it was.
        QCOMPARE(q.value(0).toString(), QStringLiteral("A"));
        // The debit is 1000 + 5 = 1005, the credit is 2.5, and the balance is their difference,
        // 1002.5.
        QCOMPARE(sdm.DebitCreditText(q, QStringLiteral("KUR1"), QStringLiteral("KUR2")),
                 QStringLiteral("Borç :1.005,00 TL  Alacak :2,50 TL  Bakiye :1.002,50 TL"));
        // While deletingDetails is set, SumField returns 0.
        sdm.deletingDetails = true;
        QCOMPARE(sdm.SumField(q, QStringLiteral("KUR1")), 0.0);
    }

    void sqlTraceKeepsCommandsWithoutSecrets_data() { TestStation::addBackendRows(); }
    void sqlTraceKeepsCommandsWithoutSecrets()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.SetProgramDate(QDate(2026, 12, 13)));
        sdm.currentUser = QStringLiteral("ADMIN");
        // With sqlTrace on, statements are written to a daily file under Actions, named from the
        // program date, 13.12.2026.
        sdm.sqlTrace = true;
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO \"user\" (KODU,SIFRESI) VALUES "
                                          "('U1','gizli-parola')")));
        QVERIFY(sdm.RunSql(QStringLiteral("SELECT KODU FROM \"user\"")));
        IniFile trace(st.path(QStringLiteral("Actions/SQL13.12.2026")));
        QVERIFY(trace.exists());
        QVERIFY(trace.load());
        const QStringList keys = trace.keys(QStringLiteral("Liste"));
        // Only the INSERT is traced, not the SELECT.
        QCOMPARE(keys.size(), 1); // commands only
        // The entry's time stamp is not the program date: entries are keyed 14.12.2026 12:00:00
        // while the file is named for the 13th.
        QVERIFY(keys.at(0).startsWith(QStringLiteral("14.12.2026 12:00:00 (")));
        const QString value = trace.value(QStringLiteral("Liste"), keys.at(0));
        QVERIFY(value.startsWith(QLatin1String("Program : "))); // INI values are read trimmed
        QVERIFY(value.contains(QStringLiteral(" Kullanıcı : ADMIN \"INSERT INTO")));
        // The password value is written as '***', and no part of it appears in the trace.
        QVERIFY(value.contains(QStringLiteral("'***'")));
        QVERIFY(!value.contains(QStringLiteral("gizli")));
    }
};

QTEST_GUILESS_MAIN(TestSqlExecution)
#include "tst_SqlExecution.moc"
