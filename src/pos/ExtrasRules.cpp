/*
 * Edits one check line's unit price and note through the named extras stored in OZELLIK for the
 * line's product. Load must run first: it sets the product, the extras list and the base price,
 * which is the line price with every extra named in the note taken back out. Adding or removing an
 * extra moves the price by the extra's price and appends a " +name" or " -name" token to the note.
 * Reset returns to the base price with an empty note. The extras themselves are saved and deleted
 * in OZELLIK, and MayClose blocks closing when the product needs a note and none was given.
 */
#include "ExtrasRules.h"

#include "TFDM.h"
#include "TFSDM.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const QString birimFiyat = QStringLiteral("BIRIMFIYAT");
const QString aciklama = QStringLiteral("ACIKLAMA");

} // namespace

ExtrasRules::ExtrasRules(TFSDM &sdm, TFDM &fdm, int row)
    : m_sdm(sdm)
    , m_fdm(fdm)
    , m_row(row)
{}

QString ExtrasRules::Note() const
{
    return m_fdm.Line(m_row, aciklama).toString();
}

// Returns false for no check, a bad row or a failed query.
bool ExtrasRules::Load()
{
    if (!m_fdm.CheckLoaded() || m_row < 0 || m_row >= m_fdm.LineCount())
        return false;
    m_product = m_fdm.Line(m_row, QStringLiteral("STOKID")).toLongLong();
    m_extras.clear();
    QString error;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT OZELLIKID,ADI,FIYATI FROM OZELLIK WHERE "
                                                "STOKID=? ORDER BY OZELLIKID"),
                                 {m_product},
                                 &error);
    if (!q.isActive()) {
        m_sdm.ShowError(error);
        return false;
    }
    while (q.next())
        m_extras << Extra{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()};

    // The price before the extras: the extras the note names are taken back out of the price.
    // Longer names first, so "Peynirli" is not read as "Peynir".
    QList<Extra> byLength = m_extras;
    std::sort(byLength.begin(), byLength.end(), [](const Extra &a, const Extra &b) {
        return a.name.size() > b.name.size();
    });
    QString note = Note();
    // Example: price 55 with note " +Peynir +Sucuk", where Peynir costs 5 and Sucuk 10, gives 55 -
    // 5 - 10 = 40. A " -name" token adds the extra's price back. Only the local copy of the note
    // is changed.
    double price = m_fdm.Line(m_row, birimFiyat).toDouble();
    for (const Extra &e : std::as_const(byLength)) {
        if (e.name.isEmpty())
            continue;
        for (const auto &[mark, sign] :
             {std::pair{QStringLiteral(" +"), 1.0}, std::pair{QStringLiteral(" -"), -1.0}}) {
            const QString token = mark + e.name;
            qsizetype at = 0;
            while ((at = note.indexOf(token, at)) >= 0) {
                price -= sign * e.price;
                // Removing the token and searching again from the same position means each
                // occurrence is counted exactly once.
                note.remove(at, token.size());
            }
        }
    }
    m_basePrice = TFSDM::RoundTo(price, m_sdm.standardDecimals);
    return true;
}

// A negative price is refused. When the note cannot be set, the old price is put back, so price
// and note either change together or stay as they were.
bool ExtrasRules::setPriceAndNote(double price, const QString &note)
{
    if (price < 0.0) {
        m_sdm.ShowError(QStringLiteral("Fiyat Sıfırın Altına İnemez"));
        return false;
    }
    const QVariant oldPrice = m_fdm.Line(m_row, birimFiyat);
    if (!m_fdm.SetLine(m_row, birimFiyat, price))
        return false;
    if (!m_fdm.SetLine(m_row, aciklama, note)) {
        m_fdm.SetLine(m_row, birimFiyat, oldPrice);
        return false;
    }
    return true;
}

bool ExtrasRules::AddExtra(int index)
{
    // A new extra counts once it has a name.
    if (index < 0 || index >= m_extras.size() || m_extras.at(index).name.isEmpty())
        return false;
    const Extra &e = m_extras.at(index);
    // Removing an extra below a price of 0 is refused: price 3 less an extra of 5 gives -2.
    return setPriceAndNote(m_fdm.Line(m_row, birimFiyat).toDouble() + e.price,
                           Note() + QStringLiteral(" +") + e.name);
}

