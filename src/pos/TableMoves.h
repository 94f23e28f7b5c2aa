#pragma once

#include "TableOperations.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class TFSDM;
class TVelmoraDB;

// Lines moved between two checks in memory (the table split, the check split and the product
// transfer hold their moves until the user confirms). Side 0 is the giving check, side 1 the
// receiving one; moves go both ways.
//
// A moved quantity joins a line of the other side only when that line is the same in every
// column but its quantity and amount (price, discount, happy-hour mark, sent and printed marks,
// revenue group, waiter, person, note), so no unit changes price and no printed line is edited
// around its guard; otherwise it becomes a line of its own that keeps all those columns.
class LineMoveModel
{
public:
    struct Line
    {
        QVariantMap values; // every column of the ADSSATIR row, upper-case names
        qint64 counter = 0; // 0: not written yet
        double savedQuantity = 0.0;
        QString name; // the product's name, for lists and the log
    };

    // Reads the product lines (info lines never move) of one side; checkId 0 leaves it empty
    // (a check still to be made). Remembers the check's version for the write.
    bool Load(TVelmoraDB &db, int side, qint64 checkId, QString *error);

    const QList<Line> &Lines(int side) const { return m_lines[side]; }
    qint64 CheckId(int side) const { return m_checkId[side]; }
    qint64 Version(int side) const { return m_version[side]; }
    void SetCheckId(int side, qint64 id) { m_checkId[side] = id; }

    // One unit with the line's sign; a quantity below one unit moves whole.
    bool MoveUnit(int side, int row);
    bool MoveWhole(int side, int row);
    bool Move(int side, int row, double quantity);

    // The amount a side's lines come to after their line discounts, rounded.
    double Total(int side) const;
    bool HasChanges() const;
    // Deleted lines of a side that were written before.
    const QList<qint64> &Deleted(int side) const { return m_deleted[side]; }
    // "2 x COLA, 1 x SU": what went from side to the other, for the activity log.
    QString MovedText(int side) const;

    static double LineAmount(const Line &line);

private:
    int findMatch(int side, const Line &line) const;

    QList<Line> m_lines[2];
    QList<qint64> m_deleted[2];
    qint64 m_checkId[2] = {0, 0};
    qint64 m_version[2] = {0, 0};
    // Quantity moved per product name from each side (net).
    QMap<QString, double> m_moved[2];
};

// The table operations that change whole checks: each confirmed operation is one transaction
// that raises the version of every check it touches (a station holding one of them is refused
// on its next save), tests that a target table is still free in the same transaction as the
// write, and leaves one activity-log line.
class TableMoves
{
public:
    explicit TableMoves(TFSDM &sdm);

    // The text of the last refusal or error (already shown to the user).
    QString lastError;

    // A check to a table of any sales department without an open check.
    bool TransferTable(qint64 checkId, const QString &department, const QString &table);

    // The first check's lines (info lines included) into the second; the first header goes,
    // with an audit line, and the second's totals are saved as the sum of its lines.
    bool MergeTables(qint64 firstId, qint64 secondId);

    // Waiter, department and table of a check; an occupied table either gets the next free
    // "/n" check of that table (AddCheck) or receives the lines (MergeInto). Empty values
    // leave a field as it is.
    enum class OccupiedTable { Refuse, AddCheck, MergeInto };
    bool TransferCheck(qint64 checkId,
                       const QString &waiter,
                       const QString &department,
                       const QString &table,
                       OccupiedTable whenOccupied,
                       QString *summary = nullptr);

    // What a new check made by a split carries.
    struct NewCheck
    {
        QString table;
        QString department;
        QString waiter; // empty: the giving check's waiter
        QString type = QStringLiteral("SATIS");
        bool requireFreeTable = true;
        bool unprinted = false; // its lines are to be printed again
    };
    // Writes the held moves: both checks' lines and totals, the new check when side 1 has no
    // id yet (its id is set into the model). operation names the log line.
    bool CommitLineMoves(LineMoveModel &model, const NewCheck *newCheck, const QString &operation);

    // The first "table/n" (n from 1) that no open check of the department uses.
    QString NextFreeSuffix(const QString &department, const QString &table);
    // Whether an open check of the department sits on exactly that table.
    bool TableOccupied(const QString &department, const QString &table, qint64 *checkId = nullptr);
    // The open check of a department and table, if any, and the number of checks found.
    int OpenChecksOn(const QString &department, const QString &table, qint64 *firstId);

    // A table number a check may carry: not empty, not beginning with "Z" (the mark of a closed
    // check) and not longer than the column.
    static bool TableNumberUsable(const QString &table);
    // The same rule and text as wherever a table number is typed.
    static inline const QString &unusableTable = TableOperations::badTableText;

    // What the dialogs list.
    struct CheckRef
    {
        qint64 id = 0;
        QString table;
        double total = 0.0;
    };
    // The open checks of a department by table number.
    QList<CheckRef> OpenChecks(const QString &department);
    // The department's tables without an open check.
    QStringList FreeTables(const QString &department);
    // Sales departments: code and name.
    QList<QPair<QString, QString>> SalesDepartments();

    // The texts the user sees for the refusals.
    static inline const QString differentTables = QStringLiteral("Lütfen Farklı Masalar Seçiniz.");
    static inline const QString freeTable = QStringLiteral("Lütfen Boş Bir Masa Seçiniz");
    static inline const QString changedElsewhere = QStringLiteral(
        "Bu Adisyon Başka Bir Terminalde Değiştirilmiş; İşlem Yapılmadı. Listeyi Yenileyiniz.");

private:
    bool begin();
    bool finish(bool ok);
    bool fail(const QString &text);
    bool lockTable(const QString &department, const QString &table);
    bool raiseVersion(qint64 checkId, qint64 expectedVersion = -1);
    bool saveTotals(qint64 checkId);
    QString headerText(qint64 checkId);
    bool log(qint64 checkId, const QString &operation, const QString &change);

    TFSDM &m_sdm;
};
