#include "CheckLinesModel.h"

#include "TFDM.h"

#include <QColor>
#include <QLocale>

const QStringList &CheckLinesModel::columnNames()
{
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

CheckLinesModel::CheckLinesModel(TFDM &fdm, QObject *parent)
    : QAbstractTableModel(parent)
    , m_fdm(fdm)
{}

void CheckLinesModel::reload()
{
    beginResetModel();
    endResetModel();
}

void CheckLinesModel::setCaption(const QString &column, const QString &caption)
{
    m_captions.insert(column, caption);
    const int section = int(columnNames().indexOf(column));
    if (section >= 0)
        emit headerDataChanged(Qt::Horizontal, section, section);
}

int CheckLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_fdm.CheckLoaded() ? 0 : m_fdm.LineCount();
}

int CheckLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnNames().size());
}

QVariant CheckLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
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
    if (role != Qt::DisplayRole)
        return {};
    if (column == QLatin1String("URUNADI"))
        return m_names.value(m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong());
    if (column == QLatin1String("TUTAR"))
        return QLocale().toString(m_fdm.LineAmount(row), 'f', 2);
    if (column == QLatin1String("INDTUTAR"))
        return QLocale().toString(m_fdm.LineDiscount(row), 'f', 2);
    if (column == QLatin1String("IORAN"))
        return m_fdm.LineDiscountText(row);
    if (column == QLatin1String("BIRIMFIYAT"))
        return QLocale().toString(m_fdm.Line(row, column).toDouble(), 'f', 2);
    if (column == QLatin1String("ADET"))
        return QLocale().toString(m_fdm.Line(row, column).toDouble(), 'g', 6);
    return m_fdm.Line(row, column);
}

QVariant CheckLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= columnNames().size())
        return {};
    const QString &column = columnNames().at(section);
    return m_captions.value(column, column);
}
