/*
 * Matches a typed waiter code against GARSON through WaiterSecret, accepting either the stored
 * keyed hash or a value still kept in clear. A match is then converted to its hash and becomes the
 * session's waiter, unless a station setting holds the table to the waiter already in the session.
 * MessageFor turns a refusal into its translated prompt text.
 */
#include "WaiterCodeCheck.h"

#include "SessionValues.h"
#include "SettingsStore.h"
#include "TVelmoraDB.h"
#include "UserMessages.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

WaiterCodeCheck::WaiterCodeCheck(TVelmoraDB &db,
                                 SettingsStore &settings,
                                 UserMessages &messages,
                                 SessionValues &session)
    : m_db(db)
    , m_settings(settings)
    , m_messages(messages)
    , m_session(session)
{}

WaiterCodeCheck::Result WaiterCodeCheck::Check(const QString &entry)
{
    if (entry.isEmpty())
        return Result::Ignored;
    WaiterSecret secrets(m_db, m_settings);
    // The clause compares both the hashed entry and the entry itself, so rows not yet converted
    // still match; only the first row found is used.
    QSqlQuery q = m_db.query(QStringLiteral("SELECT GKODU,GADI FROM GARSON WHERE ")
                             + secrets.matchClause(entry));
    if (!q.isActive() || !q.next())
        return Result::Unknown;
    const QString code = q.value(0).toString();
    const QString name = q.value(1).toString();
    // The query is finished before protectClearValue updates GARSON.
    q.finish();
    // This runs even when the waiter is refused below, so the next lookup matches by hash.
    secrets.protectClearValue(entry);
    const bool onlyOpener
        = m_settings.ReadStationSetting(QStringLiteral("Garson"),
                                        QStringLiteral("Masaya Sadece Açan Garson Devam Edebilsin"),
                                        QStringLiteral("0"))
          == QLatin1String("1");
    // With the setting on and a waiter already in the session, the entry must be that waiter's
    // code, ignoring case, and the session is left as it is. Otherwise the found waiter replaces
    // the session's waiter.
    if (onlyOpener && !m_session.waiterCode.isEmpty()) {
        if (code.compare(m_session.waiterCode, Qt::CaseInsensitive) != 0)
            return Result::WrongWaiter;
        return Result::Accepted;
    }
    m_session.waiterCode = code;
    m_session.waiterName = name;
    return Result::Accepted;
}

QString WaiterCodeCheck::MessageFor(Result result) const
{
    switch (result) {
    case Result::Unknown:
        return m_messages.Translate(QStringLiteral("Tanımsız Kod ! Lütfen Yeniden Deneyiniz..."));
    case Result::WrongWaiter:
        return m_messages.Translate(QStringLiteral("Yanlış Kod ! Lütfen Yeniden Deneyiniz..."));
    // Ignored and Accepted get an empty text, because there is nothing to show.
    default:
        return QString();
    }
}
