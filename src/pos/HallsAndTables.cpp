/*
 * Reads and writes halls, their tables, waiters, waiter groups and group rights through the bound
 * statements of the TFSDM's DB object. Each write method checks its input first (empty code,
 * duplicate code or number, table still in use) and only then runs its statement. Failure is
 * reported by returning false, or -1 from CopyAllRights, with the text placed in the optional
 * error pointer through setError. The listing methods turn each result row into a value struct.
 * Tables re-sorts its rows in code after the query, and CopyAllRights is the only method that
 * opens its own transaction.
 */
#include "HallsAndTables.h"

#include "SecretMask.h"
#include "TFSDM.h"
#include "TableOperations.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// The message is written only when the caller passed a pointer, so every method here also works
// with a null error argument.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

HallsAndTables::HallsAndTables(TFSDM &sdm)
    : m_sdm(sdm)
{}

QList<HallsAndTables::Hall> HallsAndTables::Halls(QString *error)
{
    QList<Hall> halls;
    // YI is read as an integer and any nonzero value counts as true, which matches the 1 that
    // AddHall stores.
    QSqlQuery q
        = m_sdm.DB.query(QStringLiteral("SELECT KODU,ADI,YI,TUR FROM DEPART ORDER BY KODU"), error);
    while (q.next())
        halls << Hall{q.value(0).toString(),
                      q.value(1).toString(),
                      q.value(2).toInt() != 0,
                      q.value(3).toString()};
    return halls;
}

bool HallsAndTables::AddHall(const QString &code, const QString &name, QString *error)
{
    // The code is trimmed before both the duplicate check and the insert, so " A1" and "A1" count
    // as the same hall; the name is trimmed too.
    const QString key = code.trimmed();
    if (key.isEmpty()) {
        setError(error, emptyCodeText);
        return false;
    }
    if (m_sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPART WHERE KODU=?"), {key}).toInt()
        > 0) {
        setError(error, duplicateHallText);
        return false;
    }
    // A new hall always gets TUR "B" and YI 1, and Halls reads that YI back as yi true.
    return m_sdm.DB.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES (?,?,?,?)"),
                         {key, name.trimmed(), QStringLiteral("B"), 1},
                         error);
}

QList<HallsAndTables::Table> HallsAndTables::Tables(const QString &hall, QString *error)
{
    QList<Table> tables;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT MASAID,MASANO,KISIS,MASAGRUP,XPOS,YPOS "
                                                "FROM MASALAR WHERE DEPART=? ORDER BY MASANO"),
                                 {hall},
                                 error);
    while (q.next())
        tables << Table{q.value(0).toLongLong(),
                        q.value(1).toString(),
                        q.value(2).toInt(),
                        q.value(3).toString(),
                        q.value(4).toInt(),
                        q.value(5).toInt()};
    // The order given by the query is replaced: the list is re-sorted with
    // TableOperations::TableNumberBefore, so the displayed order follows that comparison rather
    // than the database's ORDER BY.
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) {
        return TableOperations::TableNumberBefore(a.tableNo, b.tableNo);
    });
    return tables;
}

bool HallsAndTables::AddTable(const QString &hall, const Table &table, QString *error)
{
    // The number is validated before the hall, so a bad number is what gets reported even when the
    // hall is empty as well.
    const QString problem = TableOperations::TableNumberProblem(table.tableNo);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    if (hall.isEmpty()) {
        setError(error, emptyCodeText);
        return false;
    }
    // The unique index on hall and number is the last word when two stations add at once.
    if (m_sdm.DB
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE DEPART=? AND MASANO=?"),
                    {hall, table.tableNo})
            .toInt()
        > 0) {
        setError(error, duplicateTableText);
        return false;
    }
    // The insert's own message is kept in a local string, so the caller gets the duplicate text
    // followed by the database's reason. Every new table starts with STATU 0.
    QString dbError;
    if (!m_sdm.DB.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS,MASAGRUP,"
                                      "XPOS,YPOS) VALUES (?,?,0,?,?,?,?)"),
                       {hall, table.tableNo, table.persons, table.group, table.x, table.y},
                       &dbError)) {
        setError(error, duplicateTableText + QStringLiteral("\n") + dbError);
        return false;
    }
    return true;
}

