#include "PosRights.h"

#include "SqlText.h"
#include "TFSDM.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

PosRights::PosRights(TFSDM &sdm)
    : m_sdm(sdm)
{}

bool PosRights::OperationAllowed(const QString &operation)
{
    const QString group = QString::number(m_sdm.waiterGroupId);
    const QString where = QStringLiteral(" WHERE ISLEMADI=") + QuotedSql(operation)
                          + QStringLiteral(" AND GGRUPID=0") + group;
    if (m_sdm.SqlExists(QStringLiteral("SELECT * FROM GARSONGRUPYETKI") + where)) {
        QSqlQuery &row = m_sdm.qRapor();
        if (row.first() && row.value(QStringLiteral("YETKIVAR")).toInt() != 0)
            return true;
        return CashierOverride(operation);
    }
    // Unknown operations are entered as allowed; an administrator revokes them afterwards.
    m_sdm.RunSql(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) VALUES (0")
                 + group + u',' + QuotedSql(operation) + QStringLiteral(",1)"));
    return true;
}

bool PosRights::AcceptOverride(const QString &operation, const QString &entry)
{
    if (entry.isEmpty())
        return false;
    WaiterSecret secrets(m_sdm);
    const QString match = secrets.matchClause(entry);
    if (!m_sdm.SqlExistsQuiet(
            QStringLiteral("SELECT * FROM GARSONGRUPYETKI WHERE YETKIVAR>0 AND ISLEMADI=")
            + QuotedSql(operation)
            + QStringLiteral(" AND GGRUPID=(SELECT MAX(GGRUPID) FROM GARSON WHERE ") + match
            + u')'))
        return false;
    const QString authoriser = m_sdm.SqlLookup(QStringLiteral("SELECT GADI FROM GARSON WHERE ")
                                               + match);
    secrets.protectClearValue(entry);
    const qint64 check = currentCheckId ? currentCheckId() : 0;
    m_sdm.WriteActivityLog(QStringLiteral("ADISYON"), QString::number(check),
                           QStringLiteral("KASIYERSIFRE"),
                           (operation + u' ' + m_sdm.waiterName + QStringLiteral(" İçin ")
                            + authoriser + QStringLiteral(" Şifresini Kullandı"))
                               .left(100));
    return true;
}

bool PosRights::CashierOverride(const QString &operation)
{
    const auto accept = [this, &operation](const QString &entry) {
        return AcceptOverride(operation, entry);
    };
    if (overridePrompt)
        return overridePrompt(operation, accept);
    for (;;) {
        QString entry;
        if (!m_sdm.ui.inputPassword(m_sdm.Translate(QStringLiteral("Kasiyer Şifre")),
                                    m_sdm.Translate(QStringLiteral(
                                        "Yetkiniz Yok Devam Şifresini Giriniz ..."))
                                        + u'\n' + operation,
                                    &entry))
            return false;
        if (accept(entry))
            return true;
    }
}
