/*
 * Moves order lines between two checks and moves whole checks between tables, writing every change
 * in one database transaction. LineMoveModel holds two sides, 0 and 1, each with the lines of one
 * check as read from ADSSATIR, the saved line counters that emptied, and the quantity moved per
 * product name; Move shifts quantity from one side to the other and joins it to an identical line
 * there. CommitLineMoves writes a model, creating the check of side 1 when it has none, and
 * TransferTable, MergeTables and TransferCheck act on whole headers. Each operation runs between
 * begin and finish, raises the version of every check it touches, refusing checks that are closed
 * or were saved elsewhere since being read, and rebuilds totals through TFDM before commit.
 */
#include "TableMoves.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace {

// Quantities closer than this count as equal: it decides a zero move, an emptied line and a
// changed quantity.
constexpr double quantityEpsilon = 1e-9;

double roundMoney(double amount)
{
    return TFSDM::RoundTo(amount, 2);
}

// Columns that say how much, not what: they never decide whether two lines are the same.
bool isAmountColumn(const QString &name)
{
    return name == QLatin1String("COUNTER") || name == QLatin1String("FISCOUNTER")
           || name == QLatin1String("ADET") || name == QLatin1String("TUTAR");
}

// Makes a value comparable across types for findMatch: an int 5 and a double 5.0 both give "5" (12
// significant digits), strings compare as text, and a null gives the empty string, so null and ""
// match.
QString sameValueKey(const QVariant &v)
{
    if (v.isNull())
        return QString();
    bool numeric = false;
    const double d = v.toDouble(&numeric);
    if (numeric && v.typeId() != QMetaType::QString)
        return QString::number(d, 'g', 12);
    return v.toString();
}

// Six significant digits: 2.0 is written "2" and 0.5 stays "0.5".
QString quantityText(double q)
{
    return QString::number(q, 'g', 6);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The in-memory move model

bool LineMoveModel::Load(TVelmoraDB &db, int side, qint64 checkId, QString *error)
{
    // Loading a side discards whatever was moved on it and not committed.
    m_lines[side].clear();
    m_deleted[side].clear();
    m_moved[side].clear();
    m_checkId[side] = checkId;
    m_version[side] = 0;
    // A side with id 0 starts empty; CommitLineMoves creates its check.
    if (checkId == 0)
        return true;
    // The version read here is the one CommitLineMoves demands when it raises it, so a save by
    // another station in between makes the commit fail.
    m_version[side]
        = db.scalar(QStringLiteral("SELECT COALESCE(VERSIYON,0) FROM ADISYON WHERE FISCOUNTER=?"),
                    {checkId},
                    error)
              .toLongLong();
    // Info lines (STOKID -1) are left out, so they never move; the product name is read under an
    // alias that cannot clash with an ADSSATIR column.
    QSqlQuery q = db.query(QStringLiteral("SELECT L.*,S.ADI AS URUNADI__ FROM ADSSATIR L LEFT "
                                          "JOIN STOK S ON S.STOKID=L.STOKID WHERE L.FISCOUNTER=? "
                                          "AND L.STOKID<>(-1) ORDER BY L.COUNTER"),
                           {checkId},
                           error);
    if (!q.isActive())
        return false;
    while (q.next()) {
        Line line;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            // Column names are upper-cased so the fixed names used below find them whatever case
            // the driver reports.
            const QString name = r.fieldName(i).toUpper();
            if (name == QLatin1String("URUNADI__"))
                line.name = q.value(i).toString();
            else
                line.values.insert(name, q.value(i));
        }
        // COUNTER identifies the saved row; savedQuantity is the baseline HasChanges and
        // CommitLineMoves compare the current ADET against.
        line.counter = line.values.value(QStringLiteral("COUNTER")).toLongLong();
        line.savedQuantity = line.values.value(QStringLiteral("ADET")).toDouble();
        // A line with no product name uses its ACIKLAMA; the name is the key of the moved summary.
        if (line.name.isEmpty())
            line.name = line.values.value(QStringLiteral("ACIKLAMA")).toString();
        m_lines[side] << line;
    }
    return true;
}

