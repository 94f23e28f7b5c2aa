#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <functional>

class RegionalFormat;
class TFDM;

// The lines of the loaded check for the grid "RDBD", in the grid's column order; lines sent to
// the kitchen (SIP) are painted peach.
class CheckLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QStringList &columnNames();
    static inline const QColor sentColour() { return QColor(255, 223, 206); }

    CheckLinesModel(TFDM &fdm, const RegionalFormat &regional, QObject *parent = nullptr);

    // The check changed: the grid reads it again.
    void reload();
    void setProductNames(const QHash<qint64, QString> &names) { m_names = names; }
    // A product the names did not have yet (made on another station since they were read).
    bool hasProductName(qint64 id) const { return m_names.contains(id); }
    void setCaption(const QString &column, const QString &caption);

    // Typing in the grid: the columns that may be edited, an empty row at the end for a
    // product code, and who takes what was typed (false: refused, the line stays).
    QStringList editableColumns;
    bool entryRow = false;
    std::function<bool(int row, const QString &column, const QString &text)> editLine;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TFDM &m_fdm;
    const RegionalFormat &m_regional;
    QHash<qint64, QString> m_names;
    QHash<QString, QString> m_captions;
};
