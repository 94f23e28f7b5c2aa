#pragma once

#include "OrderDispatch.h"

#include <QString>

#include <functional>
#include <memory>

class CheckPrinter;
class OrderSlipPrinter;
class TFDM;
class TFSDM;
class TVelmoraDB;

// The order button: the open check is saved, every unsent line goes to the printer of its
// preparation group (OrderDispatch: once, and marked only when its slip was delivered), the
// check is tidied and saved, the interim check is printed where the station asks for it, and
// the check is unloaded. A save that is refused stops the send with the check still loaded.
class OrderSend
{
public:
    struct Outcome
    {
        enum class Kind {
            NoCheck,  // nothing loaded: the caller only shows its work page
            Refused,  // no right, or an empty check that may not be saved
            NotSaved, // the check stays loaded, the user was told why
            Failed,   // the dispatch failed in the database; the check stays loaded
            Sent,     // dispatched (failed groups stay unsent and were named), unloaded
        };
        Kind kind = Kind::NoCheck;
        OrderDispatch::Outcome dispatch;
    };
    using Done = std::function<void(const Outcome &)>;

    // slips: the unattended slip printer; checks: the interim check print.
    OrderSend(TFSDM &sdm, TFDM &fdm, OrderSlipPrinter &slips, CheckPrinter *checks);
    ~OrderSend();

    void SendOrders(Done done);
    // The group printing and marking of the loaded (saved) check.
    void DispatchOrders(std::function<void(const OrderDispatch::Outcome &)> done);
    bool Running() const { return m_running; }

    // The printer of a preparation group of the login department; empty: none.
    QString GroupPrinterName(int group);
    // The connection the claims run on (made at the first send).
    TVelmoraDB *claimConnection() { return m_db.get(); }

    // Settings, each read here and nowhere else.
    bool EmptyCheckRefused();
    bool PrintOrders();
    bool OrderDisplay();
    bool SortByPerson();
    bool AllPrinters();
    bool MessageAfterSend();
    bool InterimPrintOnThisStation();
    bool AskBeforeInterimPrint();

private:
    bool ensureDispatch();
    void report(const OrderDispatch::Outcome &d);
    void afterDispatch(Done done);
    void unload(Done done);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    OrderSlipPrinter &m_slips;
    CheckPrinter *m_checks;
    std::unique_ptr<TVelmoraDB> m_db;
    std::unique_ptr<OrderDispatch> m_dispatch;
    bool m_running = false;
    OrderDispatch::Outcome m_last;
};