// Computed from the fields, not TUTAR: ADET 2, BIRIMFIYAT 10, INDORAN 0.1 give 20 × 0.9 = 18.
double LineMoveModel::LineAmount(const Line &line)
{
    const double gross = line.values.value(QStringLiteral("ADET")).toDouble()
                         * line.values.value(QStringLiteral("BIRIMFIYAT")).toDouble();
    return gross * (1.0 - line.values.value(QStringLiteral("INDORAN")).toDouble());
}

double LineMoveModel::Total(int side) const
{
    double total = 0.0;
    for (const Line &l : m_lines[side])
        total += LineAmount(l);
    // Summed unrounded and rounded once to 2 decimals.
    return roundMoney(total);
}

// A change is a saved line that emptied, a new line (counter 0) or a saved line whose quantity
// moved off its saved value; a unit moved across and back leaves none of these, so it is no
// change.
bool LineMoveModel::HasChanges() const
{
    for (int side = 0; side < 2; ++side) {
        if (!m_deleted[side].isEmpty())
            return true;
        for (const Line &l : m_lines[side])
            if (l.counter == 0
                || std::abs(l.values.value(QStringLiteral("ADET")).toDouble() - l.savedQuantity)
                       > quantityEpsilon)
                return true;
    }
    return false;
}

// Compares only the columns of the given line (an absent column on the candidate reads as null),
// skipping amounts, and returns the first row that matches or -1. FISCOUNTER and prices are
// compared too, so a line joins only lines carrying the same check id and price, such as earlier
// moves from the same check or its own origin when it comes back.
int LineMoveModel::findMatch(int side, const Line &line) const
{
    for (int row = 0; row < m_lines[side].size(); ++row) {
        const Line &other = m_lines[side].at(row);
        bool same = true;
        for (auto it = line.values.cbegin(); it != line.values.cend() && same; ++it) {
            if (isAmountColumn(it.key()))
                continue;
            same = sameValueKey(it.value()) == sameValueKey(other.values.value(it.key()));
        }
        if (same)
            return row;
    }
    return -1;
}

// Quantity 3 moves 1, -2 moves -1 and 0.5 moves 0.5; a quantity of 0 is refused by Move.
bool LineMoveModel::MoveUnit(int side, int row)
{
    if (row < 0 || row >= m_lines[side].size())
        return false;
    const double quantity = m_lines[side].at(row).values.value(QStringLiteral("ADET")).toDouble();
    // Less than one unit left (0.5 of a portion): the unit is what there is.
    if (std::abs(quantity) < 1.0)
        return Move(side, row, quantity);
    return Move(side, row, quantity < 0 ? -1.0 : 1.0);
}

bool LineMoveModel::MoveWhole(int side, int row)
{
    if (row < 0 || row >= m_lines[side].size())
        return false;
    return Move(side, row, m_lines[side].at(row).values.value(QStringLiteral("ADET")).toDouble());
}

