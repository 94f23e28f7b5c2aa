#pragma once

#include <QString>

class TFDM;
class TFSDM;

// Taking back what a check holds, line by line: the void and the waste of a sent or printed
// line (the delete key's dialog), the refund key and the fast-POS waste key. A sent or printed
// line is never edited: it is netted by new lines, a void line at the line's price with the
// negative quantity and, for waste, a line of the quantity at price 0 marked ZAYII.
//
// Nothing can be taken back beyond what was sold: every quantity is capped at the net quantity
// of the product at that price on the check, lines not saved yet included. Each operation is
// saved at once and leaves one activity-log line with the check, product, quantity, amount,
// reason, waiter and, where another waiter's card let it pass, the approving waiter.
class Voids
{
public:
    static inline const QString voidRight = QStringLiteral("SATIR IADE IPTAL");
    static inline const QString refundRight = QStringLiteral("URUNIADE");
    static inline const QString fastWasteRight = QStringLiteral("FPOS ZAYII");
    static inline const QString refundPassword = QStringLiteral("İade İşlemi");
    static inline const QString alreadyVoidedText = QStringLiteral("Satır Daha Önce İptal Edilmiş");
    static inline const QString reasonMissingText = QStringLiteral("Ürünün İptal Sebebi Girilmeli");
    static inline const QString tooManyText
        = QStringLiteral("Iade Adedi Ürün Adedinden Fazla Olamaz");
    static inline const QString negativeText = QStringLiteral("Iade Adedi Eksi Olamaz");
    static inline const QString closedRefundText
        = QStringLiteral("Kapalı Adisyonda  İade Kullanılamaz");
    static inline const QString noQuantityText = QStringLiteral("Iade Adedini Giriniz");
    static inline const QString notNumberText = QStringLiteral("Iade Adedini Rakam Olarak Giriniz");
    static inline const QString fastWasteQuestion
        = QStringLiteral("Ürün Zayii Olacak. Emin misiniz?");
    static constexpr int reasonWidth = 100;

    Voids(TFSDM &sdm, TFDM &fdm);

    // What is left of the line's product at the line's price on the check: the sum of the
    // quantities of its lines in memory, saved or not (waste and info lines left out).
    double NetQuantity(int row) const;

    // --- The delete key on a sent or printed line ---
    // The right to void; false when refused (the user was told).
    bool MayVoid();
    // Whether the dialog shows the reason field ("&İptal" then needs a reason).
    bool ReasonShown();
    QString ProductName(int row);
    // The quantity the dialog starts at: 1, or what is left when that is less.
    QString InitialQuantity(int row) const;
    // "Artır" and "Azalt": the quantity text after the key; false (the user told why) when it
    // would pass what is left of the line or drop below one.
    bool Increase(int row, QString *quantityText);
    bool Decrease(int row, QString *quantityText);
    enum class Outcome {
        Done,   // the lines were written; the dialog closes
        Stay,   // a typing fault the user was told of; the dialog stays
        Closed, // refused for good (nothing left to take back, or the save failed)
    };
    // "&İptal" (waste false) and "&Zayii" (waste true).
    Outcome VoidLine(int row, const QString &quantityText, const QString &reason, bool waste);

    // --- The refund key ---
    // Right, open check and the named password; false when the dialog must not open.
    bool MayRefund();
    // "&İade Et": Stay keeps the dialog open after a typing fault.
    Outcome Refund(int row, const QString &quantityText);

    // --- The fast-POS waste key "Z" ---
    // Asks, checks the right, asks for a reason when reasons are entered, and wastes the
    // current line's quantity (capped as every void is). True when lines were written.
    bool FastWaste(int row);

private:
    bool allowed(const QString &operation);
    bool lineUsable(int row) const;
    bool refuseClosedCheck();
    bool parseQuantity(const QString &text, double *quantity) const;
    int addLine(int sourceRow, double quantity, bool waste, const QString &note, bool asRefund);
    bool saveOrTakeBack(int firstNewRow);
    Outcome writeVoid(int row, double quantity, const QString &reason, bool waste);
    void
    log(const QString &operation, int row, double quantity, double amount, const QString &reason);
    QString money(double amount) const;

    TFSDM &m_sdm;
    TFDM &m_fdm;
    QString m_approver; // the waiter whose card passed the last refused right
};
