#pragma once

#include "PrinterService.h"
#include "SchemaModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MemoryDataSet;
class OutputDataSet;
class QSqlQuery;
class TVelmoraDB;
struct ConnectionParams;

// The rows of an active query with amount fields: ADET × BIRIMFIYAT rounded to decimals, in
// place of the query's columns of those names. Fields named in kinds take that kind (the
// file database reports no reliable types for a query's columns). The COUNTERs of the rows
// are appended to counters when given.
std::unique_ptr<MemoryDataSet> RowsWithAmount(QSqlQuery &q,
                                              const QStringList &amountFields,
                                              int decimals,
                                              const QHash<QString, ColumnKind> &kinds,
                                              QList<qint64> *counters = nullptr);
// The kinds of the columns of a table, by upper-case name.
QHash<QString, ColumnKind> ColumnKinds(TVelmoraDB &db, const QString &table);

// The order slips of one check, exactly once across stations and scanners.
//
// Everything happens in one transaction on a connection of its own (never the one FDM saves
// through): the check's header row is locked first (a row lock on the server database, the
// write lock on the file database), the unsent lines (SIP 0 or NULL) are read, each
// preparation group's slip is printed, and only the lines a delivered slip carried are marked
// sent, by their COUNTER; void lines are copied to ADSIADE in the same statement group as
// their mark, so a void is logged once. Lines of groups without a printer are released (marked
// without a slip). The commit makes it all visible at once; a second sender or scanner waits
// for the lock (or, for a scanner, leaves the check for its next tick) and then finds nothing
// left to print. A process that dies before the commit leaves every line unsent, so a slip the
// printer took just before may come out twice; a line is never lost.
class OrderDispatch
{
public:
    struct Options
    {
        int firstGroup = 1;
        int lastGroup = 11;
        bool byPerson = true;      // slip rows by person (H); else by group and product name
        bool allPrinters = false;  // every group printer receives all unsent lines
        bool printing = true;      // false: nothing is printed
        bool markUnprinted = true; // printing off: the lines are released (false: order display)
        bool skipBusy = false;     // a check another station is sending is left for later
    };
    struct Slip
    {
        int group = 0;
        QString printer;
        int rows = 0;
        PrintResult result;
    };
    struct Outcome
    {
        enum class Kind {
            Done,   // committed (some slips may have failed: see slips)
            Busy,   // another station holds the check; nothing done
            Failed, // database error; rolled back, nothing marked
        };
        Kind kind = Kind::Done;
        qint64 checkId = 0;
        QString tableNo;
        QString department;
        QList<Slip> slips;
        int marked = 0;   // lines marked sent after a delivered slip
        int released = 0; // lines marked without a slip (no printer for their group)
        int pending = 0;  // lines left unsent because their slip failed
        QString error;
        bool anyFailed() const
        {
            for (const Slip &s : slips)
                if (!s.result.delivered())
                    return true;
            return false;
        }
    };
    using Done = std::function<void(const Outcome &)>;
    // The printer of a preparation group of a department; empty: the group has none.
    using PrinterName = std::function<QString(const QString &department, int group)>;
    using SlipDone = std::function<void(const PrintResult &)>;
    using SlipPrinter = std::function<void(
        const QString &printer, OutputDataSet *header, OutputDataSet *rows, SlipDone done)>;

    OrderDispatch(TVelmoraDB &db, PrinterName printerName, SlipPrinter slipPrinter);
    // A connection for claims, to the database of params. waitMs bounds how long a statement
    // waits for a lock another station holds.
    static std::unique_ptr<TVelmoraDB>
    OpenConnection(const ConnectionParams &params, int waitMs, QString *error);
    ~OrderDispatch();

    // Prints and marks the unsent lines of the check; done runs once, when the transaction has
    // ended. Only one check at a time.
    void Dispatch(qint64 checkId, const Options &options, Done done);
    bool Busy() const { return m_running; }
    // Decimals of the slip amounts (the standard decimals).
    int decimals = 2;
    // Reads the settings a slip's print reads, before the transaction begins: on the file
    // database the station's own connection could not write a missing default while the
    // transaction holds the write lock.
    std::function<void()> readSettings;

    // Every statement of the claim is counted here (the benchmark reads it).
    TVelmoraDB &connection() { return m_db; }

private:
    struct Run;
    // Prints the next preparation group that has a printer and lines.
    void PrintGroupOrders(const std::shared_ptr<Run> &run);
    void finish(const std::shared_ptr<Run> &run);
    void fail(const std::shared_ptr<Run> &run, const QString &error);
    bool claim(const std::shared_ptr<Run> &run, bool *busy, QString *error);
    // Marks the given lines sent (those still unsent), copying the voids among them to the
    // void log first.
    bool MarkOrdersSent(qint64 checkId, const QList<qint64> &lines, int *marked, QString *error);

    TVelmoraDB &m_db;
    PrinterName m_printerName;
    SlipPrinter m_slipPrinter;
    bool m_running = false;
    QHash<QString, ColumnKind> m_lineKinds;
};
