/*
 * Stores a cross-table design as JSON and builds the table a Model shows from it. setSource,
 * setDesign and setDecimals each end in rebuild(), which resets the model, groups the source rows
 * into sorted row keys and column keys, and adds every row's data values into its cell and into
 * the row, column and grand total cells stored under key -1. rowCount, columnCount, data and
 * headerData then lay the keys and cells out as one flat table: row-field columns first, then one
 * column per column key and data field, then the total columns, with a final total row. textRows
 * reads that same layout back as text.
 */
#include "PivotTable.h"

#include "CoreUtilities.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <map>

namespace Pivot {

namespace {

QJsonArray toArray(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

bool toList(const QJsonValue &value, QStringList *list)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            return false;
        *list << v.toString();
    }
    return true;
}

// Keys sort by value: numbers as numbers, dates as dates, texts by the Turkish alphabet; an
// empty value first.
int compareValues(const QVariant &a, const QVariant &b, ColumnKind kind, const QCollator &text)
{
    // A null value sorts before any other and two nulls are equal: a null against 5 gives 0 - 1 =
    // -1.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    // Flags are compared as numbers, like the number kinds.
    if (isNumberKind(kind) || kind == ColumnKind::Flag) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return text.compare(a.toString(), b.toString());
}

} // namespace