bool ExtrasRules::RemoveExtra(int index)
{
    // A new extra counts once it has a name.
    if (index < 0 || index >= m_extras.size() || m_extras.at(index).name.isEmpty())
        return false;
    const Extra &e = m_extras.at(index);
    return setPriceAndNote(m_fdm.Line(m_row, birimFiyat).toDouble() - e.price,
                           Note() + QStringLiteral(" -") + e.name);
}

bool ExtrasRules::Reset()
{
    if (!m_sdm.AskYesNo(QStringLiteral("Tüm Özellikler Sıfırlanacak ?")))
        return false;
    // The base price comes from Load, and the note is emptied completely, including any free text.
    if (!setPriceAndNote(m_basePrice, QString()))
        return false;
    return true;
}

// The text is appended with no separator added.
bool ExtrasRules::AppendToNote(const QString &text)
{
    return m_fdm.SetLine(m_row, aciklama, Note() + text);
}

// An empty note counts as success without a SetLine call.
bool ExtrasRules::Backspace()
{
    const QString note = Note();
    if (note.isEmpty())
        return true;
    return m_fdm.SetLine(m_row, aciklama, note.left(note.size() - 1));
}

bool ExtrasRules::ClearNote()
{
    return m_fdm.SetLine(m_row, aciklama, QString());
}

// The new extra has id 0 and no name, so AddExtra and RemoveExtra refuse it until it has a name.
int ExtrasRules::NewExtra()
{
    m_extras << Extra{0, QString(), 0.0};
    return int(m_extras.size()) - 1;
}

bool ExtrasRules::SaveExtra(int index, const QString &name, double price)
{
    if (index < 0 || index >= m_extras.size())
        return false;
    Extra &e = m_extras[index];
    QString error;
    bool ok = false;
    // Id 0 means the extra is not stored yet: it is inserted and given the returned id. The
    // in-memory name and price change only after the database accepts the write, and the name is
    // cut to 50 characters in both places.
    if (e.id == 0) {
        QSqlQuery q = m_sdm.DB.query(QStringLiteral("INSERT INTO OZELLIK (STOKID,ADI,FIYATI) "
                                                    "VALUES (?,?,?) RETURNING OZELLIKID"),
                                     {m_product, name.left(50), price},
                                     &error);
        ok = q.isActive() && q.next();
        if (ok)
            e.id = q.value(0).toLongLong();
    } else {
        ok = m_sdm.DB.exec(QStringLiteral("UPDATE OZELLIK SET ADI=?,FIYATI=? WHERE OZELLIKID=?"),
                           {name.left(50), price, e.id},
                           &error);
    }
    if (!ok) {
        m_sdm.ShowError(error);
        return false;
    }
    e.name = name.left(50);
    e.price = price;
    return true;
}

bool ExtrasRules::DeleteExtra(int index)
{
    if (index < 0 || index >= m_extras.size())
        return false;
    QString error;
    // An unsaved extra (id 0) is only dropped from the list.
    if (m_extras.at(index).id != 0
        && !m_sdm.DB.exec(QStringLiteral("DELETE FROM OZELLIK WHERE OZELLIKID=?"),
                          {m_extras.at(index).id},
                          &error)) {
        m_sdm.ShowError(error);
        return false;
    }
    m_extras.removeAt(index);
    return true;
}

// True when there is no valid line to check. Totals are recomputed first, then a non-empty note is
// enough. Otherwise closing is refused only when the product's ACKZORUNLU is 1, and a missing
// value reads as 0.
bool ExtrasRules::MayClose()
{
    if (!m_fdm.CheckLoaded() || m_row < 0 || m_row >= m_fdm.LineCount())
        return true;
    m_fdm.RecalculateTotals();
    if (!Note().trimmed().isEmpty())
        return true;
    const bool required
        = m_sdm.DB.scalar(QStringLiteral("SELECT ACKZORUNLU FROM STOK WHERE STOKID=?"), {m_product})
              .toInt()
          == 1;
    if (!required)
        return true;
    m_sdm.ShowError(QStringLiteral("Bu Ürün İçin Açıklama Girilmesi Zorunludur"));
    return false;
}
