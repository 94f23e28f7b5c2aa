#pragma once

#include "TFDM.h"

#include <QString>

class TFSDM;

// Putting products on the open check and changing its unsent lines: the product tap with its
// merge into an equal unsent line, the running check of FPOS mode, the line buttons (increase,
// decrease, delete, package, note), the price change and the settings of the quantity keys.
// Every change stays in the check's memory until the check is saved.
class OrderEntry
{
public:
    static inline const QString closedCheckText
        = QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz.");
    static inline const QString wrongDepartmentText = QStringLiteral("Yanlış Departman !!!");
    static inline const QString badPriceText
        = QStringLiteral("Hatalı Fiyat Girildi ; Lütfen Düzeltiniz");
    static inline const QString packageMark = QStringLiteral("+ PAKET");

    struct Tap
    {
        enum Kind {
            Added,   // a new line
            Merged,  // the quantity went into an equal unsent line
            NoCheck, // TPOS mode without a check: the work page shows
            Closed,  // a closed check, refused and unloaded
            Refused, // the user was told why; nothing changed
        };
        Kind kind = Refused;
        int row = -1;
        bool clearQuantity = false; // the quantity field empties after a new line
        bool openExtras = false;    // the extras form opens on the line
    };

    enum class LineResult { Done, Nothing, Refused, Closed, NeedsVoid };

    OrderEntry(TFSDM &sdm, TFDM &fdm);

    // A product tap (button, name or price): person is the selected person tab, or -1 when
    // the person tabs are hidden.
    Tap AddProduct(qint64 productId, const QString &quantityText, int person = -1);
    // FPOS mode: loads this waiter's running check at this station, or creates it once; a
    // second station of the same name waits for the first and loads the check it made.
    bool OpenRunningCheck();
    // A closed check ("Z" table number) is refused and unloaded; true when that happened.
    bool RefuseClosedCheck();
    // The loaded check belongs to the current department; else the user is told.
    bool CheckDepartment();

    // Line buttons on the given line of the loaded check.
    LineResult Increase(int row);
    LineResult Decrease(int row);
    LineResult Delete(int row);
    LineResult Package(int row);
    bool SetNote(int row, const QString &note);
    // Whether the line is sent or printed (the void dialog's work, not this screen's).
    bool LineLocked(int row) const;

    // The price change: whether it may start on the line (rights and product restriction,
    // the user told why not), then the typed price. BadValue keeps the price dialog open.
    enum class PriceResult { Changed, BadValue, Refused };
    bool MayChangePrice(int row);
    PriceResult ChangePrice(int row, const QString &text);

    // The quantity keys' texts and the minus key's right.
    QString DecimalKey();
    QString QuarterKey();
    QString HalfKey();
    QString OneAndHalfKey();
    bool MinusAllowed();
    // The extras form opens after a product that has extras.
    bool ShowExtrasAfterProduct();
    // Lines typed in the grid: quantities, a product code on a new line, and (by the
    // department's setting) prices.
    bool GridEntryActive();
    bool PriceTypingActive();
    Tap AddProductByCode(const QString &code, const QString &quantityText, int person = -1);
    bool SetQuantity(int row, const QString &text);

    // Statements sent by the last product tap.
    int lastStatements = 0;

private:
    int findMergeLine(qint64 productId, const TFDM::LinePrice &price, int person) const;
    bool extrasWanted(qint64 productId, bool noteRequired);
    bool holdsRight(const QString &operation);
    bool sameMoney(double a, double b) const;
    QString productName(qint64 productId);
    QString money(double amount) const;
    void logLineChange(const QString &operation, const QString &change);
    bool onlyMarkedPricesChange();

    TFSDM &m_sdm;
    TFDM &m_fdm;
};
