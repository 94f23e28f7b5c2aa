/*
 * Builds the table page's data for one department from the database. RefreshTables reads tables
 * and open checks in one UNION query and hangs each check on its base table, adding unlisted tiles
 * for checks on unknown tables. It then derives each tile's picture and caption, and rewrites
 * MASALAR.STATU in one UPDATE only when a listed table's stored status disagrees. ChooseTable
 * turns a tap into a refusal, a picker of split checks or one check to open, which OpenChosenCheck
 * loads into the data module. Settings are read through the shared TFSDM on every call.
 */
#include "TablePage.h"

#include "CodeMatch.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TableOperations.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

// An open check of the department as the refresh reads it.
struct OpenCheck
{
    QString tableNo;
    QDateTime opened;
    int persons = 0;
    QString checkNo;
    QString waiter;
};

// Whole minutes since the check opened, as hours:minutes: 135 minutes gives "02:15", and 1500
// gives "25:00" since hours are only padded, not capped. An invalid open time or one in the future
// gives "00:00".
QString elapsedText(const QDateTime &from, const QDateTime &now)
{
    const qint64 minutes = from.isValid() ? qMax<qint64>(0, from.secsTo(now) / 60) : 0;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TablePage::TablePage(TFSDM &sdm)
    : m_sdm(sdm)
{}

bool TablePage::listedTablesOnly()
{
    return m_sdm.ReadSetting(QStringLiteral("Gorunum"),
                             QStringLiteral("Sadece Masa Listesindekiler Gorunsun"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool TablePage::checkNumberInLabel()
{
    return m_sdm.ReadSetting(QStringLiteral("Gorunum"),
                             QStringLiteral("Adisyon Nosu Resmin Altında Gorunsun"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

bool TablePage::ownTableOnly()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Garson Sadece Kendi Masasina Mudahele Edebilir"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool TablePage::askWaiterAtTable()
{
    return m_sdm.ReadStationSetting(
               QStringLiteral("Garson"), QStringLiteral("Garson Sifre Sor"), QStringLiteral("0"))
           == QLatin1String("1");
}

// A caption without ':' comes back whole, so a plain table number passes through unchanged.
QString TablePage::TableOfCaption(const QString &caption)
{
    const qsizetype colon = caption.indexOf(u':');
    return colon < 0 ? caption : caption.left(colon);
}

QList<TablePage::Tile> TablePage::RefreshTables(const QString &group)
{
    const QString department = m_sdm.departmentCode;
    const bool listedOnly = listedTablesOnly();
    const bool withCheckNo = checkNumberInLabel();
    const QDateTime now = m_sdm.clock.now();
    // The counter before the read; the difference after the optional UPDATE is stored in
    // lastStatements at the end.
    const quint64 before = m_sdm.DB.statementCount();

    // Tables and open checks in one read; closed checks carry a "Z" before their number.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT 'M' AS K,MASANO,KISIS,XPOS,YPOS,STATU,MASAGRUP,NULL AS ASAATI,"
                       "NULL AS KISI,NULL AS ADISYONNO,NULL AS GARSONKODU FROM MASALAR "
                       "WHERE DEPART=? UNION ALL SELECT 'A',MASANO,NULL,NULL,NULL,NULL,NULL,"
                       "ASAATI,KISI,ADISYONNO,GARSONKODU FROM ADISYON WHERE DEPKODU=? AND "
                       "SUBSTR(MASANO,1,1)<>'Z'"),
        {department, department});
    // tables and stored run in parallel: stored[i] is the STATU read for tables[i] (Free for tiles
    // added for unknown tables), so every append to one must append to the other.
    QList<Tile> tables;
    QList<int> stored;
    QList<OpenCheck> checks;
    // Rows are told apart by the K column: 'M' rows fill positions 1 to 6 from MASALAR, 'A' rows
    // fill 1 and 7 to 10 from ADISYON, and the unused positions are NULL on each side of the
    // UNION.
    while (q.isActive() && q.next()) {
        if (q.value(0).toString() == QLatin1String("M")) {
            Tile t;
            t.tableNo = q.value(1).toString();
            t.seats = q.value(2).toInt();
            t.x = q.value(3).toInt();
            t.y = q.value(4).toInt();
            t.group = q.value(6).toString();
            stored << q.value(5).toInt();
            tables << t;
        } else {
            checks << OpenCheck{q.value(1).toString(),
                                SqlDialect::toDateTime(q.value(7)),
                                q.value(8).toInt(),
                                q.value(9).toString(),
                                q.value(10).toString()};
        }
    }
    // Ends the result set before the status UPDATE below runs on the same database.
    q.finish();

    QHash<QString, int> byTable; // upper-case table number -> index in tables
    for (int i = 0; i < tables.size(); ++i)
        byTable.insert(tables[i].tableNo.toUpper(), i);
    // Tile index to the first check whose number has the same length as its base table, i.e. not a
    // split; only that check supplies persons, number, waiter and time to the caption.
    QHash<int, OpenCheck> exactCheck;
    for (const OpenCheck &c : checks) {
        const QString base = CodeMatch::baseTable(c.tableNo);
        int index = byTable.value(base.toUpper(), -1);
        // The lookup ignores case through the upper-cased keys. A new unlisted tile is registered
        // in byTable, so further checks on the same base join it instead of making another tile.
        if (index < 0) {
            if (listedOnly)
                continue;
            // A check on a table the list does not know still shows, under its table number.
            Tile t;
            t.tableNo = base;
            t.listed = false;
            stored << Free;
            tables << t;
            index = int(tables.size() - 1);
            byTable.insert(base.toUpper(), index);
        }
        Tile &t = tables[index];
        ++t.checks;
        if (c.tableNo.size() != base.size())
            t.split = true;
        else if (!exactCheck.contains(index))
            exactCheck.insert(index, c);
    }

    // Status upkeep: a table with a check is occupied unless printed (2) or above; a table
    // without one is free unless reserved or otherwise held (3 and above).
    bool statusChanges = false;
    for (int i = 0; i < tables.size(); ++i) {
        Tile &t = tables[i];
        const int status = stored[i];
        int next = status;
        // Examples: stored 0 with a check becomes 1, and stored 2 (printed) with a check stays 2.
        // Stored 1 without a check becomes 0, and stored 4 (reserved) stays 4 with or without one.
        if (t.checks > 0 && status < Printed)
            next = Occupied;
        else if (t.checks == 0 && status < 3)
            next = Free;
        // Only listed tables count, since an unlisted tile has no MASALAR row to write.
        statusChanges = statusChanges || (t.listed && next != status);
        // The picture uses the stored status, not the derived one: with a check it shows 2 or 6 as
        // stored and anything else as Occupied, so a reserved table with a check looks occupied
        // while its status is kept.
        t.picture
            = t.checks > 0 ? (status == Printed || status == 6 ? status : int(Occupied)) : next;
        t.caption = t.tableNo + QStringLiteral(":(") + QString::number(t.seats) + u')';
        if (exactCheck.contains(i)) {
            const OpenCheck &c = exactCheck[i];
            const QString label = withCheckNo ? c.checkNo + u' ' + c.waiter : c.waiter;
            // Example with the check number shown: table "7", check "A12" and waiter "05" with 3
            // persons give "7:(3 A12 05) Sure:01:05", from which TableOfCaption gets "7" back.
            t.caption = t.tableNo + QStringLiteral(":(") + QString::number(c.persons) + u' ' + label
                        + u')';
            if (!listedOnly)
                t.caption += QStringLiteral(" Sure:") + elapsedText(c.opened, now);
        }
    }
    if (statusChanges) {
        // Decided again by the database, so a check opened meanwhile on another station counts.
        const QString hasCheck = QStringLiteral(
            "EXISTS (SELECT 1 FROM ADISYON A WHERE A.DEPKODU=? AND (A.MASANO=MASALAR.MASANO OR "
            "SUBSTR(A.MASANO,1,LENGTH(MASALAR.MASANO)+1)=MASALAR.MASANO||'/'))");
        // The UPDATE applies the same rule to statuses 0, 1 and 2 only: below 1 with a check
        // becomes 1, and 1 or 2 without one becomes 0. EXISTS counts a check on the table itself
        // or on any "table/..." split, and all four placeholders take the department.
        m_sdm.DB.exec(QStringLiteral("UPDATE MASALAR SET STATU=CASE WHEN ") + hasCheck
                          + QStringLiteral(" THEN 1 ELSE 0 END WHERE DEPART=? AND "
                                           "((COALESCE(STATU,0)<1 AND ")
                          + hasCheck + QStringLiteral(") OR (COALESCE(STATU,0) IN (1,2) AND NOT ")
                          + hasCheck + QStringLiteral("))"),
                      {department, department, department, department});
    }

    // The group filter runs after the status upkeep, so the statuses of every group are kept even
    // when one group is shown; the comparison ignores case.
    if (!group.isEmpty()) {
        tables.erase(std::remove_if(tables.begin(),
                                    tables.end(),
                                    [&group](const Tile &t) {
                                        return t.group.compare(group, Qt::CaseInsensitive) != 0;
                                    }),
                     tables.end());
    }
    // stable_sort keeps the read order among tables that TableNumberBefore ranks as equal.
    std::stable_sort(tables.begin(), tables.end(), [](const Tile &a, const Tile &b) {
        return TableOperations::TableNumberBefore(a.tableNo, b.tableNo);
    });
    lastStatements = int(m_sdm.DB.statementCount() - before);
    return tables;
}

QStringList TablePage::TableGroups()
{
    QStringList groups;
    // Tables with a NULL or empty group are left out; each group comes once, in the database's
    // order.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT DISTINCT MASAGRUP FROM MASALAR WHERE COALESCE(MASAGRUP,'')<>'' "
                       "AND DEPART=? ORDER BY MASAGRUP"),
        {m_sdm.departmentCode});
    while (q.isActive() && q.next())
        groups << q.value(0).toString();
    return groups;
}

TablePage::Choice TablePage::ChooseTable(const QString &tableNo)
{
    Choice choice;
    // The department is the first bind; CodeMatch::tableClause appends its own binds after it.
    QVariantList values{m_sdm.departmentCode};
    const QString where = QStringLiteral(" WHERE DEPKODU=? AND ")
                          + CodeMatch::tableClause(QStringLiteral("MASANO"), tableNo, &values);
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT FISCOUNTER,MASANO,YETKILIKODU,GARSONKODU "
                                                "FROM ADISYON")
                                     + where + QStringLiteral(" ORDER BY MASANO"),
                                 values);
    struct Row
    {
        qint64 id;
        QString table, owner, waiter;
    };
    QList<Row> rows;
    while (q.isActive() && q.next())
        rows << Row{q.value(0).toLongLong(),
                    q.value(1).toString(),
                    q.value(2).toString(),
                    q.value(3).toString()};
    q.finish();
    // No check on the table: the kind stays NoCheck.
    if (rows.isEmpty())
        return choice;
    const QString level = m_sdm.waiterLevel.trimmed();
    // A level of "SEF" (any case) or "7" lifts the own-table rule. Otherwise, with the setting on,
    // the first check whose YETKILIKODU differs from the waiter's code refuses the whole tap and
    // names that owner.
    const bool mayOpenAny = level.compare(QStringLiteral("SEF"), Qt::CaseInsensitive) == 0
                            || level == QLatin1String("7");
    if (!mayOpenAny && ownTableOnly()) {
        for (const Row &r : rows) {
            if (r.owner.compare(m_sdm.waiterCode, Qt::CaseInsensitive) != 0) {
                choice.kind = Choice::Refused;
                choice.message
                    = m_sdm.Translate(QStringLiteral("Bu Masaya Mudahele Yetkiniz Yok.\rYetkili "
                                                     "Kodu: "))
                      + r.owner;
                return choice;
            }
        }
    }
    // Any row whose table number differs in length from the typed one means every returned check
    // goes to the picker, the table's own included; if typing "5" returned "5" and "5/1", both
    // would be offered.
    const bool split = std::any_of(rows.cbegin(), rows.cend(), [&tableNo](const Row &r) {
        return r.table.size() != tableNo.size();
    });
    if (split) {
        choice.kind = Choice::Picker;
        for (const Row &r : rows) {
            choice.checks << r.id;
            choice.tables << r.table;
        }
        return choice;
    }
    choice.kind = Choice::Open;
    // Only same-length rows are left here; the first by MASANO is opened.
    choice.checkId = rows.first().id;
    choice.waiter = rows.first().waiter;
    return choice;
}

// The check is opened by id with an empty first argument. Unless the station asks for the waiter
// code at each table, a non-empty GARSONKODU of the check replaces the session's waiterCode, so
// later work runs under the check's waiter.
bool TablePage::OpenChosenCheck(TFDM &fdm, qint64 checkId)
{
    if (!fdm.OpenCheck(QString(), checkId))
        return false;
    if (!askWaiterAtTable()) {
        const QString waiter = fdm.Header(QStringLiteral("GARSONKODU")).toString();
        if (!waiter.isEmpty())
            m_sdm.waiterCode = waiter;
    }
    return true;
}

bool TablePage::StorePositions(const QList<Position> &positions)
{
    // An empty list succeeds without opening a transaction.
    if (positions.isEmpty())
        return true;
    TVelmoraDB &db = m_sdm.DB;
    if (!db.transaction())
        return false;
    for (const Position &p : positions) {
        // Only rows still at 0,0 (NULL counting as 0) are touched, so a table placed elsewhere
        // meanwhile simply matches no row, which is not a failure. A failing statement rolls back
        // every position written before it.
        if (!db.exec(QStringLiteral("UPDATE MASALAR SET XPOS=?,YPOS=? WHERE MASANO=? AND DEPART=? "
                                    "AND COALESCE(XPOS,0)=0 AND COALESCE(YPOS,0)=0"),
                     {p.x, p.y, p.tableNo, m_sdm.departmentCode})) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}
