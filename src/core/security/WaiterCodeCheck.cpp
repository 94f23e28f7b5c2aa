#include "WaiterCodeCheck.h"

#include "TFSDM.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

WaiterCodeCheck::WaiterCodeCheck(TFSDM &sdm)
    : m_sdm(sdm)
{}

WaiterCodeCheck::Result WaiterCodeCheck::Check(const QString &entry)
{
    if (entry.isEmpty())
        return Result::Ignored;
    WaiterSecret secrets(m_sdm);
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT GKODU,GADI FROM GARSON WHERE ")
                                 + secrets.matchClause(entry));
    if (!q.isActive() || !q.next())
        return Result::Unknown;
    const QString code = q.value(0).toString();
    const QString name = q.value(1).toString();
    q.finish();
    secrets.protectClearValue(entry);
    const bool onlyOpener = m_sdm.ReadStationSetting(
                                QStringLiteral("Garson"),
                                QStringLiteral("Masaya Sadece Açan Garson Devam Edebilsin"),
                                QStringLiteral("0"))
                            == QLatin1String("1");
    if (onlyOpener && !m_sdm.waiterCode.isEmpty()) {
        if (code.compare(m_sdm.waiterCode, Qt::CaseInsensitive) != 0)
            return Result::WrongWaiter;
        return Result::Accepted;
    }
    m_sdm.waiterCode = code;
    m_sdm.waiterName = name;
    return Result::Accepted;
}

QString WaiterCodeCheck::MessageFor(Result result) const
{
    switch (result) {
    case Result::Unknown:
        return m_sdm.Translate(QStringLiteral("Tanımsız Kod ! Lütfen Yeniden Deneyiniz..."));
    case Result::WrongWaiter:
        return m_sdm.Translate(QStringLiteral("Yanlış Kod ! Lütfen Yeniden Deneyiniz..."));
    default:
        return QString();
    }
}
