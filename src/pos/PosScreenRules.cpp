/*
 * Answers the main screen's button and start-up rules from TFSDM settings and database queries,
 * and acts on TFDM's loaded check. Each setting getter reads its key again on every call, so a
 * changed setting takes effect at the next button press. CancelCheck and SaveAndUnload work on the
 * loaded check and unload it once their tests pass. The waiter methods chain: CheckWaiterCode
 * yields a code, and AssignWaiter writes it both into TFSDM's shared waiterCode and into the check
 * header. The list and count queries give an empty list, an empty text or zero when they fail,
 * without showing an error.
 */
#include "PosScreenRules.h"

#include "CodeMatch.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

PosScreenRules::PosScreenRules(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

// The global setting decides for every department unless it is "0": "1" means TPOS and any other
// value, such as "2", means FPOS. Only "0" hands the choice to the per-department key, which
// defaults to TPOS. Example: a global "2" gives false without reading the department key, and a
// global "0" with "05 Nolu Departmanda TPOS Aktif" unset gives true.
bool PosScreenRules::TposMode(const QString &department)
{
    const QString mode = m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                           QStringLiteral("Departmanlarda Secilen(0)/TPOS(1)/"
                                                          "FPOS(2)/ Aktif"),
                                           QStringLiteral("1"));
    if (mode != QLatin1String("0"))
        return mode == QLatin1String("1");
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             department + QStringLiteral(" Nolu Departmanda TPOS Aktif"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

bool PosScreenRules::orderPrintingOn()
{
    return m_sdm.ReadSetting(QStringLiteral("Siparis"),
                             QStringLiteral("Siparis Cıktıları Verilsin"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool PosScreenRules::confirmCancel()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Vazgeç tuşunda onay alsın"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

bool PosScreenRules::deleteEmptyOnExit()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Cikarken Bos Adisyonlari Sil"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool PosScreenRules::waitersOfDepartmentOnly()
{
    return m_sdm.ReadStationSetting(QStringLiteral("Garson"),
                                    QStringLiteral("Garsonları Sadece Çalıştıkları Deparmanda "
                                                   "Göster"),
                                    QStringLiteral("0"))
           == QLatin1String("1");
}

PosScreenRules::CancelResult PosScreenRules::CancelCheck()
{
    if (!m_fdm.CheckLoaded())
        return CancelResult::NotLoaded;
    // The right is tested before the question, so a user without it is never asked.
    if (!m_sdm.OperationAllowed(QStringLiteral("CEKTE VAZGEC")))
        return CancelResult::Refused;
    // PosMessage returns 1 only when the message was accepted, so a declined question (2) keeps
    // the check loaded with its changes.
    if (confirmCancel()
        && m_fdm.PosMessage(QStringLiteral("Vazgeçmek  İstediğinize  \r Emin misiniz ?"), true)
               != 1)
        return CancelResult::Kept;
    // A check counts as sent when any line in memory has SIP 1, and such a check is never deleted
    // here, even with order printing on.
    bool sent = false;
    for (int row = 0; row < m_fdm.LineCount(); ++row)
        sent = sent || m_fdm.Line(row, QStringLiteral("SIP")).toInt() == 1;
    const qint64 id = m_fdm.CheckId();
    int deleted = 0;
    // Deletion is tried only with order printing on and no line sent. The statement's own NOT
    // EXISTS test on ADSSATIR keeps a check that has lines in the database, whatever the screen
    // shows.
    if (orderPrintingOn() && !sent) {
        TVelmoraDB &db = m_sdm.DB;
        // A transaction that is already open belongs to the caller, who ends it; only a
        // transaction opened here is committed or rolled back here.
        const bool own = !db.inTransaction();
        if (own)
            db.transaction();
        QString error;
        QSqlQuery q = db.query(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=? AND NOT "
                                              "EXISTS (SELECT 1 FROM ADSSATIR WHERE FISCOUNTER=?)"),
                               {id, id},
                               &error);
        const bool ok = q.isActive();
        // A failed statement counts as nothing deleted, so the caller gets Unloaded rather than
        // EmptyDeleted.
        deleted = ok ? q.numRowsAffected() : 0;
        q.finish();
        if (own) {
            if (ok)
                db.commit();
            else
                db.rollback();
        }
    }
    // Past the confirmation the check is unloaded in every case, unsaved changes included, whether
    // or not the delete ran.
    m_fdm.UnloadCheck();
    if (deleted > 0) {
        m_fdm.PosMessage(QStringLiteral("Boş Adisyon Silindi"), false, 0, QStringLiteral("red"));
        return CancelResult::EmptyDeleted;
    }
    return CancelResult::Unloaded;
}

// With no check loaded this counts as success. A failed SaveCheck returns false with the check
// still loaded, and every failure path of SaveCheck has already shown its reason.
bool PosScreenRules::SaveAndUnload()
{
    if (!m_fdm.CheckLoaded())
        return true;
    if (!m_fdm.SaveCheck())
        return false;
    m_fdm.UnloadCheck();
    return true;
}

int PosScreenRules::DeleteEmptyRunningCheck()
{
    // Runs only in FPOS (tposMode false) with the setting on, and returns 0 otherwise.
    if (m_fdm.tposMode || !deleteEmptyOnExit())
        return 0;
    // The table number comes from FposTableNumber, which is built from the current waiter, station
    // and user. Only that waiter's running check at this station is a candidate, and only when the
    // database holds no line for it. A failed query counts as 0 deleted.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("DELETE FROM ADISYON WHERE DEPKODU=? AND MASANO=? AND NOT EXISTS "
                       "(SELECT 1 FROM ADSSATIR L WHERE L.FISCOUNTER=ADISYON.FISCOUNTER)"),
        {m_sdm.departmentCode, m_fdm.FposTableNumber()});
    return q.isActive() ? q.numRowsAffected() : 0;
}

QString PosScreenRules::MissingRevenueGroupText()
{
    // Products of type MAMUL, matched case-insensitively through the dialect, with a null or empty
    // GGRUP are listed in name order.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT ADI FROM STOK WHERE ")
        + m_sdm.DB.dialect().likeIgnoreCase(QStringLiteral("TURU"), QStringLiteral("'MAMUL'"))
        + QStringLiteral(" AND COALESCE(GGRUP,'')='' ORDER BY ADI"));
    QStringList names;
    int count = 0;
    // Every row is still read, so the count is exact even though at most ten names are kept.
    while (q.isActive() && q.next()) {
        // A long list would cover the screen: the count tells how many there are.
        if (++count <= 10)
            names << q.value(0).toString();
    }
    // Example: 13 such products give the translated prefix, "13", the first ten names separated by
    // spaces, and " ..." because 13 is more than the 10 names kept.
    if (count == 0)
        return QString();
    return m_sdm.Translate(QStringLiteral("Gelir Grubu Tanımsız Urunler Var Adet :"))
           + QString::number(count) + u' ' + names.join(u' ')
           + (count > names.size() ? QStringLiteral(" ...") : QString());
}

QString PosScreenRules::StaleProgramDateQuestion()
{
    // The integration value "0" is taken as hotel mode here, and then no question is asked. An
    // invalid program date also gives an empty text.
    const bool hotelMode = m_sdm.ReadSetting(QStringLiteral("Entegrasyon"),
                                             QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                                             QStringLiteral("0"))
                           == QLatin1String("0");
    const QDate programDate = m_sdm.ProgramDate();
    // The program date is compared with the clock's today. A program date of yesterday gives the
    // question, with that date formatted by the regional settings.
    if (hotelMode || !programDate.isValid() || programDate == m_sdm.clock.today())
        return QString();
    return QStringLiteral("Program tarihi ") + m_sdm.regional.formatDate(programDate)
           + QStringLiteral(" Yenilemek İçin Z Raporu Almak İster misiniz ?");
}

QList<PosScreenRules::Waiter> PosScreenRules::LoadWaiters(QString *notice)
{
    QVariantList values;
    QString sql
        = QStringLiteral("SELECT GKODU,GADI FROM GARSON WHERE (GYETKI IS NULL OR GYETKI='')");
    const bool byDepartment = waitersOfDepartmentOnly();
    // With the station setting on, a DEPKODU condition for the login department is added.
    // CodeMatch::listClause builds it and collects its bound values in values, which go with the
    // query.
    if (byDepartment)
        sql += QStringLiteral(" AND ")
               + CodeMatch::listClause(m_sdm.DB.dialect(),
                                       QStringLiteral("DEPKODU"),
                                       m_sdm.departmentCode,
                                       false,
                                       &values);
    QSqlQuery q = m_sdm.DB.query(sql + QStringLiteral(" ORDER BY GADI"), values);
    QList<Waiter> waiters;
    while (q.isActive() && q.next())
        waiters << Waiter{q.value(0).toString(), q.value(1).toString()};
    // The notice is cleared whenever waiters were found or the filter is off, so a reused string
    // carries no earlier text.
    if (notice)
        *notice = waiters.isEmpty() && byDepartment
                      ? m_sdm.Translate(QStringLiteral("SEF olanlar Görünmüyor ; Sadece "
                                                       "Çalıştıkları Departmanda Görünüyor"))
                      : QString();
    return waiters;
}

bool PosScreenRules::CheckWaiterCode(const QString &entry, QString *waiterCode, QString *message)
{
    // Both outputs are cleared first, so on failure waiterCode is empty and message holds the
    // reason.
    waiterCode->clear();
    message->clear();
    WaiterSecret secrets(m_sdm.DB, m_sdm.settings);
    // The same match clause from WaiterSecret serves both lookups. The first proves the entry
    // names a waiter at all, and the second that this waiter may work in the login department, so
    // each failure gets its own message.
    const QString match = secrets.matchClause(entry.trimmed());
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT GKODU,DEPKODU FROM GARSON WHERE ") + match);
    if (!q.isActive() || !q.next()) {
        *message = m_sdm.Translate(QStringLiteral("Kart Onaylanmadı..."));
        return false;
    }
    // The first result is finished before the second query runs on the same connection.
    q.finish();
    QVariantList values;
    QSqlQuery inDepartment = m_sdm.DB.query(
        QStringLiteral("SELECT GKODU FROM GARSON WHERE ") + match + QStringLiteral(" AND ")
            + CodeMatch::listClause(
                m_sdm.DB.dialect(), QStringLiteral("DEPKODU"), m_sdm.departmentCode, true, &values),
        values);
    if (!inDepartment.isActive() || !inDepartment.next()) {
        *message = m_sdm.Translate(QStringLiteral("Bu Departmanda Çalışma İzniniz Yok ..."));
        return false;
    }
    *waiterCode = inDepartment.value(0).toString();
    inDepartment.finish();
    // protectClearValue is called only after both tests passed, with the same trimmed entry that
    // was matched.
    secrets.protectClearValue(entry.trimmed());
    return true;
}

bool PosScreenRules::AssignWaiter(const QString &waiterCode)
{
    if (!m_fdm.CheckLoaded())
        return false;
    // The shared code is cleared before the empty test, so an empty code leaves TFSDM without a
    // current waiter and the header untouched.
    m_sdm.waiterCode.clear();
    if (waiterCode.isEmpty())
        return false;
    m_sdm.waiterCode = waiterCode;
    // The result is SetHeader's, which is false when the header has no GARSONKODU column.
    return m_fdm.SetHeader(QStringLiteral("GARSONKODU"), waiterCode);
}

QHash<qint64, QString> PosScreenRules::ProductNames()
{
    QHash<qint64, QString> names;
    // Every product is read in one pass; if an id appears twice, the last name read stays.
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT STOKID,ADI FROM STOK"));
    while (q.isActive() && q.next())
        names.insert(q.value(0).toLongLong(), q.value(1).toString());
    return names;
}

QString PosScreenRules::WaiterName(const QString &waiterCode)
{
    if (waiterCode.isEmpty())
        return QString();
    const QString name
        = m_sdm.DB.scalar(QStringLiteral("SELECT GADI FROM GARSON WHERE GKODU=?"), {waiterCode})
              .toString()
              .trimmed();
    // A waiter without a row, or with a blank GADI, shows its code instead, so a set code never
    // shows as an empty name.
    return name.isEmpty() ? waiterCode : name;
}
