#pragma once

#include "OrderDispatch.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class MemoryDataSet;
class OrderSlipPrinter;
class PrintJobRunner;
class ReportContext;
class TextOutput;
class TFSDM;
class TVelmoraDB;

// The handheld scanner of a station: on a timer it prints the orders that other terminals
// (handhelds) wrote into the check tables, and, where asked, the checks they closed. It works
// on a connection of its own, never on the check loaded in FDM (which it skips), and never
// opens a window: a failure is written once to the status bar and the check is tried again
// later, less often while it keeps failing. Any number of stations may scan the same
// department: each order line and each check is claimed before it is printed (see
// OrderDispatch), so it comes out once.
class OrderScanner : public QObject
{
    Q_OBJECT
public:
    OrderScanner(TFSDM &sdm, PrintJobRunner &runner, QObject *parent = nullptr);
    ~OrderScanner() override;

    // The id of the check loaded on this station (0: none).
    std::function<qint64()> loadedCheck;
    // The table page is read again (called when no check is loaded).
    std::function<void()> refreshTables;
    // True while the scanner prints (the main screen's scanner picture).
    std::function<void(bool)> printingChanged;

    // Whether this station scans (department and station switches) and its interval.
    static bool Active(TFSDM &sdm);
    int IntervalSeconds();
    bool ScanOrdersOn();
    bool ScanChecksOn();
    bool AllDepartments();
    bool OpenChecksOnly();
    bool ReportLayoutChecks();

    // Starts the timer when the station scans; false when it does not.
    bool Start();
    void Stop();
    // One tick: the orders, then the checks; done runs when both have ended. A tick never
    // starts while one is running.
    void Tick(std::function<void()> done = {});
    bool Running() const { return m_running; }

    void ScanOrders(std::function<void()> done);
    void ScanChecks(std::function<void()> done);
    // Every unprinted check (DIRTY 0) of the department, closed ones (or open ones), on its
    // department's check printer; DIRTY 1 only with the print delivered.
    void PrintScannedChecks(std::function<void()> done);

    // The scanner's own connection (made at the first tick); null when it could not be made.
    TVelmoraDB *connection();
    // Checks left for later after a failure, by id.
    int backedOff() const { return int(m_backoff.size()); }
    QTimer timer;

private:
    struct Backoff
    {
        int failures = 0;
        quint64 nextTick = 0;
    };
    void ordersFrom(std::shared_ptr<QList<qint64>> ids, int index, std::function<void()> done);
    void checksFrom(std::shared_ptr<QList<QPair<qint64, QString>>> checks,
                    int index,
                    std::function<void()> done);
    void printCheck(qint64 id, const QString &printer, std::function<void()> done);
    bool waiting(qint64 id) const;
    void failed(qint64 id, const QString &text);
    void succeeded(qint64 id);
    void setPrinting(bool on);
    void afterScan();

    TFSDM &m_sdm;
    PrintJobRunner &m_runner;
    std::unique_ptr<ReportContext> m_context;
    std::unique_ptr<TextOutput> m_text;
    std::unique_ptr<OrderSlipPrinter> m_slips;
    std::unique_ptr<TVelmoraDB> m_db;
    std::unique_ptr<OrderDispatch> m_dispatch;
    bool m_running = false;
    bool m_started = false;
    quint64 m_tick = 0;
    std::map<qint64, Backoff> m_backoff;
    QHash<QString, ColumnKind> m_lineKinds;
};