// The quantity may be negative; it is subtracted from the giving line and added on the other side.
bool LineMoveModel::Move(int side, int row, double quantity)
{
    if (row < 0 || row >= m_lines[side].size() || std::abs(quantity) < quantityEpsilon)
        return false;
    const int other = 1 - side;
    Line &giving = m_lines[side][row];
    const double left = giving.values.value(QStringLiteral("ADET")).toDouble() - quantity;

    // The copy loses COUNTER, so findMatch ignores the counters of the candidates and, when
    // nothing matches, it becomes a new line to insert.
    Line moved = giving;
    moved.counter = 0;
    moved.savedQuantity = 0.0;
    moved.values.remove(QStringLiteral("COUNTER"));
    const int match = findMatch(other, moved);
    if (match >= 0) {
        Line &receiving = m_lines[other][match];
        // TUTAR is rebuilt as ADET × BIRIMFIYAT without INDORAN: 2 + 1 units at 12.5 give 37.5.
        const double q = receiving.values.value(QStringLiteral("ADET")).toDouble() + quantity;
        receiving.values.insert(QStringLiteral("ADET"), q);
        receiving.values.insert(
            QStringLiteral("TUTAR"),
            roundMoney(q * receiving.values.value(QStringLiteral("BIRIMFIYAT")).toDouble()));
    } else {
        moved.values.insert(QStringLiteral("ADET"), quantity);
        moved.values.insert(
            QStringLiteral("TUTAR"),
            roundMoney(quantity * moved.values.value(QStringLiteral("BIRIMFIYAT")).toDouble()));
        m_lines[other] << moved;
    }
    // Keyed by name and signed: two different lines with one name share an entry.
    m_moved[side][moved.name] += quantity;

    Line &giver = m_lines[side][row];
    // An emptied saved line is queued for DELETE at commit; an unsaved one (counter 0), such as a
    // moved line sent fully back, just disappears.
    if (std::abs(left) < quantityEpsilon) {
        if (giver.counter != 0)
            m_deleted[side] << giver.counter;
        m_lines[side].removeAt(row);
    } else {
        giver.values.insert(QStringLiteral("ADET"), left);
        giver.values.insert(
            QStringLiteral("TUTAR"),
            roundMoney(left * giver.values.value(QStringLiteral("BIRIMFIYAT")).toDouble()));
    }
    return true;
}

// Side 0 sent 3 "Cola" and side 1 sent back 1: side 0 reads "2 x Cola"; a name whose sends cancel
// out is left out.
QString LineMoveModel::MovedText(int side) const
{
    QStringList parts;
    for (auto it = m_moved[side].cbegin(); it != m_moved[side].cend(); ++it) {
        // What went and came back again is not a move.
        const double net = it.value() - m_moved[1 - side].value(it.key());
        if (std::abs(net) > quantityEpsilon)
            parts << quantityText(net) + QStringLiteral(" x ") + it.key();
    }
    return parts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------------
// Operations on whole checks

TableMoves::TableMoves(TFSDM &sdm)
    : m_sdm(sdm)
{}

// Keeps the text in lastError, shows it and returns false, so calls chain as "ok = step ||
// fail(error)".
bool TableMoves::fail(const QString &text)
{
    lastError = text;
    m_sdm.ShowError(text);
    return false;
}

// lastError is cleared so afterwards it holds only this operation's failure.
bool TableMoves::begin()
{
    lastError.clear();
    if (!m_sdm.DB.transaction())
        return fail(m_sdm.DB.lastError());
    // The file database: the first statement takes the write lock, waiting for a station that
    // is saving. A transaction that reads first holds a snapshot that SQLite cannot turn into a
    // write once another station has written, so the move would fail at once ("database is
    // locked") whenever another station saves meanwhile.
    if (m_sdm.DB.dialect().kind() != SqlDialect::Kind::Server) {
        QString error;
        // Matches no row and changes nothing; it only takes the write lock.
        if (!m_sdm.DB.exec(QStringLiteral("UPDATE ADISYON SET VERSIYON=VERSIYON WHERE 1=0"),
                           &error)) {
            m_sdm.DB.rollback();
            return fail(error);
        }
    }
    return true;
}

// A failed commit is rolled back and its driver error reported; when the operation already failed,
// the rollback is silent because fail told the user.
bool TableMoves::finish(bool ok)
{
    if (ok && m_sdm.DB.commit())
        return true;
    if (ok) {
        const QString error = m_sdm.DB.lastError();
        m_sdm.DB.rollback();
        return fail(error);
    }
    m_sdm.DB.rollback();
    return false;
}

bool TableMoves::lockTable(const QString &department, const QString &table)
{
    // Two stations testing the same table wait for each other here until the first one's
    // transaction ends, so the test and the write that follows cannot interleave. The file
    // database lets one writer at a time anyway.
    if (m_sdm.DB.dialect().kind() != SqlDialect::Kind::Server)
        return true;
    QString error;
    // Department and table are joined with 0x1f separators so "1"+"23" and "12"+"3" make different
    // keys; the lock ends with the transaction's commit or rollback.
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
                                 {QStringLiteral("MASA\x1f") + department + QChar(0x1f) + table},
                                 &error);
    if (!q.isActive())
        return fail(error);
    return true;
}

