#pragma once

#include "SchemaCatalog.h"
#include "SqlText.h"
#include "TFSDM.h"
#include "TestStation.h"
#include "WaiterSecret.h"

#include <QtTest>

// The POS tables a login or rights test needs, and waiters with their codes kept as the
// program keeps them.
namespace WaiterFixture {

inline bool createPosTables(TFSDM &sdm)
{
    for (const QString &name : {QStringLiteral("GARSON"),
                                QStringLiteral("GARSONGRUP"),
                                QStringLiteral("GARSONGRUPYETKI"),
                                QStringLiteral("DEPART")})
        if (!sdm.schema.CreateTableIfMissing(*SchemaCatalog::table(name)))
            return false;
    return true;
}

// A started station (startQuiet) with the POS tables, from a template that the test program
// makes once per backend.
inline bool startWithPosTables(TestStation &st)
{
    return st.startPrepared(QStringLiteral("POS login tables"), [](TestStation &s) {
        return s.startQuiet() && createPosTables(*s.sdm);
    });
}

// A waiter; clearCode true keeps the code in clear, as an older database did.
inline bool addWaiter(TFSDM &sdm,
                      const QString &code,
                      const QString &name,
                      int group,
                      const QString &secret,
                      const QString &level = QStringLiteral("7"),
                      const QString &departments = QString(),
                      bool clearCode = false)
{
    const QString stored
        = clearCode ? secret : WaiterSecret(sdm.DB, sdm.settings).keyedHash(secret);
    return sdm.DB.exec(
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GGRUPID,GSIFRE,GYETKI,DEPKODU) "
                       "VALUES (")
        + QuotedSql(code) + u',' + QuotedSql(name) + u',' + QString::number(group) + u','
        + QuotedSql(stored) + u',' + QuotedSql(level) + u',' + QuotedSql(departments) + u')');
}

inline bool addDepartment(TFSDM &sdm, const QString &code, const QString &name, int kind = 1)
{
    return sdm.DB.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES (")
                       + QuotedSql(code) + u',' + QuotedSql(name) + QStringLiteral(",'B',")
                       + QString::number(kind) + u')');
}

inline QString storedCode(TFSDM &sdm, const QString &waiter)
{
    return sdm.DB
        .scalar(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU=") + QuotedSql(waiter))
        .toString();
}

} // namespace WaiterFixture