bool HallsAndTables::UpdateTable(const Table &table, QString *error)
{
    // Only persons, group and position change, and the row is chosen by id; hall and number stay
    // as they are, so an update cannot collide with another table's number.
    return m_sdm.DB.exec(QStringLiteral("UPDATE MASALAR SET KISIS=?,MASAGRUP=?,XPOS=?,YPOS=? "
                                        "WHERE MASAID=?"),
                         {table.persons, table.group, table.x, table.y, table.id},
                         error);
}

// Any ADISYON row whose hall code and table number match those of the table with this id blocks
// the delete.
bool HallsAndTables::DeleteTable(qint64 id, QString *error)
{
    // A table with an open check stays: its check would vanish from the table page.
    if (m_sdm.DB
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON A JOIN MASALAR M ON "
                                   "A.DEPKODU=M.DEPART AND A.MASANO=M.MASANO WHERE M.MASAID=?"),
                    {id})
            .toInt()
        > 0) {
        setError(error, tableInUseText);
        return false;
    }
    return m_sdm.DB.exec(QStringLiteral("DELETE FROM MASALAR WHERE MASAID=?"), {id}, error);
}

QList<HallsAndTables::Waiter> HallsAndTables::Waiters(QString *error)
{
    QList<Waiter> waiters;
    // The LEFT JOIN keeps waiters who have no group; for them the group name comes back empty.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT G.ID,G.GKODU,G.GADI,G.DEPKODU,G.GSIFRE,G.GYETKI,G.GGRUPID,R.ADI "
                       "FROM GARSON G LEFT JOIN GARSONGRUP R ON R.GGRUPID=G.GGRUPID "
                       "ORDER BY G.GADI,G.GKODU"),
        error);
    while (q.next()) {
        Waiter w;
        w.id = q.value(0).toLongLong();
        w.code = q.value(1).toString();
        w.name = q.value(2).toString();
        w.departments = q.value(3).toString();
        // The stored GSIFRE is never copied into the struct: secretShown is empty when nothing is
        // stored, and SecretMask::mask otherwise.
        w.secretShown = q.value(4).toString().isEmpty() ? QString() : SecretMask::mask;
        w.level = q.value(5).toString();
        w.groupId = q.value(6).toLongLong();
        w.groupName = q.value(7).toString();
        waiters << w;
    }
    return waiters;
}

bool HallsAndTables::SaveWaiter(Waiter &waiter, const QString &typedCode, QString *error)
{
    // The code is trimmed in the caller's own struct, so the caller sees the trimmed code even
    // when the save is refused.
    waiter.code = waiter.code.trimmed();
    if (waiter.code.isEmpty()) {
        setError(error, emptyCodeText);
        return false;
    }
    // The waiter's own id is excluded, so saving an unchanged waiter passes; a new waiter with id
    // 0 is compared against every row.
    if (m_sdm.DB
            .scalar(QStringLiteral("SELECT COUNT(*) FROM GARSON WHERE GKODU=? AND ID<>?"),
                    {waiter.code, waiter.id})
            .toInt()
        > 0) {
        setError(error, duplicateWaiterText);
        return false;
    }
    // A group id of 0 or below is stored as NULL.
    const QVariant group = waiter.groupId > 0 ? QVariant(waiter.groupId) : QVariant();
    const QString secret
        = typedCode.isEmpty() ? QString() : m_sdm.StoredSecret(QStringLiteral("GSIFRE"), typedCode);
    // A typed code that StoredSecret turns into an empty result refuses the save before anything
    // is written.
    if (!typedCode.isEmpty() && secret.isEmpty()) {
        setError(error, QStringLiteral("Şifre Saklanamadı."));
        return false;
    }
    bool ok;
    // There are three paths: insert a new waiter; update without GSIFRE, which keeps the stored
    // secret when no code was typed; or update that also replaces the secret.
    if (waiter.id == 0) {
        ok = m_sdm.DB.exec(
            QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,"
                           "GGRUPID) VALUES (?,?,?,?,?,?)"),
            {waiter.code, waiter.name, secret, waiter.level, waiter.departments, group},
            error);
        // The new id is read back by code, which the duplicate check above keeps unique among
        // waiters.
        if (ok)
            waiter.id
                = m_sdm.DB
                      .scalar(QStringLiteral("SELECT ID FROM GARSON WHERE GKODU=?"), {waiter.code})
                      .toLongLong();
    } else if (typedCode.isEmpty()) {
        ok = m_sdm.DB.exec(
            QStringLiteral("UPDATE GARSON SET GKODU=?,GADI=?,GYETKI=?,DEPKODU=?,"
                           "GGRUPID=? WHERE ID=?"),
            {waiter.code, waiter.name, waiter.level, waiter.departments, group, waiter.id},
            error);
    } else {
        ok = m_sdm.DB.exec(
            QStringLiteral("UPDATE GARSON SET GKODU=?,GADI=?,GSIFRE=?,GYETKI=?,"
                           "DEPKODU=?,GGRUPID=? WHERE ID=?"),
            {waiter.code, waiter.name, secret, waiter.level, waiter.departments, group, waiter.id},
            error);
    }
    return ok;
}