// Raises the version only of an existing check whose table number does not start with 'Z', and,
// when expectedVersion is not negative, only if it still holds that version; no returned row means
// one of these failed.
bool TableMoves::raiseVersion(qint64 checkId, qint64 expectedVersion)
{
    QString sql = QStringLiteral("UPDATE ADISYON SET VERSIYON=COALESCE(VERSIYON,0)+1 WHERE "
                                 "FISCOUNTER=? AND SUBSTR(MASANO,1,1)<>'Z'");
    QVariantList values{checkId};
    if (expectedVersion >= 0) {
        sql += QStringLiteral(" AND COALESCE(VERSIYON,0)=?");
        values << expectedVersion;
    }
    QString error;
    QSqlQuery q = m_sdm.DB.query(sql + QStringLiteral(" RETURNING FISCOUNTER"), values, &error);
    if (!q.isActive())
        return fail(error);
    if (!q.next())
        return fail(changedElsewhere);
    return true;
}

// A fresh TFDM reads the check inside this transaction, with the version raised here, and
// SaveCheck writes in the same transaction.
bool TableMoves::saveTotals(qint64 checkId)
{
    // The check's own rules make the totals (line discounts, check discount, service), saved
    // in this transaction.
    TFDM totals(m_sdm);
    if (!totals.OpenCheck(QString(), checkId))
        return fail(changedElsewhere);
    totals.RecalculateTotals();
    if (!totals.SaveCheck()) {
        // SaveCheck has told the user already, so only lastError is set.
        lastError = QStringLiteral("Adisyon Kaydedilemedi");
        return false;
    }
    return true;
}

// "DEPKODU/MASANO" with the department trimmed; empty when the check is not found.
QString TableMoves::headerText(qint64 checkId)
{
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT DEPKODU,MASANO FROM ADISYON WHERE "
                                                "FISCOUNTER=?"),
                                 {checkId});
    if (q.isActive() && q.next())
        return q.value(0).toString().trimmed() + u'/' + q.value(1).toString();
    return QString();
}

bool TableMoves::log(qint64 checkId, const QString &operation, const QString &change)
{
    return m_sdm.WriteActivityLog(QStringLiteral("ADISYON"),
                                  QString::number(checkId),
                                  operation,
                                  m_sdm.waiterCode + QStringLiteral(": ") + change);
}

// Counts every header on the table and gives the lowest FISCOUNTER; firstId is untouched when
// none, and a failed query counts 0.
int TableMoves::OpenChecksOn(const QString &department, const QString &table, qint64 *firstId)
{
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU=? "
                                                "AND MASANO=? ORDER BY FISCOUNTER"),
                                 {department, table});
    int count = 0;
    while (q.isActive() && q.next()) {
        if (count == 0 && firstId)
            *firstId = q.value(0).toLongLong();
        ++count;
    }
    return count;
}

bool TableMoves::TableOccupied(const QString &department, const QString &table, qint64 *checkId)
{
    return OpenChecksOn(department, table, checkId) > 0;
}

// Table "5" with "5/1" and "5/2" in use gives "5/3"; with only "5/2" it gives "5/1". The plain "5"
// is not looked at.
QString TableMoves::NextFreeSuffix(const QString &department, const QString &table)
{
    // Compared by the prefix itself (the server compares table numbers without regard to case,
    // where LIKE is not available), so no character of the number acts as a wildcard.
    const QString prefix = table + u'/';
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT MASANO FROM ADISYON WHERE DEPKODU=? AND "
                                                "SUBSTR(MASANO,1,?)=?"),
                                 {department, int(prefix.size()), prefix});
    QSet<QString> used;
    while (q.isActive() && q.next())
        used.insert(q.value(0).toString());
    for (int n = 1;; ++n) {
        const QString name = table + u'/' + QString::number(n);
        if (!used.contains(name))
            return name;
    }
}

