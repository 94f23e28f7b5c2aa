/*
 * startWithGarson is the entry point. Its preparation step starts the station, clears the texts
 * shown, and builds GARSON from dialect DDL plus three rows bound as positional parameters. After
 * that it stamps the audit user on the station. logLines reads the LOG table back in LOGID order,
 * and cell is a direct pass-through to scalar.
 */
#pragma once

// A small waiter table and readers of the activity log, shared by the data set tests.

#include "SchemaModel.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"
#include "TestStation.h"

#include <QSqlQuery>
#include <QtTest>

namespace DataSetFixture {

// Nine columns of integer, text, currency, memo and date kinds, with GARSONID given as the key
// column.
inline TableDef garsonTable()
{
    using namespace Col;
    return TableDef{QStringLiteral("GARSON"),
                    {integer(QStringLiteral("GARSONID"), true),
                     text(QStringLiteral("GKODU"), 10, true),
                     text(QStringLiteral("GADI"), 30),
                     text(QStringLiteral("GSIFRE"), 128),
                     currency(QStringLiteral("TUTAR")),
                     integer(QStringLiteral("CARIID")),
                     integer(QStringLiteral("SUBEID")),
                     memo(QStringLiteral("NOTLAR")),
                     date(QStringLiteral("GTARIH"))},
                    {QStringLiteral("GARSONID")},
                    {}};
}

// The dialect may return several statements for one table. The loop stops at the first failure and
// logs that statement with its error, and statements already run stay applied.
inline bool createTable(TVelmoraDB &db, const TableDef &table)
{
    for (const QString &sql : db.dialect().createTableSql(table)) {
        QString error;
        if (!db.exec(sql, &error)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
            return false;
        }
    }
    return true;
}

// GARSON with three waiters (ids 1 to 3) unless empty is asked for.
inline bool createGarson(TVelmoraDB &db, bool withRows = true)
{
    if (!createTable(db, garsonTable()))
        return false;
    if (!withRows)
        return true;
    const QString sql
        = QStringLiteral("INSERT INTO GARSON (GARSONID,GKODU,GADI,GSIFRE,TUTAR,CARIID,"
                         "SUBEID,NOTLAR,GTARIH) VALUES (?,?,?,?,?,?,?,?,?)");
    // An empty QVariant binds as NULL, leaving CARIID unset for waiters 1 and 3. Waiter 1's note
    // contains single quotes, which reach the database through binding, without any SQL quoting.
    // Dates go through the dialect's dateValue.
    const QVariant noId;
    const QList<QVariantList> rows = {
        {1,
         QStringLiteral("G1"),
         QStringLiteral("Ali"),
         QStringLiteral("sir-h1"),
         10.5,
         noId,
         1,
         QStringLiteral("not 'quoted'"),
         db.dialect().dateValue(QDate(2026, 12, 1))},
        {2,
         QStringLiteral("G2"),
         QStringLiteral("Veli"),
         QStringLiteral("sir-h2"),
         3.0,
         7,
         1,
         QString(),
         db.dialect().dateValue(QDate(2026, 12, 2))},
        {3,
         QStringLiteral("G3"),
         QStringLiteral("Ayşe"),
         QStringLiteral("sir-h3"),
         20.0,
         noId,
         2,
         QString(),
         db.dialect().dateValue(QDate(2026, 12, 3))},
    };
    // Stops at the first row that fails, and rows already inserted remain.
    for (const QVariantList &row : rows) {
        QString error;
        if (!db.exec(sql, row, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
    }
    return true;
}

// A started station (start(), the texts it showed cleared) with GARSON, three waiters in it
// unless withRows is false, and audit lines naming auditUser. The database comes from a template
// that the test program makes once per backend and kind.
inline bool startWithGarson(TestStation &st, const QString &auditUser, bool withRows = true)
{
    // Separate template kinds keep the filled and empty GARSON databases apart.
    const QString kind = withRows ? QStringLiteral("GARSON") : QStringLiteral("GARSON empty");
    if (!st.startPrepared(kind, [withRows](TestStation &s) {
            if (!s.start())
                return false;
            s.ui.clear();
            return createGarson(s.sdm->DB, withRows);
        }))
        return false;
    // The audit user is set outside the preparation step, on each station's SDM.
    st.sdm->auditUser = auditUser;
    return true;
}

struct LogLine
{
    QDate date;
    QString time;
    QString user;
    QString operation;
    QString table;
    QString recordNo;
    QString change;
    QString content;
};

inline QList<LogLine> logLines(TVelmoraDB &db)
{
    QList<LogLine> out;
    // "user" and "table" are quoted as column names. TARIH goes through SqlDialect::toDate, and
    // the other columns come back as strings, with NULL becoming an empty string.
    QSqlQuery q = db.query(QStringLiteral("SELECT TARIH,SAAT,\"user\",ISLEM,\"table\",KAYITNO,"
                                          "DEGISIKLIK,ICERIK1 FROM LOG ORDER BY LOGID"));
    while (q.next())
        out << LogLine{SqlDialect::toDate(q.value(0)),
                       q.value(1).toString(),
                       q.value(2).toString(),
                       q.value(3).toString(),
                       q.value(4).toString(),
                       q.value(5).toString(),
                       q.value(6).toString(),
                       q.value(7).toString()};
    return out;
}

inline QVariant cell(TVelmoraDB &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values);
}

} // namespace DataSetFixture
