/*
 * Writes rows of table LOG through execTolerant, so a failed line is shown as an error and the
 * caller goes on. WriteActivityLog records an event named by the caller. DBWillExecute is called
 * before each statement: it can echo the statement to the status bar, log it, or do both. Text is
 * passed through SecretMask before it is shown or stored. The m_writing flag, set only while
 * DBWillExecute inserts its own line, stops that insert from being handled again.
 */
#include "ActivityLog.h"

#include "Clock.h"
#include "RegionalFormat.h"
#include "SecretMask.h"
#include "SessionValues.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "TVelmoraDB.h"
#include "UserMessages.h"

ActivityLog::ActivityLog(TVelmoraDB &db,
                         SqlExecution &sqlExec,
                         UserMessages &messages,
                         const RegionalFormat &regional,
                         const Clock &clock,
                         const SessionValues &session)
    : m_db(db)
    , m_sqlExec(sqlExec)
    , m_messages(messages)
    , m_regional(regional)
    , m_clock(clock)
    , m_session(session)
{}

bool ActivityLog::WriteActivityLog(const QString &table,
                                   const QString &recordNo,
                                   const QString &operation,
                                   const QString &change)
{
    // Masked first, then quotes stripped, so the stored change has no quote characters.
    QString text = SecretMask::maskText(change);
    text.remove(u'\'');
    text.remove(u'"');
    // At most 15 characters, matching the left(15) below. For example "SUPERVISOR" at station
    // "KASA-ONE-2" gives "SUPER(KASA-ONE)".
    const QString user
        = m_session.currentUser.left(5) + u'(' + m_session.stationName.left(8) + u')';
    const QDateTime now = m_clock.now();
    // Texts are cut to their columns, so a long name cannot make the line fail.
    const QString sql = QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"table\",\"user\",ISLEM,"
                                       "KAYITNO,DEGISIKLIK) VALUES  (")
                        + m_db.dialect().dateLiteral(now.date()) + u','
                        + QuotedSql(m_regional.formatTime(now.time())) + u','
                        + QuotedSql(table.left(50)) + u',' + QuotedSql(user.left(15)) + u','
                        + QuotedSql(operation.left(25)) + u',' + QuotedSql(recordNo.left(25)) + u','
                        + QuotedSql(text.left(100)) + u')';
    QString error;
    const bool ok = m_sqlExec.execTolerant(sql, &error);
    if (!ok)
        m_messages.ShowError(SecretMask::maskText(error));
    return ok;
}

void ActivityLog::DBWillExecute(const QString &sql)
{
    // The log's own line is not echoed or logged again.
    if (m_writing)
        return;
    const bool echo = m_session.userLevel > 5;
    // The plain, case-sensitive substring test skips any statement containing "LOG". This also
    // keeps the LOG inserts themselves out of the log.
    const bool toLog = m_session.sqlToLog && !sql.contains(QLatin1String("LOG"));
    if (!echo && !toLog)
        return;
    const QString masked = SecretMask::maskSql(sql);
    const QDateTime now = m_clock.now();
    const QString time = m_regional.formatTime(now.time());
    if (echo)
        m_messages.ShowStatus(time + QStringLiteral(" : ") + masked, 0);
    if (!toLog)
        return;
    // The statement is kept as it was sent (secrets masked), so it can be run again from the
    // log: its own quotes are safe inside the quoted value.
    const QString insert = QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"user\",ISLEM,\"table\","
                                          "KAYITNO,DEGISIKLIK,ICERIK1) VALUES (")
                           + m_db.dialect().dateLiteral(now.date()) + u',' + QuotedSql(time) + u','
                           + QuotedSql(m_session.auditUser.left(15)) + u','
                           + QuotedSql(QStringLiteral("SQL")) + u','
                           + QuotedSql(QStringLiteral("EXECUTE")) + QStringLiteral(",NULL,")
                           + QuotedSql(masked.left(100)) + u',' + QuotedSql(masked) + u')';
    QString error;
    // The insert runs on the same connection; if it comes back into this method, the flag returns
    // at once instead of logging the log line.
    m_writing = true;
    const bool ok = m_sqlExec.execTolerant(insert, &error);
    m_writing = false;
    // The error shows the insert itself, so the statement can be seen even though it was not
    // stored.
    if (!ok)
        m_messages.ShowError(QStringLiteral("SQL Loga Kaydedilemedi; ") + insert + u'\r'
                             + SecretMask::maskText(error));
}