bool TableMoves::TableNumberUsable(const QString &table)
{
    return TableOperations::TableNumberProblem(table).isEmpty();
}

// Closed checks (table number starting with 'Z') are left out.
QList<TableMoves::CheckRef> TableMoves::OpenChecks(const QString &department)
{
    QList<CheckRef> checks;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT FISCOUNTER,MASANO,TOPLAM FROM ADISYON "
                                                "WHERE DEPKODU=? AND SUBSTR(MASANO,1,1)<>'Z' "
                                                "ORDER BY MASANO,FISCOUNTER"),
                                 {department});
    while (q.isActive() && q.next())
        checks << CheckRef{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()};
    return checks;
}

// The database order is replaced by TableOperations' table order.
QStringList TableMoves::FreeTables(const QString &department)
{
    QStringList tables;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT MASANO FROM MASALAR T WHERE DEPART=? AND "
                                                "NOT EXISTS (SELECT 1 FROM ADISYON A WHERE "
                                                "A.DEPKODU=T.DEPART AND A.MASANO=T.MASANO) "
                                                "ORDER BY MASANO"),
                                 {department});
    while (q.isActive() && q.next())
        tables << q.value(0).toString();
    std::sort(tables.begin(), tables.end(), &TableOperations::TableNumberBefore);
    return tables;
}

QList<QPair<QString, QString>> TableMoves::SalesDepartments()
{
    QList<QPair<QString, QString>> departments;
    QSqlQuery q
        = m_sdm.DB.query(QStringLiteral("SELECT KODU,ADI FROM DEPART WHERE TUR='B' ORDER BY KODU"));
    while (q.isActive() && q.next())
        departments << qMakePair(q.value(0).toString(), q.value(1).toString());
    return departments;
}

// The old table is read before any test, inside the transaction.
bool TableMoves::TransferTable(qint64 checkId, const QString &department, const QString &table)
{
    if (!begin())
        return false;
    const QString from = headerText(checkId);
    const QString oldTable = m_sdm.DB
                                 .scalar(QStringLiteral("SELECT MASANO FROM ADISYON WHERE "
                                                        "FISCOUNTER=?"),
                                         {checkId})
                                 .toString();
    if (!TableNumberUsable(table)) {
        finish(false);
        return fail(unusableTable);
    }
    // The same table number is refused whatever the departments.
    if (oldTable == table) {
        finish(false);
        return fail(differentTables);
    }
    // The table is locked before it is tested, so the test and the UPDATE cannot interleave with
    // another station; raiseVersion also refuses a closed or missing check.
    bool ok = lockTable(department, table) && raiseVersion(checkId);
    if (ok && TableOccupied(department, table))
        ok = fail(freeTable);
    if (ok) {
        QString error;
        ok = m_sdm.DB.exec(QStringLiteral("UPDATE ADISYON SET MASANO=?,DEPKODU=? WHERE "
                                          "FISCOUNTER=?"),
                           {table, department, checkId},
                           &error)
             || fail(error);
    }
    if (ok)
        log(checkId,
            QStringLiteral("MASA TRANSFER"),
            from + QStringLiteral(" -> ") + department + u'/' + table);
    return finish(ok);
}

