#pragma once

#include "RegionalFormat.h"
#include "ReportExpression.h"
#include "ReportLayout.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <functional>

class OutputDataSet;

namespace Report {

// One object placed on a prepared page, at its place on the paper (layout units from the
// paper's top left), with its text final.
struct PreparedObject
{
    QString name;
    QString band;
    ObjectKind kind = ObjectKind::Memo;
    QRectF rect;
    QString text;
    FontSpec font;
    QColor color;
    QColor background;
    bool frame = false;
    double lineWidth = 1;
    HAlign align = HAlign::Left;
    bool wordWrap = true;
    QByteArray picture;
};

struct PreparedPage
{
    double width = 0;
    double height = 0;
    QList<PreparedObject> objects;
};

// A report prepared once into pages; every output draws these same pages.
struct PreparedReport
{
    QList<PreparedPage> pages;
    QStringList errors; // expressions that could not be evaluated, each named once
    bool cancelled = false;

    // One line per page and per object (kind, band/name, place, text): what the golden tests
    // compare.
    QString dump() const;
    // The texts of every memo in page order.
    QStringList texts() const;
};

struct PrepareOptions
{
    RegionalFormat regional;
    QDateTime now; // DATE and TIME; invalid: the clock
    // Asked between rows of long reports; true stops the preparation.
    std::function<bool()> cancelRequested;
};

// Lays a layout out into pages over the bound data sets: bands, groups, master and detail
// rows, totals, stretching memos, page breaks. The data sets are read once, from their first
// record, and left at their end.
class ReportPreparer
{
public:
    ReportPreparer(const ReportLayout &layout, PrepareOptions options);
    ~ReportPreparer();

    // Binds a data set to a slot ("frDB", "frDB2" ... "frDB6"); null unbinds it.
    void bind(const QString &slot, OutputDataSet *dataSet);
    // Values the running program gives the report (company name, user, conditions...); they
    // take precedence over the layout's own variables.
    void setVariable(const QString &name, const QString &value);

    PreparedReport prepare();

    // The text a memo shows for a value, by its display kind and format.
    static QString FormatValue(const QVariant &value,
                               DisplayKind display,
                               const QString &format,
                               const RegionalFormat &regional);

private:
    class Run;
    const ReportLayout &m_layout;
    PrepareOptions m_options;
    QList<QPair<QString, OutputDataSet *>> m_slots;
    QList<QPair<QString, QString>> m_variables;
};

} // namespace Report
