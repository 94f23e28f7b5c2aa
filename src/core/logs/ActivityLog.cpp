#include "ActivityLog.h"

#include "SecretMask.h"
#include "SqlText.h"
#include "TFSDM.h"

ActivityLog::ActivityLog(TFSDM &sdm)
    : m_sdm(sdm)
{}

bool ActivityLog::WriteActivityLog(const QString &table,
                                   const QString &recordNo,
                                   const QString &operation,
                                   const QString &change)
{
    QString text = SecretMask::maskText(change);
    text.remove(u'\'');
    text.remove(u'"');
    const QString user = m_sdm.currentUser.left(5) + u'(' + m_sdm.stationName.left(8) + u')';
    const QDateTime now = m_sdm.clock.now();
    // Texts are cut to their columns, so a long name cannot make the line fail.
    const QString sql = QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"table\",\"user\",ISLEM,"
                                       "KAYITNO,DEGISIKLIK) VALUES  (")
                        + m_sdm.SqlDateLiteral(now.date()) + u','
                        + QuotedSql(m_sdm.regional.formatTime(now.time())) + u','
                        + QuotedSql(table.left(50)) + u',' + QuotedSql(user.left(15)) + u','
                        + QuotedSql(operation.left(25)) + u',' + QuotedSql(recordNo.left(25)) + u','
                        + QuotedSql(text.left(100)) + u')';
    QString error;
    const bool ok = m_sdm.sqlExec.execTolerant(sql, &error);
    if (!ok)
        m_sdm.ShowError(SecretMask::maskText(error));
    return ok;
}

void ActivityLog::DBWillExecute(const QString &sql)
{
    // The log's own line is not echoed or logged again.
    if (m_writing)
        return;
    const bool echo = m_sdm.userLevel > 5;
    const bool toLog = m_sdm.sqlToLog && !sql.contains(QLatin1String("LOG"));
    if (!echo && !toLog)
        return;
    const QString masked = SecretMask::maskSql(sql);
    const QDateTime now = m_sdm.clock.now();
    const QString time = m_sdm.regional.formatTime(now.time());
    if (echo)
        m_sdm.ShowStatus(time + QStringLiteral(" : ") + masked, 0);
    if (!toLog)
        return;
    // The statement is kept as it was sent (secrets masked), so it can be run again from the
    // log: its own quotes are safe inside the quoted value.
    const QString insert = QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"user\",ISLEM,\"table\","
                                          "KAYITNO,DEGISIKLIK,ICERIK1) VALUES (")
                           + m_sdm.SqlDateLiteral(now.date()) + u',' + QuotedSql(time) + u','
                           + QuotedSql(m_sdm.auditUser.left(15)) + u','
                           + QuotedSql(QStringLiteral("SQL")) + u','
                           + QuotedSql(QStringLiteral("EXECUTE")) + QStringLiteral(",NULL,")
                           + QuotedSql(masked.left(100)) + u',' + QuotedSql(masked) + u')';
    QString error;
    m_writing = true;
    const bool ok = m_sdm.sqlExec.execTolerant(insert, &error);
    m_writing = false;
    if (!ok)
        m_sdm.ShowError(QStringLiteral("SQL Loga Kaydedilemedi; ") + insert + u'\r'
                        + SecretMask::maskText(error));
}
