#pragma once

#include "RevenueLines.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class RoomCharge;
class TFDM;
class TFSDM;

// Closing a check against its payments: the split between cash, card and the folio, and the
// settlement itself, which writes the closing stamp, the room or staff charge and the cash and
// card postings in one transaction of its own. A second station settling the same check is
// refused before it writes anything; after a failure the check is read again from the
// database, with what the cashier entered put back on it.
class Settlement
{
public:
    enum class Share { Cash, Card, Folio };
    enum class Start { Nothing, Refused, CardScreenMissing, RoomScreen };
    enum class Result { Settled, Refused, Failed };
    // What a check print reported.
    enum class PrintResult { NotAvailable, Printed, Failed };

    Settlement(TFSDM &sdm, TFDM &fdm, RoomCharge &room);

    // The close button: rights, the pending check saved, the closed-check refusal and the
    // integration mode. RoomScreen: the payment screen opens (after OpenPaymentScreen).
    Start StartSettlement();
    // Everything to the folio, the card kind cleared, the guest of the check looked up again.
    void OpenPaymentScreen();
    QString prefilledRoom() const { return m_prefilledRoom; }

    // The split keys: the whole total on one share, the rest on one share, a share left.
    void PayAll(Share share);
    void PayRest(Share share);
    void ShareLeft(Share share);
    // After a look-up: everything in cash for the cash stay, else on the folio.
    void ResetSplitForGuest();
    double ShareAmount(Share share) const;
    void SetShareAmount(Share share, double amount);
    // What to give back for the cash the guest handed over.
    double ChangeDue(double given) const;
    // The shares against TOPLAM: empty when they add up, carry its sign and none exceeds it.
    QString SplitRefusal() const;

    // "&Yazdır+Kapat".
    Result SettleCheck();
    // Cash and card takings on the cash stay (inside the settlement's transaction).
    bool PostCashAndCardPayments(double cash, double card, QString *error);
    // Stamps (when still open), computes the credit figures, prints through the hook. Runs
    // after the commit: a print is never part of the settlement's transaction.
    PrintResult CloseAndPrintCheck(QString *printError = nullptr);

    // The card department chosen for this settlement ("Kredi Kartını Seçiniz").
    QString cardKind;
    // Asks the cashier for a card department; empty when none was chosen.
    std::function<QString()> chooseCardKind;
    // Prints the loaded check; a failure's text names the printer. Unset: nothing is printed.
    using CheckPrintHook = std::function<PrintResult(QString *error)>;
    CheckPrintHook printCheck;
    // Prints the invoice of a closed check (the automatic invoice of a cash or card payment).
    std::function<void(qint64 closedCheckId)> printInvoice;
    // Runs after the settlement's commit and the check print, with the closed check's id:
    // hands the check to printInvoice when the automatic invoice applies.
    void AutomaticInvoice(qint64 closedCheckId);
    // "Fatura" / "Peşin Ödemede Otomatik Fatura", touch mode, and a cash or card share.
    bool AutomaticInvoiceApplies();
    // Runs between the stamp and the postings (tests make a settlement fail there).
    std::function<bool(QString *error)> afterStamp;

    QString CashDeskCode();
    QString CardDeskCode();
    bool HotelMode();

private:
    QString setting(const QString &section, const QString &key, const QString &def);
    double total() const;
    double round(double v) const;
    bool red(const QString &text);
    bool runInTransaction(double cash, double card, double open, bool wholeToFolio, QString *error);
    void reloadAfterFailure();
    void readSettingsFirst();

    TFSDM &m_sdm;
    TFDM &m_fdm;
    RoomCharge &m_room;
    QString m_prefilledRoom;
    // The products of the check's lines, read once while a settlement runs.
    std::optional<RevenueLines::Products> m_products;
};
