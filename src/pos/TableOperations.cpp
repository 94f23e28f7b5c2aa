/*
 * Provides the table-side operations of the loaded check: reading the settings that steer them,
 * ordering and checking table numbers, opening a new check on a table, listing waiters and tables,
 * setting table statuses, and changing a loaded check's persons, waiter, table or name. m_sdm
 * supplies the settings, the database, the session's department, waiter and station, and the
 * activity log; m_fdm holds the loaded check, whose header is edited through SetHeader and written
 * with SaveCheck. Each change first validates its input and may ask the user, then edits the
 * header, then saves and logs it. When a save fails, the check is read again by its id or, for a
 * new one, unloaded.
 */
#include "TableOperations.h"

#include "CodeMatch.h"
#include "TFDM.h"
#include "TFSDM.h"

#include "TVelmoraDB.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

// Both collaborators are held by reference, so this object must not outlive them.
TableOperations::TableOperations(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

// Settings ----------------------------------------------------------------------------------

bool TableOperations::personsRequired()
{
    // The key carries the department code, so each department has its own setting; it defaults to
    // "1", and only the exact text "1" counts as on.
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             m_sdm.departmentCode + QStringLiteral(" Kişi Sayısı Zorunlu"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

bool TableOperations::manualTableNumbers()
{
    // On unless set otherwise; when off, OpenNewCheck accepts only tables found in MASALAR.
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Elle MasaNo Girilebilir"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

bool TableOperations::refuseTablesInUse()
{
    // Off by default, so a new check may be opened on a table that already has one unless this is
    // set to "1".
    return m_sdm.ReadSetting(
               QStringLiteral("Adisyon"),
               QStringLiteral("Yeni Çek Aç İşleminde Kullanımda Olan MasaNo Girilemesin"),
               QStringLiteral("0"))
           == QLatin1String("1");
}

bool TableOperations::waiterPageForNewCheck()
{
    // On by default: a new check without a typed waiter stops at the waiter page.
    return m_sdm.ReadSetting(QStringLiteral("Garson"),
                             QStringLiteral("Yeni Adisyon Açarken Garson Seç"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

bool TableOperations::preselectWaiter()
{
    // Read from the station's own settings rather than the shared ones, and off by default.
    return m_sdm.ReadStationSetting(
               QStringLiteral("Garson"), QStringLiteral("Garson Sifre Sor"), QStringLiteral("0"))
           == QLatin1String("1");
}

// Table numbers -----------------------------------------------------------------------------

bool TableOperations::TableNumberBefore(const QString &a, const QString &b)
{
    // Counts at most nine leading digits, so the number fits in qint64 even for long digit runs;
    // "12A" gives digits 2 and value 12.
    auto leadingNumber = [](const QString &text, qsizetype *digits) {
        *digits = 0;
        while (*digits < text.size() && *digits < 9 && text.at(*digits).isDigit())
            ++*digits;
        return text.left(*digits).toLongLong();
    };
    qsizetype da = 0;
    qsizetype db = 0;
    const qint64 na = leadingNumber(a, &da);
    const qint64 nb = leadingNumber(b, &db);
    // A name that starts with a number sorts before one that does not, so "5" comes before "Bar".
    if ((da > 0) != (db > 0))
        return da > 0;
    // Both numbered with different numbers: compared as numbers, so "9" comes before "10".
    if (da > 0 && na != nb)
        return na < nb;
    // Otherwise the remainders are compared case-insensitively: "12a" before "12B". "012" and "12"
    // have equal numbers and empty remainders, so neither comes before the other.
    return a.mid(da).compare(b.mid(db), Qt::CaseInsensitive) < 0;
}

// Returns an empty string when the number is usable and badTableText when it is not.
QString TableOperations::TableNumberProblem(const QString &tableNo)
{
    // A leading "Z" marks a closed check everywhere, so such a table could never be settled.
    if (tableNo.trimmed().isEmpty() || tableNo.startsWith(u'Z') || tableNo.startsWith(u'z')
        || tableNo.size() > maxTableNumberLength)
        return badTableText;
    return QString();
}

// Static so it can be called without an instance; it counts any ADISYON row on that department and
// table except exceptCheckId. An empty table number is never taken.
bool TableOperations::TableTaken(TFSDM &sdm,
                                 const QString &department,
                                 const QString &tableNo,
                                 qint64 exceptCheckId)
{
    if (tableNo.isEmpty())
        return false;
    return sdm.DB
               .scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU=? AND MASANO=? "
                                      "AND FISCOUNTER<>?"),
                       {department, tableNo, exceptCheckId})
               .toInt()
           > 0;
}

// The table must exist in MASALAR for the session's department.
bool TableOperations::tableDefined(const QString &tableNo)
{
    return m_sdm.DB
               .scalar(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE MASANO=? AND DEPART=?"),
                       {tableNo, m_sdm.departmentCode})
               .toInt()
           > 0;
}

// Unlike TableTaken, no check is excluded, and the session's department is used.
bool TableOperations::tableHasCheck(const QString &tableNo)
{
    return m_sdm.DB
               .scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO=? AND DEPKODU=?"),
                       {tableNo, m_sdm.departmentCode})
               .toInt()
           > 0;
}

// The new check ------------------------------------------------------------------------------

TableOperations::Result TableOperations::OpenNewCheck(const NewCheck &request)
{
    // The trimmed number is used for every test and for the header from here on.
    const QString tableNo = request.tableNo.trimmed();
    if (tableNo.isEmpty())
        return Result::FocusTable;
    // An empty table is reported before missing persons; persons are required only when the
    // department's setting says so.
    if (request.persons.trimmed().isEmpty() && personsRequired())
        return Result::FocusPersons;
    const QString problem = TableNumberProblem(tableNo);
    if (!problem.isEmpty()) {
        m_fdm.PosMessage(m_sdm.Translate(problem), false, 20, QStringLiteral("maroon"));
        return Result::FocusTable;
    }
    // A number containing "/", the form NextSplitName produces, is not looked up in MASALAR.
    if (!manualTableNumbers() && !tableNo.contains(u'/') && !tableDefined(tableNo)) {
        m_fdm.PosMessage(m_sdm.Translate(undefinedTableText), false, 20, QStringLiteral("maroon"));
        return Result::FocusTable;
    }
    // This refusal is shown as an error dialog, while the earlier refusals are shown as a message
    // that sends focus back to the table field.
    if (refuseTablesInUse() && tableHasCheck(tableNo)) {
        m_sdm.ShowError(m_sdm.Translate(inUseText));
        return Result::Refused;
    }
    // When OpenCheck succeeds for this table, that check is shown and no new one is made.
    if (m_fdm.OpenCheck(tableNo))
        return Result::OpenedExisting;

    if (!m_fdm.NewCheck(tableNo))
        return Result::Refused;
    bool numeric = false;
    // An empty or non-numeric entry becomes 1 person: "3" gives 3, while "" or "x" gives 1.
    const int persons = request.persons.trimmed().toInt(&numeric);
    m_fdm.SetHeader(QStringLiteral("KISI"), numeric ? persons : 1);
    m_fdm.SetHeader(QStringLiteral("ADISYONNO"), request.name);
    QString waiter;
    if (!request.waiter.trimmed().isEmpty()) {
        // A choice in WaiterChoices' "code:name" form keeps only the code: "12:Ali" gives "12",
        // which also becomes the session's waiter.
        waiter = request.waiter.section(u':', 0, 0).trimmed();
        if (!waiter.isEmpty())
            m_sdm.waiterCode = waiter;
    } else if (waiterPageForNewCheck()) {
        // The waiter tile completes the header; it is written with its waiter.
        return Result::WaiterPage;
    } else {
        // With no waiter page, the check is written with waiter code "0".
        waiter = QStringLiteral("0");
    }
    if (!waiter.isEmpty())
        m_fdm.SetHeader(QStringLiteral("GARSONKODU"), waiter);
    // The insert is the claim of the table: a second station's insert on the same free table
    // fails on the open-check index and its user is told the table is in use.
    if (!m_fdm.SaveCheck()) {
        // The failed new check is unloaded so that no unsaved header stays loaded.
        m_fdm.UnloadCheck();
        return Result::Refused;
    }
    m_sdm.WriteActivityLog(
        QStringLiteral("ADISYON"),
        QString::number(m_fdm.CheckId()),
        QStringLiteral("CEK ACMA"),
        QStringLiteral("Grs:") + m_fdm.Header(QStringLiteral("GARSONKODU")).toString()
            + QStringLiteral(" Dept:") + m_sdm.departmentCode + QStringLiteral(" Masa:") + tableNo
            + QStringLiteral(" Yer:") + m_sdm.stationName);
    return Result::Opened;
}

QStringList TableOperations::WaiterChoices()
{
    QVariantList values;
    const QString sql
        = QStringLiteral("SELECT GKODU,GADI FROM GARSON WHERE ")
          + CodeMatch::listClause(
              m_sdm.DB.dialect(), QStringLiteral("DEPKODU"), m_sdm.departmentCode, true, &values)
          + QStringLiteral(" ORDER BY GADI");
    QSqlQuery q = m_sdm.DB.query(sql, values);
    QStringList choices;
    // A query that failed to run leaves the list empty rather than failing.
    while (q.isActive() && q.next())
        choices << q.value(0).toString() + u':' + q.value(1).toString();
    return choices;
}

QString TableOperations::LoggedInWaiterChoice()
{
    // Empty when no waiter is logged in.
    if (m_sdm.waiterCode.isEmpty())
        return QString();
    // The session's cached name is used when present; otherwise it is looked up, and a waiter code
    // that is not found yields "12:".
    const QString name = m_sdm.waiterName.isEmpty()
                             ? m_sdm.DB
                                   .scalar(QStringLiteral("SELECT GADI FROM GARSON WHERE GKODU=?"),
                                           {m_sdm.waiterCode})
                                   .toString()
                             : m_sdm.waiterName;
    return m_sdm.waiterCode + u':' + name;
}

// Table statuses -------------------------------------------------------------------------------

QString TableOperations::StatusOperation(int status)
{
    // The returned name serves both as the permission checked in SetTableStatus and as the log
    // operation: 4 reserves, 5 closes, and any other value cleans.
    switch (status) {
    case 4:
        return QStringLiteral("MASA REZERV");
    case 5:
        return QStringLiteral("MASA KAPATMA");
    default:
        return QStringLiteral("MASA TEMIZLE");
    }
}

bool TableOperations::SetTableStatus(const QString &tableNo, int status)
{
    const QString operation = StatusOperation(status);
    // Permission is checked before anything is written.
    if (!m_sdm.OperationAllowed(operation))
        return false;
    QString error;
    // A table with no MASALAR row is updated zero times without an error, and the log line is
    // still written.
    if (!m_sdm.DB.exec(QStringLiteral("UPDATE MASALAR SET STATU=? WHERE MASANO=? AND DEPART=?"),
                       {status, tableNo, m_sdm.departmentCode},
                       &error)) {
        m_sdm.ShowError(error);
        return false;
    }
    m_sdm.WriteActivityLog(QStringLiteral("MASALAR"),
                           tableNo,
                           operation,
                           QStringLiteral("Grs:") + m_sdm.waiterCode + QStringLiteral(" Dept:")
                               + m_sdm.departmentCode + QStringLiteral(" Masa:") + tableNo
                               + QStringLiteral(" Statu:") + QString::number(status)
                               + QStringLiteral(" Yer:") + m_sdm.stationName);
    return true;
}

// Changes of the loaded check ------------------------------------------------------------------

bool TableOperations::sendAfterChange()
{
    return m_sdm.ReadSetting(QStringLiteral("Aksiyon"),
                             QStringLiteral("Adisyonda MasaKisiGarson Değiştirince Çıktı Ver"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

bool TableOperations::sendAfterWaiterChange()
{
    return m_sdm.ReadSetting(QStringLiteral("Aksiyon"),
                             QStringLiteral("Adisyonda Garson Değiştirince Çıktı Ver"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

int TableOperations::pagingRows(bool forward)
{
    // One key serves both directions, so a stored value replaces both defaults, 30 forward and 40
    // back.
    return m_sdm
        .ReadSetting(QStringLiteral("Menu"),
                     QStringLiteral("Ileri Geri Tusu Urun Sayısı"),
                     forward ? QStringLiteral("30") : QStringLiteral("40"))
        .toInt();
}

QString TableOperations::NextSplitName(const QString &tableNo)
{
    // SUBSTR picks the department's checks whose table starts with "table/".
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT MASANO FROM ADISYON WHERE DEPKODU=? AND "
                                                "SUBSTR(MASANO,1,?)=?"),
                                 {m_sdm.departmentCode, tableNo.size() + 1, tableNo + u'/'});
    QSet<QString> taken;
    while (q.isActive() && q.next())
        taken.insert(q.value(0).toString());
    // The lowest unused n wins, so gaps are refilled: with "5/1" and "5/3" taken, the result is
    // "5/2".
    int n = 1;
    while (taken.contains(tableNo + u'/' + QString::number(n)))
        ++n;
    return tableNo + u'/' + QString::number(n);
}

QList<TableOperations::Waiter> TableOperations::AllWaiters()
{
    // Waiters of every department, unlike WaiterChoices, which filters by department.
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT GKODU,GADI FROM GARSON ORDER BY GADI"));
    QList<Waiter> waiters;
    while (q.isActive() && q.next())
        waiters << Waiter{q.value(0).toString(), q.value(1).toString()};
    return waiters;
}

QStringList TableOperations::DepartmentTables()
{
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT MASANO FROM MASALAR WHERE DEPART=?"),
                                 {m_sdm.departmentCode});
    QStringList tables;
    while (q.isActive() && q.next())
        tables << q.value(0).toString();
    // Whole-number tables come first in numeric order, then the rest by plain string order: "2",
    // "10", "A1". "10a" is not a whole number here, unlike in TableNumberBefore.
    std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) {
        bool na = false;
        bool nb = false;
        const int ia = a.toInt(&na);
        const int ib = b.toInt(&nb);
        if (na && nb)
            return ia < ib;
        if (na != nb)
            return na;
        return a < b;
    });
    return tables;
}

TableOperations::ChangeResult TableOperations::ChangeCheck(const CheckChange &change,
                                                           QString *summary)
{
    // summary must not be null; it is cleared first, so a stopped change leaves it empty.
    summary->clear();
    if (!m_fdm.CheckLoaded())
        return ChangeResult::Stopped;
    // With nothing entered, the user is told and the dialog stays open.
    if (change.waiterCode.isEmpty() && change.tableNo.trimmed().isEmpty()
        && change.persons.trimmed().isEmpty()) {
        m_fdm.PosMessage(m_sdm.Translate(QStringLiteral("Garson,Masa ve Kişi Belirlemediniz ...")),
                         false,
                         0,
                         QStringLiteral("maroon"));
        return ChangeResult::Stay;
    }
    const int oldPersons = m_fdm.Header(QStringLiteral("KISI")).toInt();
    const QString oldWaiter = m_fdm.Header(QStringLiteral("GARSONKODU")).toString();
    const QString oldTable = m_fdm.Header(QStringLiteral("MASANO")).toString();
    const QString oldDepartment = m_fdm.Header(QStringLiteral("DEPKODU")).toString();
    const QString department = m_sdm.departmentCode;
    const QString newTableTyped = change.tableNo.trimmed();

    int persons = oldPersons;
    // A non-numeric entry gives 0, which is refused below when it differs from the stored count.
    if (!change.persons.trimmed().isEmpty())
        persons = change.persons.trimmed().toInt();
    if (persons != oldPersons && persons <= 0) {
        m_fdm.PosMessage(m_sdm.Translate(QStringLiteral("Kişi Sayısını Kontrol Ediniz...")),
                         false,
                         0,
                         QStringLiteral("red"));
        return ChangeResult::Stay;
    }
    QString newTable = oldTable;
    // Only a table that was typed and differs from the current one is checked.
    if (!newTableTyped.isEmpty() && newTableTyped != oldTable) {
        const QString problem = TableNumberProblem(newTableTyped);
        if (!problem.isEmpty()) {
            m_fdm.PosMessage(m_sdm.Translate(problem), false, 20, QStringLiteral("maroon"));
            return ChangeResult::Stay;
        }
        const bool occupied
            = m_sdm.DB
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU=? AND "
                                         "MASANO=? AND FISCOUNTER<>?"),
                          {department, newTableTyped, m_fdm.CheckId()})
                  .toInt()
              > 0;
        if (occupied) {
            // Nothing in the header has changed yet, so declining stops the change without a
            // reload.
            if (m_fdm.PosMessage(m_sdm.Translate(QStringLiteral(
                                     "Seçilen Masa Dolu Buna Rağmen Onaylıyor musunuz?")),
                                 true)
                != 1)
                return ChangeResult::Stopped;
            // On a confirmed occupied table the check takes the next free split name, so typing
            // "7" may give "7/2".
            newTable = NextSplitName(newTableTyped);
        } else {
            newTable = newTableTyped;
        }
    }

    // Header fields are changed only after every check has passed, so the earlier returns leave
    // the check as it was.
    if (persons != oldPersons) {
        m_fdm.SetHeader(QStringLiteral("KISI"), persons);
        *summary += QStringLiteral("Kişi:") + QString::number(persons);
    }
    if (!change.waiterCode.isEmpty() && change.waiterCode != oldWaiter) {
        m_fdm.SetHeader(QStringLiteral("GARSONKODU"), change.waiterCode);
        *summary += QStringLiteral("/Grs:") + change.waiterName;
    }
    const bool tableChanged = newTable != oldTable;
    if (tableChanged) {
        // The department is set to the session's, so a table change can move the check into this
        // department.
        m_fdm.SetHeader(QStringLiteral("DEPKODU"), department);
        m_fdm.SetHeader(QStringLiteral("MASANO"), newTable);
        *summary += QStringLiteral("/Masa:") + newTable;
    }
    // The pieces are joined with "/", as in "Kişi:4/Grs:Ali" or "/Masa:7"; an empty summary means
    // every value matched the stored one.
    if (summary->isEmpty())
        return ChangeResult::Unchanged;

    // The statuses follow the check in the save's transaction: the old table is free and the
    // new one occupied only once the check stands on it.
    TVelmoraDB &db = m_sdm.DB;
    const qint64 id = m_fdm.CheckId();
    // Without a transaction the header edits are dropped by reading the check again.
    if (!db.transaction()) {
        m_sdm.ShowError(db.lastError());
        m_fdm.OpenCheck(QString(), id);
        return ChangeResult::Stopped;
    }
    bool ok = m_fdm.SaveCheck();
    if (ok && tableChanged) {
        QString error;
        const QString sql
            = QStringLiteral("UPDATE MASALAR SET STATU=? WHERE MASANO=? AND DEPART=?");
        // The MASALAR rows are addressed through CodeMatch::baseTable of each number; the old
        // table becomes 0 and the new one 1, inside the same transaction as the save.
        ok = db.exec(sql, {0, CodeMatch::baseTable(oldTable), oldDepartment}, &error)
             && db.exec(sql, {1, CodeMatch::baseTable(newTable), department}, &error);
        if (!ok)
            m_sdm.ShowError(error);
    }
    if (ok && !db.commit()) {
        m_sdm.ShowError(db.lastError());
        ok = false;
    }
    if (!ok) {
        // The rollback undoes the save and the statuses together; when another check now stands on
        // the new table, the user is told that the table is in use.
        db.rollback();
        // Nothing was written: the check is read again as the database holds it.
        if (tableChanged && TableTaken(m_sdm, department, newTable, id))
            m_sdm.ShowError(m_sdm.Translate(inUseText));
        // The check is read again by id alone, so the edited header in memory is replaced by the
        // stored one.
        m_fdm.OpenCheck(QString(), id);
        return ChangeResult::Stopped;
    }
    m_sdm.WriteActivityLog(QStringLiteral("ADISYON"),
                           QString::number(m_fdm.CheckId()),
                           QStringLiteral("KISI-GARSON-MASA DEGISTIR"),
                           QStringLiteral("Grs:") + m_sdm.waiterCode + QStringLiteral(" Masa:")
                               + oldDepartment + u'/' + oldTable + QStringLiteral(" -> ")
                               + department + u'/' + newTable + u' ' + *summary);
    m_fdm.PosMessage(*summary, false, 0, QStringLiteral("maroon"));
    // The summary is also added to the check as an info line.
    m_fdm.AddInfoLine(*summary);
    return ChangeResult::Saved;
}

bool TableOperations::ChangeWaiter(const Waiter &waiter)
{
    if (!m_fdm.CheckLoaded())
        return false;
    // Only the answer 1 goes on; anything else leaves the check untouched.
    if (m_fdm.PosMessage(
            m_sdm.Translate(QStringLiteral("Garson ")) + waiter.name + QStringLiteral("\n")
                + m_sdm.Translate(QStringLiteral(" Olarak Değiştirilecektir; Onaylayınız")),
            true,
            14,
            QStringLiteral("black"))
        != 1)
        return false;
    const QString oldWaiter = m_fdm.Header(QStringLiteral("GARSONKODU")).toString();
    m_fdm.SetHeader(QStringLiteral("GARSONKODU"), waiter.code);
    // On a failed save the check is read again by id, dropping the new waiter code.
    if (!m_fdm.SaveCheck()) {
        const qint64 id = m_fdm.CheckId();
        m_fdm.OpenCheck(QString(), id);
        return false;
    }
    m_sdm.WriteActivityLog(QStringLiteral("ADISYON"),
                           QString::number(m_fdm.CheckId()),
                           QStringLiteral("GARSON DEGISTIR"),
                           QStringLiteral("Grs:") + m_sdm.waiterCode + QStringLiteral(" Garson:")
                               + oldWaiter + QStringLiteral(" -> ") + waiter.code);
    m_fdm.AddInfoLine(QStringLiteral("Garson : ") + waiter.name);
    m_fdm.PosMessage(m_sdm.Translate(QStringLiteral("Garson ")) + waiter.name + QStringLiteral("\n")
                         + m_sdm.Translate(QStringLiteral(" Olarak Değiştirildi")),
                     false,
                     0,
                     QStringLiteral("red"));
    return true;
}

bool TableOperations::SetCheckName(const QString &name)
{
    // The name is cut to 15 characters; false when no check is loaded or SetHeader refuses.
    return m_fdm.CheckLoaded() && m_fdm.SetHeader(QStringLiteral("ADISYONNO"), name.left(15));
}

bool TableOperations::CanRename()
{
    if (!m_fdm.CheckLoaded())
        return false;
    const QString table = m_fdm.Header(QStringLiteral("MASANO")).toString();
    // A table starting with "Z" marks a closed check, which cannot be renamed.
    return !table.startsWith(u'Z') && !table.startsWith(u'z');
}

bool TableOperations::RenameCheck(const QString &tableNo,
                                  const QString &persons,
                                  const QString &name)
{
    if (!CanRename())
        return false;
    const QString table = tableNo.trimmed();
    const QString problem = TableNumberProblem(table);
    if (!problem.isEmpty()) {
        m_fdm.PosMessage(m_sdm.Translate(problem), false, 20, QStringLiteral("maroon"));
        return false;
    }
    // Persons are applied only when the entry is numeric, so an empty entry keeps the count.
    bool numeric = false;
    const int count = persons.trimmed().toInt(&numeric);
    // Fields are set only where they differ. Unlike ChangeCheck, no occupancy test and no save
    // happen here. A name over 15 characters never equals its stored, cut form, so it is set again
    // each time.
    if (table != m_fdm.Header(QStringLiteral("MASANO")).toString())
        m_fdm.SetHeader(QStringLiteral("MASANO"), table);
    if (numeric && count != m_fdm.Header(QStringLiteral("KISI")).toInt())
        m_fdm.SetHeader(QStringLiteral("KISI"), count);
    if (name != m_fdm.Header(QStringLiteral("ADISYONNO")).toString())
        m_fdm.SetHeader(QStringLiteral("ADISYONNO"), name.left(15));
    return true;
}