bool TableMoves::MergeTables(qint64 firstId, qint64 secondId)
{
    // Refused before a transaction starts.
    if (firstId == secondId)
        return fail(differentTables);
    if (!begin())
        return false;
    const QString from = headerText(firstId);
    const QString to = headerText(secondId);
    QString error;
    bool ok = raiseVersion(firstId) && raiseVersion(secondId);
    // The line count is taken before the lines leave, for the log.
    const int lines
        = ok ? m_sdm.DB
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?"),
                           {firstId})
                   .toInt()
             : 0;
    if (ok)
        ok = m_sdm.DB.exec(QStringLiteral("UPDATE ADSSATIR SET FISCOUNTER=? WHERE FISCOUNTER=?"),
                           {secondId, firstId},
                           &error)
             || fail(error);
    if (ok) {
        // The deleted header is written into the log as it was, like any audited delete.
        QSqlQuery q = m_sdm.DB.query(
            QStringLiteral("SELECT MASANO,DEPKODU,GARSONKODU,KISI,TOPLAM FROM ADISYON WHERE "
                           "FISCOUNTER=?"),
            {firstId});
        QString listing;
        if (q.isActive() && q.next())
            listing = QStringLiteral("MASANO:%1 DEPKODU:%2 GARSONKODU:%3 KISI:%4 TOPLAM:%5")
                          .arg(q.value(0).toString(),
                               q.value(1).toString(),
                               q.value(2).toString(),
                               q.value(3).toString(),
                               q.value(4).toString());
        // The result is released before the same table is written.
        q.finish();
        ok = m_sdm.DB.exec(
                 QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=?"), {firstId}, &error)
             || fail(error);
        if (ok)
            m_sdm.WriteActivityLog(QStringLiteral("ADISYON"),
                                   QString::number(firstId),
                                   QStringLiteral("SIL"),
                                   QStringLiteral("BD ") + listing);
    }
    // The second check's own rules make the totals of the joined lines.
    ok = ok && saveTotals(secondId);
    if (ok)
        log(secondId,
            QStringLiteral("MASA BIRLESTIR"),
            from + QStringLiteral(" -> ") + to + QStringLiteral(", %1 satır").arg(lines));
    return finish(ok);
}