QByteArray Design::toJson() const
{
    QJsonArray data;
    for (const DataField &d : dataFields)
        data.append(QJsonObject{
            {QStringLiteral("field"), d.field},
            {QStringLiteral("summary"),
             d.summary == Summary::Count ? QStringLiteral("count") : QStringLiteral("sum")}});
    const QJsonObject o{{QStringLiteral("rows"), toArray(rowFields)},
                        {QStringLiteral("columns"), toArray(columnFields)},
                        {QStringLiteral("data"), data}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool Design::fromJson(const QByteArray &text, Design *design, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    Design d;
    // The text must be an object whose "rows" and "columns" are arrays of strings and whose "data"
    // is an array.
    bool ok = doc.isObject();
    const QJsonObject o = doc.object();
    ok = ok && toList(o.value(QStringLiteral("rows")), &d.rowFields)
         && toList(o.value(QStringLiteral("columns")), &d.columnFields)
         && o.value(QStringLiteral("data")).isArray();
    if (ok) {
        for (const QJsonValue &v : o.value(QStringLiteral("data")).toArray()) {
            // An element that is no object reads as an empty object; its "field" is then not a
            // string, so the design is rejected.
            const QJsonObject f = v.toObject();
            const QString summary = f.value(QStringLiteral("summary")).toString();
            if (!f.value(QStringLiteral("field")).isString()
                || (summary != u"sum" && summary != u"count")) {
                ok = false;
                break;
            }
            d.dataFields << DataField{f.value(QStringLiteral("field")).toString(),
                                      summary == u"count" ? Summary::Count : Summary::Sum};
        }
    }
    // The parser's own message is not passed on, and *design is only written once the whole text
    // was read.
    if (!ok) {
        *error = QStringLiteral("Rapor tasarımı okunamadı");
        return false;
    }
    *design = d;
    return true;
}

Model::Model(QObject *parent)
    : QAbstractTableModel(parent)
{}

void Model::setSource(Source source)
{
    m_source = std::move(source);
    // The current design is applied again, so fields the new source lacks are dropped from it.
    setDesign(m_design);
}

void Model::setDesign(const Design &design)
{
    // Field order is kept and repeats are dropped; a field given both as a row and a column field
    // stays a row field only. A data field may appear twice with different summaries, since
    // DataField compares both members.
    const auto known = [this](const QString &f) { return m_source.fieldNames.contains(f); };
    Design d;
    for (const QString &f : design.rowFields)
        if (known(f) && !d.rowFields.contains(f))
            d.rowFields << f;
    for (const QString &f : design.columnFields)
        if (known(f) && !d.columnFields.contains(f) && !d.rowFields.contains(f))
            d.columnFields << f;
    for (const DataField &f : design.dataFields)
        if (known(f.field) && !d.dataFields.contains(f))
            d.dataFields << f;
    // Before the source is known a loaded design is kept whole.
    m_design = m_source.fieldNames.isEmpty() ? design : d;
    rebuild();
}

void Model::setDecimals(int decimals)
{
    m_decimals = decimals;
    rebuild();
}

void Model::rebuild()
{
    beginResetModel();
    m_rowKeys.clear();
    m_columnKeys.clear();
    m_cells.clear();
    const auto indexes = [this](const QStringList &fields) {
        QList<int> out;
        for (const QString &f : fields)
            out << int(m_source.fieldNames.indexOf(f));
        return out;
    };
    const QList<int> rowIdx = indexes(m_design.rowFields);
    const QList<int> colIdx = indexes(m_design.columnFields);
    QList<int> dataIdx;
    for (const DataField &d : m_design.dataFields)
        dataIdx << int(m_source.fieldNames.indexOf(d.field));
    // A field missing from the source leaves the table empty, with keys and cells already cleared;
    // this happens for a design kept whole before any source is set.
    if (rowIdx.contains(-1) || colIdx.contains(-1) || dataIdx.contains(-1)) {
        endResetModel();
        return;
    }

    QCollator text(QLocale(QLocale::Turkish, QLocale::Turkey));
    const auto keyLess = [&](const QList<int> &fields) {
        // The comparator copies the field indexes but refers to text and m_source; both outlive
        // the maps, which live only inside rebuild.
        return [&, fields](const QVariantList &a, const QVariantList &b) {
            for (int i = 0; i < fields.size(); ++i) {
                const int c
                    = compareValues(a.at(i), b.at(i), m_source.fieldKinds.at(fields.at(i)), text);
                if (c != 0)
                    return c < 0;
            }
            // Keys equal in every field compare as not less either way, so the map merges them
            // into one key.
            return false;
        };
    };
    using KeyMap = std::map<QVariantList,
                            QList<int>,
                            std::function<bool(const QVariantList &, const QVariantList &)>>;
    KeyMap rows(keyLess(rowIdx));
    KeyMap cols(keyLess(colIdx));
    // With no row fields every row gets the same empty key, so there is a single row key; the same
    // holds for columns. A row shorter than the field list reads null there.
    for (int r = 0; r < m_source.rows.size(); ++r) {
        const QVariantList &row = m_source.rows.at(r);
        QVariantList rk, ck;
        for (int i : rowIdx)
            rk << row.value(i);
        for (int i : colIdx)
            ck << row.value(i);
        rows[rk] << r;
        cols[ck] << r;
    }
    QHash<int, int> rowOf, colOf; // source row -> key index
    // std::map walks its keys in sorted order, so each key's index is its place in the sorted
    // list.
    for (const auto &[key, members] : rows) {
        for (int r : members)
            rowOf.insert(r, int(m_rowKeys.size()));
        m_rowKeys << key;
    }
    for (const auto &[key, members] : cols) {
        for (int r : members)
            colOf.insert(r, int(m_columnKeys.size()));
        m_columnKeys << key;
    }

    const int n = int(dataIdx.size());
    const auto add = [&](Cell &cell, const QVariantList &row) {
        // A cell's lists are sized to the data fields on its first row.
        if (cell.sums.isEmpty()) {
            cell.sums.fill(0.0, n);
            cell.counts.fill(0, n);
        }
        for (int d = 0; d < n; ++d) {
            const QVariant v = row.value(dataIdx.at(d));
            // A null value is neither counted nor summed, so "Adet" counts the rows with a value
            // in that field.
            if (v.isNull())
                continue;
            cell.counts[d] += 1;
            // Each amount to the smallest unit first: the totals then add up what is shown.
            cell.sums[d] += CoreUtilities::RoundTo(v.toDouble(), m_decimals);
        }
    };
    for (int r = 0; r < m_source.rows.size(); ++r) {
        const QVariantList &row = m_source.rows.at(r);
        const int rk = rowOf.value(r), ck = colOf.value(r);
        // Each source row goes into four cells: its own, its row total, its column total and the
        // grand total.
        add(m_cells[{rk, ck}], row);
        add(m_cells[{rk, -1}], row);
        add(m_cells[{-1, ck}], row);
        add(m_cells[{-1, -1}], row);
    }
    endResetModel();
}

double Model::cellValue(const Cell *cell, int dataField) const
{
    // A combination with no source rows has no cell and shows 0.
    if (!cell || dataField < 0 || dataField >= cell->sums.size())
        return 0.0;
    if (m_design.dataFields.at(dataField).summary == Summary::Count)
        return cell->counts.at(dataField);
    // Sums are rounded again to drop the drift left by adding doubles.
    return CoreUtilities::RoundTo(cell->sums.at(dataField), m_decimals);
}

double Model::value(int rowKey, int columnKey, int dataField) const
{
    const auto it = m_cells.constFind({rowKey, columnKey});
    return cellValue(it == m_cells.cend() ? nullptr : &it.value(), dataField);
}

QString Model::keyText(const QVariant &value, ColumnKind kind) const
{
    if (value.isNull())
        return QString();
    // A date field or a QDate value is shown as dd.MM.yyyy; a value that is no valid date falls
    // back to its plain text.
    if (kind == ColumnKind::Date || value.metaType().id() == QMetaType::QDate)
        return value.toDate().isValid() ? value.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                        : value.toString();
    // Fractional kinds follow the model's decimals in the current locale.
    if (isFractionalKind(kind))
        return QLocale().toString(value.toDouble(), 'f', m_decimals);
    return value.toString();
}

QStringList Model::rowKeyText(int row) const
{
    QStringList out;
    const QVariantList &key = m_rowKeys.at(row);
    for (int i = 0; i < key.size(); ++i)
        out << keyText(
            key.at(i),
            m_source.fieldKinds.value(m_source.fieldNames.indexOf(m_design.rowFields.at(i))));
    return out;
}

QStringList Model::columnKeyText(int column) const
{
    QStringList out;
    const QVariantList &key = m_columnKeys.at(column);
    for (int i = 0; i < key.size(); ++i)
        out << keyText(
            key.at(i),
            m_source.fieldKinds.value(m_source.fieldNames.indexOf(m_design.columnFields.at(i))));
    return out;
}

int Model::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_design.dataFields.isEmpty() || m_source.rows.isEmpty())
        return 0;
    // With row fields there is one row per key plus the total row; without them only the total row
    // remains.
    return m_design.rowFields.isEmpty() ? 1 : int(m_rowKeys.size()) + 1;
}

