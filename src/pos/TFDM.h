#pragma once

#include "CheckRowSet.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

class TFSDM;

// The POS data module: the one check that is open at a time (its ADISYON header and its
// ADSSATIR lines, kept in memory until SaveCheck writes them in one transaction) and the rules
// that hang on it: numbering and defaults of a new check, line pricing, totals, the guards on
// printed lines, the merging of identical lines and the stamps of a closed check. Windows read
// and change the check only through here.
//
// A check carries a version (ADISYON.VERSIYON) that every save raises. A save whose header
// version is no longer the one read is refused, so a station never writes over what another
// station saved in the meantime; statements outside this module that change a check raise it
// too ("VERSIYON=COALESCE(VERSIYON,0)+1").
class TFDM
{
public:
    static inline const QString voidNote = QStringLiteral("I P T A L");
    static inline const QString versionColumn = QStringLiteral("VERSIYON");
    static constexpr qint64 infoLineProduct = -1;

    explicit TFDM(TFSDM &sdm);

    // Switches of the main screen that the rules read.
    bool tposMode = true;
    bool printAndLeave = false;   // "Adisyonu Yazdirip Masaya Birak"
    bool manualHappyHour = false; // the "HH" key: happy-hour rows apply at any day and hour
    bool dispatchRunning = false; // order send is working on the check
    bool printingCheck = false;   // the lines read include the info lines
    bool linePassFlag = false;    // loyalty-point screens may edit printed lines
    bool recipesLoading = false;  // recipe costs are not summed meanwhile
    // The main screen's "Happy Hour Devrede" label.
    bool happyHourLabelVisible = false;
    std::function<void(bool)> happyHourLabelChanged;

    // The check rates of USDTOPLAM and EUROTOPLAM (LoadCheckRates).
    double usdRate = 1.0;
    double euroRate = 1.0;

    // --- The open check ---
    // By id, or (id 0) by the current department and the table number. True when found.
    bool OpenCheck(const QString &tableNo, qint64 checkId = 0);
    // A new check in memory with its id and defaults; written by SaveCheck.
    bool NewCheck(const QString &tableNo);
    // Writes the header and the changed lines in one transaction (the caller's, when one is
    // open). False, with the user told why, when nothing was written.
    bool SaveCheck();
    // Forgets the check and whatever was not saved.
    void UnloadCheck();
    bool CheckLoaded() const { return m_loaded; }
    bool Modified() const;
    qint64 CheckId() const;
    double TotalAtOpening() const { return m_totalAtOpening; }

    QVariant Header(const QString &field) const;
    // Changes a header field; discount and service fields follow their rules (limit, coupling
    // of rate and amount, totals). False when the change was refused.
    bool SetHeader(const QString &field, const QVariant &value);

    // The header row and the lines as they stand in memory (the output data sets read them).
    const CheckRowSet &HeaderRows() const { return m_header; }
    const CheckRowSet &LineRows() const { return m_lines; }

    int LineCount() const { return m_lines.rowCount(); }
    QVariant Line(int row, const QString &field) const { return m_lines.value(row, field); }
    // ADET × BIRIMFIYAT, and the line discount ADET × BIRIMFIYAT × INDORAN.
    double LineAmount(int row) const;
    double LineDiscount(int row) const;
    // "% " followed by the line discount in percent.
    QString LineDiscountText(int row) const;
    // Changes a line field: a new product re-prices the line, prices are limited, printed lines
    // are refused. False when the change was refused.
    bool SetLine(int row, const QString &field, const QVariant &value);
    // A new line of a product, priced; -1 when refused (unknown product, price over the limit).
    int AddLine(qint64 productId, double quantity = 1.0);