bool TableMoves::TransferCheck(qint64 checkId,
                               const QString &waiter,
                               const QString &department,
                               const QString &table,
                               OccupiedTable whenOccupied,
                               QString *summary)
{
    if (!begin())
        return false;
    QString text;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT GARSONKODU,DEPKODU,MASANO FROM ADISYON "
                                                "WHERE FISCOUNTER=?"),
                                 {checkId});
    if (!q.isActive() || !q.next()) {
        finish(false);
        return fail(changedElsewhere);
    }
    const QString oldWaiter = q.value(0).toString();
    const QString oldDepartment = q.value(1).toString();
    const QString oldTable = q.value(2).toString();
    q.finish();
    // An empty department or table keeps the old one; an empty waiter keeps the old waiter below.
    const QString newDepartment = department.isEmpty() ? oldDepartment : department;
    const QString newTable = table.isEmpty() ? oldTable : table;
    bool ok = lockTable(newDepartment, newTable) && raiseVersion(checkId);
    QString error;
    qint64 targetId = 0;
    QString finalTable = newTable;
    bool merge = false;
    // Occupancy is tested only when the check leaves its table. Refuse fails, AddCheck takes the
    // next "table/n" number, and any other choice joins the check to the lowest check id on that
    // table.
    if (ok && (newTable != oldTable || newDepartment != oldDepartment)) {
        const int found = OpenChecksOn(newDepartment, newTable, &targetId);
        if (found > 0 && targetId != checkId) {
            if (whenOccupied == OccupiedTable::Refuse)
                ok = fail(freeTable);
            else if (whenOccupied == OccupiedTable::AddCheck)
                finalTable = NextFreeSuffix(newDepartment, newTable);
            else
                merge = true;
        }
    }
    // When joining, the target table already holds a check, so its number is not tested.
    if (ok && !merge && !TableNumberUsable(finalTable))
        ok = fail(unusableTable);
    if (ok && merge) {
        // The target's version is raised too, so a station holding it cannot save over the joined
        // lines.
        ok = raiseVersion(targetId)
             && (m_sdm.DB.exec(
                     QStringLiteral("UPDATE ADSSATIR SET YAZ=0,FISCOUNTER=? WHERE FISCOUNTER=?"),
                     {targetId, checkId},
                     &error)
                 || fail(error));
        // The emptied header would stay open on the old table with nothing on it.
        if (ok)
            ok = m_sdm.DB.exec(
                     QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=?"), {checkId}, &error)
                 || fail(error);
        if (ok)
            m_sdm.WriteActivityLog(
                QStringLiteral("ADISYON"),
                QString::number(checkId),
                QStringLiteral("SIL"),
                QStringLiteral("BD MASANO:%1 DEPKODU:%2").arg(oldTable, oldDepartment));
        // The joined lines' totals are rebuilt on the target, and the target's own table name goes
        // into the summary.
        ok = ok && saveTotals(targetId);
        text = newTable + QStringLiteral(" Nolu Masayla Birles");
    } else if (ok) {
        // A change of table only gives "/Masa:7"; with a new waiter, "Grs:12/Masa:7".
        if (!waiter.isEmpty() && waiter != oldWaiter)
            text += QStringLiteral("Grs:") + waiter;
        if (newDepartment != oldDepartment)
            text += QStringLiteral("/Dept:") + newDepartment;
        if (finalTable != oldTable)
            text += QStringLiteral("/Masa:") + finalTable;
        // YAZCOUNT of the header and YAZ of every line are reset to 0.
        ok = m_sdm.DB.exec(
                 QStringLiteral("UPDATE ADISYON SET GARSONKODU=?,DEPKODU=?,MASANO=?,"
                                "YAZCOUNT=0 WHERE FISCOUNTER=?"),
                 {waiter.isEmpty() ? oldWaiter : waiter, newDepartment, finalTable, checkId},
                 &error)
             && m_sdm.DB.exec(
                 QStringLiteral("UPDATE ADSSATIR SET YAZ=0 WHERE FISCOUNTER=?"), {checkId}, &error);
        if (!ok)
            fail(error);
    }
    // A join is logged on the target, because the source header is gone.
    if (ok)
        log(merge ? targetId : checkId,
            QStringLiteral("CEK TRANSFER"),
            oldDepartment + u'/' + oldTable + QStringLiteral(" -> ") + text);
    // The summary is set even when the operation failed.
    if (summary)
        *summary = text;
    return finish(ok);
}

