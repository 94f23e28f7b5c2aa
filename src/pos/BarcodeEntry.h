#pragma once

#include <QString>

class OrderEntry;
class TFSDM;
class TFDM;

// Products onto the check by barcode (the barcode field, or a scanner typing anywhere on the
// screen) and the definition of a product's barcode from the POS.
class BarcodeEntry
{
public:
    static inline const QString ambiguousText
        = QStringLiteral("Bu barkod birden fazla ürün için  tanımlı.Kontrol ediniz..");
    static inline const QString unknownText
        = QStringLiteral("Barkod Bu Departmanda Tanimli Değil...");

    enum class Result {
        Empty,     // nothing typed
        NoCheck,   // TPOS mode without a check
        Added,     // a line of the product
        Refused,   // the user was told why; nothing changed
        Undefined, // no product has it and definition is on: define it on the current line
    };

    BarcodeEntry(TFSDM &sdm, TFDM &fdm, OrderEntry &entry);

    // Adds a line of the product with the barcode; row receives the new line.
    Result Add(const QString &barcode, const QString &quantityText, int *row = nullptr);
    // Gives the product of the line the barcode, after the question. Refused when another
    // product has it; a main barcode the product already has is replaced only when the user
    // agrees.
    bool DefineBarcode(const QString &barcode, int row);

    // Settings, read here only.
    bool barcodeTableUsed();
    bool bySoldDepartments();
    bool definitionActive();
    bool panelActive();

    int lastStatements = 0;

private:
    QString productOfOther(const QString &barcode, qint64 productId);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    OrderEntry &m_entry;
};