    // What a new line of a product would get: its unit price, happy-hour mark and revenue
    // group, and whether the product asks for a note.
    struct LinePrice
    {
        double price = 0.0;
        bool happyHour = false;
        QString revenueGroup;
        bool noteRequired = false;
    };
    // Prices a product as a new line would be priced; false (the user told why) for an unknown
    // product or a price over the limit.
    bool PriceProduct(qint64 productId, LinePrice *result);
    // A new line with a price found by PriceProduct; -1 when no check is loaded.
    int AddPricedLine(qint64 productId, const LinePrice &price, double quantity);
    bool DeleteLine(int row);
    // The price and discount a guest's rules give a line at settlement (discount definitions,
    // the all-inclusive zero price). Printed lines take it too: it is not an edit of what was
    // ordered, and it is saved only with the settlement.
    bool SetLineGuestPricing(int row,
                             double unitPrice,
                             double rate,
                             const QString &discountId,
                             const QString &revenueGroup);

    void RecalculateTotals();
    bool AddInfoLine(const QString &text);
    // Collapses identical lines of the saved check in one transaction.
    bool MergeCheckLines();
    // Receipt number, cashier, "Z" table number and closing time, saved. Nothing happens to a
    // check that is closed already.
    bool StampCheckClosed();
    // Food, drink and other share of the total (YTOPLAM, ITOPLAM, DTOPLAM) from the saved lines.
    bool ComputeFoodDrinkTotals();
    // TOPIND, USDTOPLAM and EUROTOPLAM of the header.
    double TotalDiscount() const;
    double UsdTotal() const;
    double EuroTotal() const;

    // --- Prices ---
    double LookupHappyHourPrice(qint64 productId, double price);
    // The price on a product button.
    double MenuPrice(qint64 productId, double cardPrice);
    // The same from the department's price read with the product (null: none).
    double MenuPriceOf(double cardPrice, const QVariant &departmentPrice);
    void LoadCheckRates();

    // --- Numbers ---
    qint64 NewCheckId();
    qint64 NewSplitCheckId();
    // The table number of the running check of a waiter in FPOS mode.
    QString FposTableNumber() const;

    // --- Small services ---
    int PosMessage(const QString &text,
                   bool showCancel = false,
                   int fontSize = 0,
                   const QString &colour = QStringLiteral("black"));
    static bool CardDataChecksumOk(const QString &text);
    // An empty DEPART gets the four standard outlets.
    bool SeedDepartments();
    // Product MALIYET := sum of its recipe lines (ORAN × last purchase price of the item).
    bool UpdateRecipeCost(qint64 productId);
    // Whether a typed target cost ratio rounds the target price to 2 decimals.
    bool RoundTargetPrice();
    // A product group in use by stock cards cannot go; the user is told.
    bool ProductGroupDeletable(const QString &groupCode);

private:
    bool describe();
    bool readCheck(const QString &where, const QVariantList &values);
    bool readLines();
    bool prepareLine(int row);
    bool priceLine(int row, qint64 productId);
    void applyPrice(int row, qint64 productId, const LinePrice &price);
    double currencyFactor(const QString &currency, bool forCardPrice);
    bool setLinePrice(int row, double price);
    void postLine(int row);
    bool setDiscountRate(double rate);
    bool setDiscountAmount(double amount);
    bool setServiceAmount(double amount);
    double headerNumber(const QString &field) const;
    void setHeaderValue(const QString &field, const QVariant &value);
    bool writeCheck(QString *error, bool *conflict);
    bool reportConflict();
    void refuse(const QString &text);
    void showHappyHourLabel(bool visible);
    double round(double amount) const;

    // Settings, each read here and nowhere else.
    double maxUnitPrice(QString *text);
    double maxDiscountRate();
    bool happyHourInDepartment();
    bool departmentPricesOn();
    bool recalculateAfterEveryLine();
    bool mergeSameProducts();
    bool mergeAcrossPersons();
    QString defaultRoomNumber();
    int standardDiscountRate();
    int standardServiceRate();

    TFSDM &m_sdm;
    CheckRowSet m_header;
    CheckRowSet m_lines;
    bool m_loaded = false;
    qint64 m_version = 0;
    double m_totalAtOpening = 0.0;
};
