/*
 * Checks POS operations against GARSONGRUPYETKI for the session's waiter group and, when the group
 * lacks a right, lets another waiter authorise the step. OperationAllowed looks up the group's row
 * and enters missing operations as allowed. On a refusal it calls CashierOverride, which prompts
 * through overridePrompt or a password box. Each entry goes to AcceptOverride, which finds the
 * waiter by his code, checks his group's right and writes the activity-log line.
 */
#include "PosRights.h"

#include "ActivityLog.h"
#include "SessionValues.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "UserMessages.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

PosRights::PosRights(TVelmoraDB &db,
                     SqlExecution &sqlExec,
                     SettingsStore &settings,
                     ActivityLog &activityLog,
                     UserMessages &messages,
                     const SessionValues &session)
    : m_db(db)
    , m_sqlExec(sqlExec)
    , m_settings(settings)
    , m_activityLog(activityLog)
    , m_messages(messages)
    , m_session(session)
{}

bool PosRights::OperationAllowed(const QString &operation)
{
    // The group id is written after a literal 0, e.g. group 3 gives GGRUPID=03, which reads as the
    // number 3.
    const QString group = QString::number(m_session.waiterGroupId);
    const QString where = QStringLiteral(" WHERE ISLEMADI=") + QuotedSql(operation)
                          + QStringLiteral(" AND GGRUPID=0") + group;
    if (m_sqlExec.SqlExists(QStringLiteral("SELECT * FROM GARSONGRUPYETKI") + where)) {
        // The found row is read from the QRapor work query; a YETKIVAR of 0 sends the step to the
        // override prompt.
        QSqlQuery &row = m_sqlExec.work(WorkSet::QRapor);
        if (row.first() && row.value(QStringLiteral("YETKIVAR")).toInt() != 0)
            return true;
        return CashierOverride(operation);
    }
    // Unknown operations are entered as allowed; an administrator revokes them afterwards.
    m_sqlExec.RunSql(
        QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) VALUES (0") + group
        + u',' + QuotedSql(operation) + QStringLiteral(",1)"));
    return true;
}

bool PosRights::AcceptOverride(const QString &operation, const QString &entry)
{
    // An empty entry is refused before any query runs.
    if (entry.isEmpty())
        return false;
    WaiterSecret secrets(m_db, m_settings);
    const QString match = secrets.matchClause(entry);
    // If several waiters match the entry, the group with the highest id is the one checked, and
    // its YETKIVAR must be above 0.
    if (!m_sqlExec.SqlExistsQuiet(
            QStringLiteral("SELECT * FROM GARSONGRUPYETKI WHERE YETKIVAR>0 AND ISLEMADI=")
            + QuotedSql(operation)
            + QStringLiteral(" AND GGRUPID=(SELECT MAX(GGRUPID) FROM GARSON WHERE ") + match
            + u')'))
        return false;
    const QString authoriser
        = m_sqlExec.SqlLookup(QStringLiteral("SELECT GADI FROM GARSON WHERE ") + match);
    secrets.protectClearValue(entry);
    // Without a currentCheckId callback the log line names check 0; the log text is cut to 100
    // characters.
    const qint64 check = currentCheckId ? currentCheckId() : 0;
    m_activityLog.WriteActivityLog(QStringLiteral("ADISYON"),
                                   QString::number(check),
                                   QStringLiteral("KASIYERSIFRE"),
                                   (operation + u' ' + m_session.waiterName
                                    + QStringLiteral(" İçin ") + authoriser
                                    + QStringLiteral(" Şifresini Kullandı"))
                                       .left(100));
    return true;
}

bool PosRights::CashierOverride(const QString &operation)
{
    const auto accept
        = [this, &operation](const QString &entry) { return AcceptOverride(operation, entry); };
    if (overridePrompt)
        return overridePrompt(operation, accept);
    // A refused entry asks again; only a cancel leaves the loop, with false.
    for (;;) {
        QString entry;
        if (!m_messages.ui().inputPassword(
                m_messages.Translate(QStringLiteral("Kasiyer Şifre")),
                m_messages.Translate(QStringLiteral("Yetkiniz Yok Devam Şifresini Giriniz ..."))
                    + u'\n' + operation,
                &entry))
            return false;
        if (accept(entry))
            return true;
    }
}