int Model::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_design.dataFields.isEmpty())
        return 0;
    const int data = int(m_design.dataFields.size());
    // Example: 2 row fields, 3 column keys and 2 data fields give 2 + (3 + 1) * 2 = 10 columns,
    // the last two being the totals.
    const int keys = m_design.columnFields.isEmpty() ? 1 : int(m_columnKeys.size()) + 1;
    return int(m_design.rowFields.size()) + keys * data;
}

bool Model::isTotalRow(int row) const
{
    return m_design.rowFields.isEmpty() || row >= m_rowKeys.size();
}

void Model::locateColumn(int column, int *columnKey, int *dataField) const
{
    const int data = int(m_design.dataFields.size());
    // In the example above, column 9 gives c = 7, data field 7 % 2 = 1 and key 7 / 2 = 3, which
    // equals the key count and so becomes the total column (-1); column 4 gives data field 0 of
    // key 1.
    const int c = column - int(m_design.rowFields.size());
    *dataField = c % data;
    const int key = c / data;
    *columnKey = (m_design.columnFields.isEmpty() || key >= m_columnKeys.size()) ? -1 : key;
}

QVariant Model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    const bool total = isTotalRow(row);
    const int rowFields = int(m_design.rowFields.size());
    if (role == Qt::FontRole) {
        int key = 0, d = 0;
        if (column >= rowFields)
            locateColumn(column, &key, &d);
        // Key stays 0 in the row-field columns, so only the total row is bold there; in value
        // columns the total columns are bold too.
        if (total || (column >= rowFields && key < 0)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    if (column < rowFields) {
        if (role != Qt::DisplayRole)
            return {};
        if (total)
            return column == 0 ? totalCaption : QString();
        return rowKeyText(row).value(column);
    }
    int columnKey = 0, dataField = 0;
    locateColumn(column, &columnKey, &dataField);
    // The total row reads the cells stored under row key -1.
    const double v = value(total ? -1 : row, columnKey, dataField);
    switch (role) {
    case Qt::DisplayRole:
        // Counts are shown as whole numbers, sums with the model's decimals.
        return m_design.dataFields.at(dataField).summary == Summary::Count
                   ? QLocale().toString(qint64(v))
                   : QLocale().toString(v, 'f', m_decimals);
    // The raw number, so a caller can use the value without parsing the displayed text.
    case Qt::UserRole:
        return v;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1 down the side.
    if (orientation == Qt::Vertical)
        return section + 1;
    const int rowFields = int(m_design.rowFields.size());
    if (section < rowFields)
        return m_design.rowFields.at(section);
    int columnKey = 0, dataField = 0;
    locateColumn(section, &columnKey, &dataField);
    const DataField &d = m_design.dataFields.at(dataField);
    QString name = d.field;
    if (d.summary == Summary::Count)
        name += QStringLiteral(" (Adet)");
    if (m_design.columnFields.isEmpty())
        return name;
    const QString key
        = columnKey < 0 ? totalCaption : columnKeyText(columnKey).join(QStringLiteral(" / "));
    // A value column's header is its column key (fields joined by " / ") above the data field's
    // name; the total columns show the total caption instead of a key.
    return key + QStringLiteral("\n") + name;
}

QList<QStringList> Model::textRows() const
{
    QList<QStringList> out;
    QStringList header;
    for (int c = 0; c < columnCount(); ++c)
        header << headerData(c, Qt::Horizontal).toString().replace(u'\n', QStringLiteral(" - "));
    out << header;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columnCount(); ++c)
            row << data(index(r, c)).toString();
        out << row;
    }
    return out;
}

} // namespace Pivot
