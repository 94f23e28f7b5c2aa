/*
 * Builds made-up data sets so that a layout can be shown without real data. Fields are gathered
 * from every band's data slot, condition and memo expressions. They are grouped per slot name and
 * merged case-insensitively, and each group becomes a MemoryDataSet with the requested number of
 * rows.
 */
#include "ReportSample.h"

#include "ReportExpression.h"

namespace Report {

namespace {

// Walks an expression tree and records each field node as its slot text, field name and numeric
// flag. The flag is passed downward, so every field anywhere under an aggregate or binary node
// gets a number column.
void collectFields(const ExprPtr &node,
                   bool numeric,
                   QList<std::tuple<QString, QString, bool>> *fields)
{
    if (!node)
        return;
    if (node->kind == ExprNode::Kind::Field)
        fields->append({node->text, node->field, numeric});
    for (const ExprPtr &arg : std::as_const(node->args))
        collectFields(
            arg, numeric || node->isAggregate() || node->kind == ExprNode::Kind::Binary, fields);
}

} // namespace

std::map<QString, std::unique_ptr<MemoryDataSet>> SampleDataFor(const ReportLayout &layout,
                                                                int rows)
{
    QList<std::tuple<QString, QString, bool>> fields;
    for (const ReportPage &page : layout.pages) {
        for (const Band &band : page.bands) {
            if (!band.dataSlot.isEmpty())
                fields.append({band.dataSlot, QString(), false});
            QString error;
            // The parse error is not checked; collectFields returns at once on a null tree.
            collectFields(ParseExpression(band.condition, &error), false, &fields);
            for (const ReportObject &o : band.objects) {
                for (const MemoPiece &piece : ParseMemoText(o.text).pieces)
                    collectFields(piece.expression, o.display == DisplayKind::Numeric, &fields);
            }
        }
    }
    std::map<QString, std::unique_ptr<MemoryDataSet>> sets;
    std::map<QString, QList<QPair<QString, bool>>> slotFields;
    for (const auto &[slot, field, numeric] : fields) {
        // Slot names are normalised to frDB plus their suffix, so FRDB2 and frdb2 share the key
        // frDB2.
        const QString key = slot.toLower() == u"frdb" ? QStringLiteral("frDB")
                                                      : QStringLiteral("frDB") + slot.mid(4);
        // Creating the key before the empty-field check gives a band's slot a data set even when
        // nothing reads a field from it.
        auto &list = slotFields[key];
        if (field.isEmpty())
            continue;
        bool found = false;
        for (auto &entry : list) {
            if (entry.first.compare(field, Qt::CaseInsensitive) == 0) {
                // A field used both as a number and as text becomes numeric.
                entry.second = entry.second || numeric;
                found = true;
            }
        }
        if (!found)
            list.append({field, numeric});
    }
    for (const auto &[slot, list] : slotFields) {
        auto set = std::make_unique<MemoryDataSet>();
        for (const auto &entry : list)
            set->addField(entry.first, entry.second ? ColumnKind::Float : ColumnKind::Text);
        for (int r = 1; r <= rows; ++r) {
            QVariantList values;
            for (const auto &entry : list)
                values << (entry.second ? QVariant(r * 10.5)
                                        : QVariant(entry.first + u' ' + QString::number(r)));
            set->appendRow(values);
        }
        sets[slot] = std::move(set);
    }
    return sets;
}

} // namespace Report