bool TableMoves::CommitLineMoves(LineMoveModel &model,
                                 const NewCheck *newCheck,
                                 const QString &operation)
{
    // Nothing moved: no transaction is opened.
    if (!model.HasChanges())
        return true;
    if (!begin())
        return false;
    TVelmoraDB &db = m_sdm.DB;
    QString error;
    bool ok = true;
    // Each existing check must still hold the version read at Load.
    for (int side = 0; side < 2 && ok; ++side)
        if (model.CheckId(side) != 0)
            ok = raiseVersion(model.CheckId(side), model.Version(side));
    qint64 newId = 0;
    // Side 1 without a check needs a NewCheck description; without one the move is refused.
    if (ok && model.CheckId(1) == 0) {
        if (!newCheck) {
            finish(false);
            return fail(changedElsewhere);
        }
        ok = TableNumberUsable(newCheck->table) || fail(unusableTable);
        ok = ok && lockTable(newCheck->department, newCheck->table);
        if (ok && newCheck->requireFreeTable
            && TableOccupied(newCheck->department, newCheck->table))
            ok = fail(freeTable);
        QString waiter = newCheck->waiter;
        // An empty waiter takes the waiter of side 0's check.
        if (ok && waiter.isEmpty())
            waiter = db.scalar(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE FISCOUNTER=?"),
                               {model.CheckId(0)})
                         .toString();
        if (ok) {
            newId = m_sdm.NextCounterValue(QStringLiteral("ADISYON"));
            const QDateTime now = m_sdm.clock.now();
            // The new header starts at version 1 with zero totals; saveTotals fills them after the
            // lines are written.
            ok = db.exec(QStringLiteral(
                             "INSERT INTO ADISYON (FISCOUNTER,MASANO,DEPKODU,GARSONKODU,"
                             "YETKILIKODU,ASAATI,TARIH,TUR,FKISINO,KISI,DIRTY,FISLI,STOPLAM,"
                             "INDTOPLAM,INDTUTAR,SERVISTUTAR,TOPLAM,YAZCOUNT,VERSIYON) VALUES "
                             "(?,?,?,?,?,?,?,?,'1',1,0,1,0,0,0,0,0,0,1)"),
                         {newId,
                          newCheck->table,
                          newCheck->department,
                          waiter,
                          waiter,
                          db.dialect().dateTimeValue(now),
                          db.dialect().dateValue(m_sdm.ProgramDate()),
                          newCheck->type},
                         &error)
                 || fail(error);
        }
    }
    const qint64 ids[2] = {model.CheckId(0), newId != 0 ? newId : model.CheckId(1)};
    for (int side = 0; side < 2 && ok; ++side) {
        // Deletes go first and match FISCOUNTER as well as COUNTER, so only a row of this side's
        // check is touched.
        for (qint64 counter : model.Deleted(side)) {
            ok = db.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE COUNTER=? AND FISCOUNTER=?"),
                         {counter, ids[side]},
                         &error)
                 || fail(error);
            if (!ok)
                break;
        }
        for (const LineMoveModel::Line &line : model.Lines(side)) {
            if (!ok)
                break;
            // A saved line is written only when its quantity changed, with the TUTAR computed by
            // Move.
            if (line.counter != 0) {
                const double q = line.values.value(QStringLiteral("ADET")).toDouble();
                if (std::abs(q - line.savedQuantity) < 1e-9)
                    continue;
                ok = db.exec(
                         QStringLiteral("UPDATE ADSSATIR SET ADET=?,TUTAR=? WHERE COUNTER=? "
                                        "AND FISCOUNTER=?"),
                         {q, line.values.value(QStringLiteral("TUTAR")), line.counter, ids[side]},
                         &error)
                     || fail(error);
                continue;
            }
            // COUNTER is left out of the insert, and FISCOUNTER is replaced by this side's check
            // id, because a moved line still carries the id of the check it came from.
            QStringList names;
            QStringList marks;
            QVariantList values;
            for (auto it = line.values.cbegin(); it != line.values.cend(); ++it) {
                if (it.key() == QLatin1String("COUNTER"))
                    continue;
                names << it.key();
                marks << QStringLiteral("?");
                if (it.key() == QLatin1String("FISCOUNTER"))
                    values << ids[side];
                else if (it.key() == QLatin1String("YAZ") && side == 1 && newId != 0
                         && newCheck->unprinted)
                    values << 0;
                else
                    values << it.value();
            }
            ok = db.exec(QStringLiteral("INSERT INTO ADSSATIR (") + names.join(u',')
                             + QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                         values,
                         &error)
                 || fail(error);
        }
    }
    // Both checks, the new one included, get their totals from their own rules.
    for (int side = 0; side < 2 && ok; ++side)
        ok = saveTotals(ids[side]);
    if (ok) {
        const QString from = headerText(ids[0]);
        const QString to = newCheck && newId != 0 ? newCheck->department + u'/' + newCheck->table
                                                  : headerText(ids[1]);
        QString change
            = from + QStringLiteral(" -> ") + to + QStringLiteral(": ") + model.MovedText(0);
        const QString back = model.MovedText(1);
        if (!back.isEmpty())
            change += QStringLiteral(" / <- ") + back;
        log(ids[0], operation, change);
    }
    // The new id is given to the model only after commit, so after a failure side 1 still has no
    // check and a retry creates it again.
    if (!finish(ok))
        return false;
    if (newId != 0)
        model.SetCheckId(1, newId);
    return true;
}
