#include "CounterTable.h"

#include "Clock.h"
#include "ErrorLog.h"
#include "TVelmoraDB.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// A file database shared by stations grants its write lock to whoever asks at the right
// moment; under heavy use a station can wait past the connection's busy time-out. A statement
// refused that way did nothing and is simply tried again.
constexpr int busyRetries = 8;

bool refusedAsBusy(const TVelmoraDB &db, const QSqlQuery &q)
{
    return db.dialect().isBusyRefusal(q.lastError().nativeErrorCode());
}

// Runs a statement, trying again while the file database is busy. The query is left active
// with its rows, or inactive with the error.
QSqlQuery
runPatiently(TVelmoraDB &db, const QString &sql, const QVariantList &values, QString *error)
{
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q = db.query(sql, values, error);
        if (q.isActive() || attempt >= busyRetries || !refusedAsBusy(db, q))
            return q;
        QThread::msleep(1 + QRandomGenerator::global()->bounded(20));
    }
}

} // namespace

CounterTable::CounterTable(TVelmoraDB &db, ErrorLog &errorLog, const Clock &clock)
    : m_db(db)
    , m_errorLog(errorLog)
    , m_clock(clock)
{}

bool CounterTable::take(TVelmoraDB &db,
                        const QString &name,
                        const QString &startExpression,
                        const QString &nullExpression,
                        qint64 *number,
                        QString *error)
{
    const QString counter = name.left(nameWidth);
    // The row lock of the UPDATE orders the stations; RETURNING hands each its own value.
    const QString increment = QStringLiteral("UPDATE SAYACLAR SET SIRANO = COALESCE(SIRANO,")
                              + nullExpression
                              + QStringLiteral(")+1 WHERE TABLENAME=? RETURNING SIRANO");
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            QSqlQuery q = runPatiently(db, increment, {counter}, error);
            if (!q.isActive())
                return false;
            if (q.next()) {
                *number = q.value(0).toLongLong() - 1;
                while (q.next()) {
                }
                return true;
            }
        }
        if (attempt > 0)
            break;
        // A new counter. Two stations may both get here: one row is made, the other insert
        // does nothing, and both then take their number from the row.
        QSqlQuery insert
            = runPatiently(db,
                           QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) "
                                          "VALUES (?,")
                               + startExpression + QStringLiteral(") ON CONFLICT DO NOTHING"),
                           {counter},
                           error);
        if (!insert.isActive())
            return false;
    }
    if (error)
        *error = QStringLiteral("SAYACLAR: ") + counter;
    return false;
}

qint64 CounterTable::NextCounterValue(const QString &name)
{
    qint64 number = 0;
    QString error;
    if (take(m_db, name, QStringLiteral("1"), QStringLiteral("0"), &number, &error))
        return number;
    m_errorLog.ReportError(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım "
                                          "Yaptırınız.(")
                           + error + u')');
    return QDate(1899, 12, 30).daysTo(m_clock.now().date());
}
