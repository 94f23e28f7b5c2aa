#pragma once

#include <QList>
#include <QString>

class TFSDM;
class TFDM;

// The extras form on one line of the loaded check: the product's extras (OZELLIK) added to or
// taken off the line, each written into its note and priced into its unit price, the manual
// note, and the rule that a product asking for a note keeps the form open until it has one.
class ExtrasRules
{
public:
    struct Extra
    {
        qint64 id = 0; // 0: not yet stored
        QString name;
        double price = 0.0;
    };

    ExtrasRules(TFSDM &sdm, TFDM &fdm, int row);

    int row() const { return m_row; }
    qint64 productId() const { return m_product; }
    const QList<Extra> &extras() const { return m_extras; }
    // Reads the product's extras (one query) and the price the line had before its extras.
    bool Load();
    double PriceBeforeExtras() const { return m_basePrice; }

    // "Ekle" and "Çıkar": the note gets " +name" or " -name", the price the extra's difference.
    // A price below zero is refused.
    bool AddExtra(int index);
    bool RemoveExtra(int index);
    // "Sıfırla": after the question, the note empties and the price goes back to what it was
    // before the extras.
    bool Reset();

    // The manual page.
    bool AppendToNote(const QString &text);
    bool Backspace();
    bool ClearNote();
    QString Note() const;

    // The product's extras list is edited on the form: a new extra gets price 0 and the
    // line's product.
    bool SaveExtra(int index, const QString &name, double price);
    int NewExtra();
    bool DeleteExtra(int index);

    // The form may close unless the product asks for a note and the note is empty.
    bool MayClose();

private:
    bool setPriceAndNote(double price, const QString &note);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    int m_row;
    qint64 m_product = 0;
    double m_basePrice = 0.0;
    QList<Extra> m_extras;
};