bool HallsAndTables::DeleteWaiter(qint64 id, QString *error)
{
    // No in-use check is made here, unlike DeleteTable.
    return m_sdm.DB.exec(QStringLiteral("DELETE FROM GARSON WHERE ID=?"), {id}, error);
}

QList<HallsAndTables::Group> HallsAndTables::Groups(QString *error)
{
    QList<Group> groups;
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT GGRUPID,ADI FROM GARSONGRUP ORDER BY ADI,GGRUPID"), error);
    while (q.next())
        groups << Group{q.value(0).toLongLong(), q.value(1).toString()};
    return groups;
}

bool HallsAndTables::AddGroup(const QString &name, qint64 *id, QString *error)
{
    // Only an empty name is refused; the same name may be added again.
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        setError(error, emptyCodeText);
        return false;
    }
    if (!m_sdm.DB.exec(QStringLiteral("INSERT INTO GARSONGRUP (ADI) VALUES (?)"), {n}, error))
        return false;
    // The id is the highest GGRUPID among groups that have this name.
    if (id)
        *id = m_sdm.DB
                  .scalar(QStringLiteral("SELECT MAX(GGRUPID) FROM GARSONGRUP WHERE ADI=?"), {n})
                  .toLongLong();
    return true;
}

QList<HallsAndTables::Right> HallsAndTables::Rights(qint64 groupId, QString *error)
{
    QList<Right> rights;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT ID,ISLEMADI,YETKIVAR FROM GARSONGRUPYETKI "
                                                "WHERE GGRUPID=? ORDER BY ISLEMADI"),
                                 {groupId},
                                 error);
    while (q.next())
        rights << Right{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0};
    return rights;
}

bool HallsAndTables::SetRight(qint64 rightId, bool allowed, QString *error)
{
    // The flag is stored as 1 or 0, and Rights reads any nonzero value back as allowed.
    return m_sdm.DB.exec(QStringLiteral("UPDATE GARSONGRUPYETKI SET YETKIVAR=? WHERE ID=?"),
                         {allowed ? 1 : 0, rightId},
                         error);
}

int HallsAndTables::CopyAllRights(qint64 groupId, QString *error)
{
    // A group id of 0 or below is refused with -1 before any transaction begins.
    if (groupId <= 0) {
        setError(error, emptyCodeText);
        return -1;
    }
    // The insert does not report how many rows it added, so the group's rows are counted before
    // and after inside the same transaction and the difference is returned.
    auto count = [this, groupId] {
        return m_sdm.DB
            .scalar(QStringLiteral("SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID=?"),
                    {groupId})
            .toInt();
    };
    if (!m_sdm.DB.transaction()) {
        setError(error, QStringLiteral("Veritabanı İşlemi Başlatılamadı."));
        return -1;
    }
    const int before = count();
    // Each operation once, however many groups have it.
    if (!m_sdm.DB.exec(
            QStringLiteral(
                "INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) "
                "SELECT CAST(? AS INTEGER),ISLEMADI,0 FROM GARSONGRUPYETKI WHERE ISLEMADI "
                "NOT IN (SELECT ISLEMADI FROM GARSONGRUPYETKI WHERE "
                "GGRUPID=?) GROUP BY ISLEMADI"),
            {groupId, groupId},
            error)) {
        // On a failed insert the transaction is undone, and the error text is the one the exec
        // call filled in.
        m_sdm.DB.rollback();
        return -1;
    }
    // Example: group 1 has A and B, group 2 has B and C, and target group 3 has only C. The query
    // adds one row each for A and B with YETKIVAR 0, so added is 3 - 1 = 2.
    const int added = count() - before;
    // A failed commit is rolled back and reported as -1, so the count is returned only after the
    // rows are stored.
    if (!m_sdm.DB.commit()) {
        m_sdm.DB.rollback();
        setError(error, QStringLiteral("Veritabanı İşlemi Tamamlanamadı."));
        return -1;
    }
    return added;
}
