/*
 * Presents the loaded check's lines as a table whose columns follow a fixed list of field names,
 * and reads every value from TFDM on demand rather than keeping lines. reload() only resets the
 * model so views ask again. Product names come from a hash keyed by STOKID that is set from
 * outside. Header captions come from per-column overrides that fall back to the field name.
 * Editing goes through the editLine callback: flags() decides which cells are editable, and
 * setData() forwards changed text to it.
 */
#include "CheckLinesModel.h"

#include "CoreUtilities.h"
#include "RegionalFormat.h"
#include "TFDM.h"

#include <QColor>

const QStringList &CheckLinesModel::columnNames()
{
    // The order of this list is the column order; data(), flags() and headerData() map a column
    // index to its field through it, so moving a name moves its column.
    static const QStringList names{
        QStringLiteral("COUNTER"),    QStringLiteral("FISCOUNTER"), QStringLiteral("STOKID"),
        QStringLiteral("ACIKLAMA"),   QStringLiteral("H"),          QStringLiteral("URUNADI"),
        QStringLiteral("ADET"),       QStringLiteral("BIRIMFIYAT"), QStringLiteral("YAZ"),
        QStringLiteral("GARSONKODU"), QStringLiteral("BARKOD"),     QStringLiteral("TUTAR"),
        QStringLiteral("ADI2"),       QStringLiteral("ADI3"),       QStringLiteral("ADI4"),
        QStringLiteral("ADI5"),       QStringLiteral("GRUBU"),      QStringLiteral("SIP"),
        QStringLiteral("INDORAN"),    QStringLiteral("INDTUTAR"),   QStringLiteral("IORAN"),
        QStringLiteral("INDID"),      QStringLiteral("GGRUP"),      QStringLiteral("HHOUR"),
        QStringLiteral("DKOD"),       QStringLiteral("ZAYII")};
    return names;
}

CheckLinesModel::CheckLinesModel(TFDM &fdm, const RegionalFormat &regional, QObject *parent)
    : QAbstractTableModel(parent)
    , m_fdm(fdm)
    , m_regional(regional)
{}

void CheckLinesModel::reload()
{
    // An empty reset is enough because no line data is held here; rowCount and data read TFDM
    // again afterwards.
    beginResetModel();
    endResetModel();
}

void CheckLinesModel::setCaption(const QString &column, const QString &caption)
{
    // The caption is stored even for an unknown column, but the header repaints only when the name
    // is one of the columns.
    m_captions.insert(column, caption);
    const int section = int(columnNames().indexOf(column));
    if (section >= 0)
        emit headerDataChanged(Qt::Horizontal, section, section);
}

int CheckLinesModel::rowCount(const QModelIndex &parent) const
{
    // With entryRow set, one extra row follows the last line, so 5 lines give 6 rows; with no
    // check loaded there are 0 rows.
    return parent.isValid() || !m_fdm.CheckLoaded() ? 0 : m_fdm.LineCount() + (entryRow ? 1 : 0);
}

Qt::ItemFlags CheckLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Without an editLine callback no cell is editable.
    if (!index.isValid() || !editLine)
        return f;
    const QString &column = columnNames().at(index.column());
    const bool newLine = index.row() >= m_fdm.LineCount();
    // On the entry row only the product-name cell takes typing; existing lines use the
    // editableColumns list.
    if (newLine ? column == QLatin1String("URUNADI") : editableColumns.contains(column))
        f |= Qt::ItemIsEditable;
    return f;
}

bool CheckLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // Text equal to what is already shown is not passed on, so leaving a cell unchanged does not
    // call editLine.
    if (text == data(index, Qt::DisplayRole).toString())
        return false;
    return editLine(index.row(), columnNames().at(index.column()), text);
}

int CheckLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnNames().size());
}

QVariant CheckLinesModel::data(const QModelIndex &index, int role) const
{
    // The entry row lies past LineCount, so it shows empty and has no background.
    if (!index.isValid() || index.row() >= rowCount() || index.row() >= m_fdm.LineCount())
        return {};
    const int row = index.row();
    const QString &column = columnNames().at(index.column());
    if (role == Qt::BackgroundRole)
        return m_fdm.Line(row, QStringLiteral("SIP")).toInt() == 1 ? QVariant(sentColour())
                                                                   : QVariant();
    if (role == Qt::TextAlignmentRole
        && (column == QLatin1String("ADET") || column == QLatin1String("BIRIMFIYAT")
            || column == QLatin1String("TUTAR")))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (column == QLatin1String("URUNADI"))
        return m_names.value(m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong());
    // The line amount as it is stored and totalled, so the lines add up to the total shown.
    if (column == QLatin1String("TUTAR"))
        return m_regional.formatNumber(CoreUtilities::RoundTo(m_fdm.LineAmount(row), 2), 2);
    if (column == QLatin1String("INDTUTAR"))
        return m_regional.formatNumber(m_fdm.LineDiscount(row), 2);
    if (column == QLatin1String("IORAN"))
        return m_fdm.LineDiscountText(row);
    if (column == QLatin1String("BIRIMFIYAT"))
        return m_regional.formatNumber(m_fdm.Line(row, column).toDouble(), 2);
    if (column == QLatin1String("ADET")) {
        // Quantities show their fraction only when they have one: 2, 0,5, 1,25.
        const double quantity = m_fdm.Line(row, column).toDouble();
        // With a comma separator, 0.5 formats as "0,500" and trims to "0,5", while 2 goes "2,000",
        // then "2,", then "2".
        QString text = m_regional.formatNumber(quantity, 3, false);
        // Zeros are trimmed only while a separator is present, so a whole number such as "10"
        // keeps its zero.
        while (text.contains(m_regional.decimalSeparator) && text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(m_regional.decimalSeparator))
            text.chop(1);
        return text;
    }
    return m_fdm.Line(row, column);
}

QVariant CheckLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= columnNames().size())
        return {};
    const QString &column = columnNames().at(section);
    // The field name itself is shown when no caption has been set.
    return m_captions.value(column, column);
}
