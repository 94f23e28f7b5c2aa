/*
 * Turns a report layout and its bound data sets into positioned objects on prepared pages.
 * `ReportPreparer` only records data set bindings and variables; each `prepare()` builds a fresh
 * `Run`, which copies every bound data set's rows into slots and then walks the layout's pages. On
 * each page, bands are grouped into chains of header, group headers, master, details, group
 * footers and footer. Every band placed is evaluated through the `ExprContext` callbacks against
 * the slots' current rows and aggregates, and advances a vertical cursor that breaks pages when
 * bands no longer fit. Errors are collected once each in the result, and the total page count is
 * filled in after the last page.
 */
#include "ReportPreparer.h"

#include "OutputDataSet.h"
#include "ReportFonts.h"
#include "TurkishText.h"

#include <QRegularExpression>

namespace Report {

namespace {

// Stands for the page count until the last page is known.
const QChar TotalPagesMark(0xE000);

// A data set's rows copied out once, with a cursor that the bands move while the chain is walked.
struct SlotRows
{
    QString name;
    QStringList fields;
    QList<ColumnKind> kinds;
    QList<QVariantList> rows;
    int current = -1; // index into rows; -1: no current record
    QHash<QString, int> fieldCache;

    int field(const QString &fieldName)
    {
        // Misses are cached too (as -1), so an unknown field is searched for only once per name.
        const auto found = fieldCache.constFind(fieldName);
        if (found != fieldCache.constEnd())
            return *found;
        int index = -1;
        // PostgreSQL gives column names in lower case: "fiscounter" is FISCOUNTER, which
        // Turkish rules alone would not grant (i pairs with İ).
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).compare(fieldName, Qt::CaseInsensitive) == 0
                || TurkishText::equalsIgnoreCase(fields.at(i), fieldName)) {
                index = i;
                break;
            }
        }
        fieldCache.insert(fieldName, index);
        return index;
    }
};

// One aggregate call inside a memo. It is fed by the rows of `sourceBand` and read when its
// `owner` band is evaluated.
struct Aggregate
{
    const Band *owner = nullptr; // the band that shows it; reset after that band is printed
    ExprPtr call;
    QString sourceBand;
    double sum = 0;
    int count = 0;
    double min = 0;
    double max = 0;
};

// The bands that print around one master band, in the order they stand in the layout; group
// headers run outermost first.
struct Chain
{
    const Band *header = nullptr;
    QList<const Band *> groupHeaders;
    const Band *master = nullptr;
    QList<const Band *> details;
    QList<const Band *> groupFooters; // innermost first
    const Band *footer = nullptr;
};

// Example: "dd.mm.yyyy hh:nn" becomes "dd.MM.yyyy HH:mm". After an h, an m means minutes until a y
// or d comes; an s leaves that state unchanged, so "hh:mm:ss" becomes "HH:mm:ss".
QString delphiToQtDateFormat(const QString &format)
{
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar lower = c.toLower();
        if (lower == u'h') {
            out += u'H';
            afterHour = true;
        } else if (lower == u'n') {
            out += u'm';
        } else if (lower == u'm') {
            out += afterHour ? u'm' : u'M';
        } else if (lower == u'y' || lower == u'd' || lower == u's') {
            out += lower;
            if (lower != u's')
                afterHour = false;
        } else {
            out += c;
        }
    }
    return out;
}

// Typed values are converted directly. Text is tried as an ISO date-time, then with a space
// between date and time, then as a bare date at midnight, then as a bare time; if nothing parses,
// the result is invalid.
QDateTime toDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            dt = QDateTime(date, QTime(0, 0));
    }
    if (!dt.isValid()) {
        const QTime time = QTime::fromString(text, Qt::ISODate);
        if (time.isValid())
            dt = QDateTime(QDate(1899, 12, 30), time);
    }
    return dt;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

} // namespace

// Null values give empty text whatever the display kind. Values that cannot be read as the display
// kind expects are returned as their plain text.
QString ReportPreparer::FormatValue(const QVariant &value,
                                    DisplayKind display,
                                    const QString &format,
                                    const RegionalFormat &regional)
{
    if (value.isNull())
        return {};
    switch (display) {
    case DisplayKind::Numeric: {
        // Numbers read back from a database may come as texts, always with a "." point.
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        int decimals = 2;
        int minimum = 2;
        bool group = false;
        // With a printf-style format, "%.3f" gives 3 fixed decimals and "%d" gives none.
        if (format.startsWith(u'%')) {
            static const QRegularExpression printf(QStringLiteral(R"(\.(\d+))"));
            const auto m = printf.match(format);
            decimals = m.hasMatch() ? m.captured(1).toInt() : 0;
            minimum = decimals;
        } else if (!format.isEmpty()) {
            // "#,##0.00": a "0" decimal is always shown, a "#" one only when it is not zero.
            const qsizetype dot = format.indexOf(u'.');
            const QString places = dot < 0 ? QString() : format.mid(dot + 1);
            decimals = int(places.size());
            minimum = int(places.count(u'0'));
            group = format.contains(u',');
        }
        QString text = regional.formatNumber(number, qBound(0, decimals, 10), group);
        // For "0.##" and the value 3, the text "3.00" loses both zeros and then the separator,
        // giving "3". With "0.0#", the value 3.5 becomes "3.5".
        if (minimum < decimals) {
            int drop = 0;
            while (drop < decimals - minimum && text.endsWith(u'0')) {
                text.chop(1);
                ++drop;
            }
            if (drop == decimals && text.endsWith(regional.decimalSeparator))
                text.chop(1);
        }
        return text;
    }
    case DisplayKind::Date:
    case DisplayKind::Time:
    case DisplayKind::DateTime: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            return value.toString();
        if (!format.isEmpty())
            return dt.toString(delphiToQtDateFormat(format));
        if (display == DisplayKind::Date)
            return regional.formatDate(dt.date());
        if (display == DisplayKind::Time)
            return regional.formatTime(dt.time());
        return regional.formatDateTime(dt);
    }
    case DisplayKind::Text:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Whole floating values print without decimals, so 3.0 gives "3" and 2.5 gives "2.5" with
        // the regional separator.
        if (number == qRound64(number) && qAbs(number) < 1e15)
            return QString::number(qRound64(number));
        QString text = QString::number(number, 'g', 15);
        return text.replace(u'.', regional.decimalSeparator);
    }
    case QMetaType::QDate:
        return regional.formatDate(value.toDate());
    case QMetaType::QDateTime:
        return regional.formatDateTime(value.toDateTime());
    case QMetaType::QTime:
        return regional.formatTime(value.toTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

// Holds the state of one preparation. It refers to the preparer's layout, options and variables,
// so it must not outlive the `prepare()` call that creates it.
class ReportPreparer::Run : public ExprContext
{
public:
    Run(const ReportLayout &layout,
        const PrepareOptions &options,
        const QList<QPair<QString, QString>> &variables)
        : m_layout(layout)
        , m_options(options)
        , m_variables(variables)
    {
        // The time is fixed once, so every DATE and TIME in the report agrees.
        m_now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    }

    void addSlot(const QString &name, OutputDataSet *set)
    {
        SlotRows slot;
        slot.name = name;
        for (int f = 0; f < set->fieldCount(); ++f) {
            slot.fields << set->fieldName(f);
            slot.kinds << set->fieldKind(f);
        }
        // The rows are read when the preparation starts, not when the set is bound; this walk
        // leaves the data set's own cursor at its end.
        for (set->first(); !set->atEnd(); set->next()) {
            QVariantList row;
            row.reserve(slot.fields.size());
            for (int f = 0; f < slot.fields.size(); ++f)
                row << set->value(f);
            slot.rows << row;
        }
        // Like an opened data set, a slot stands on its first record until a band walks it.
        slot.current = slot.rows.isEmpty() ? -1 : 0;
        m_slots << slot;
    }

    PreparedReport run()
    {
        for (const ReportPage &page : m_layout.pages) {
            m_page = &page;
            preparePage();
            if (m_result.cancelled)
                break;
        }
        // The page count is only known here, so the mark left by TOTALPAGES# is replaced in every
        // object's text after all pages exist.
        const QString total = QString::number(m_result.pages.size());
        for (PreparedPage &page : m_result.pages) {
            for (PreparedObject &object : page.objects) {
                if (object.text.contains(TotalPagesMark))
                    object.text.replace(TotalPagesMark, total);
            }
        }
        return m_result;
    }

    // ExprContext
    QVariant fieldValue(const QString &slotName, const QString &field, QString *error) override
    {
        // A missing slot or field is noted as an error and yields null. A slot with no current
        // row, such as an empty one, yields null without an error.
        SlotRows *slot = findSlot(slotName);
        if (!slot) {
            noteError(QStringLiteral("%1.\"%2\": no data set is bound to %1").arg(slotName, field));
            return {};
        }
        const int index = slot->field(field);
        if (index < 0) {
            noteError(QStringLiteral("%1.\"%2\": no such field").arg(slotName, field));
            return {};
        }
        Q_UNUSED(error)
        if (slot->current < 0 || slot->current >= slot->rows.size())
            return {};
        return slot->rows.at(slot->current).at(index);
    }

    QVariant nameValue(const QString &name, QString *error) override
    {
        Q_UNUSED(error)
        const QString upper = name.toUpper();
        if (upper == u"LINE#")
            return m_line;
        // `startPage` has already appended the current page, so the count is its 1-based number.
        if (upper == u"PAGE#")
            return m_result.pages.size();
        if (upper == u"TOTALPAGES#")
            return QString(TotalPagesMark);
        if (upper == u"DATE")
            return m_now.date();
        if (upper == u"TIME")
            return m_now.time();
        // Variables given to the preparer are searched before the layout's own, so a value from
        // `setVariable` hides a layout variable of the same name.
        for (const auto &v : m_variables) {
            if (TurkishText::equalsIgnoreCase(v.first, name))
                return v.second;
        }
        for (const auto &v : m_layout.variables) {
            if (TurkishText::equalsIgnoreCase(v.first, name))
                return v.second;
        }
        noteError(QStringLiteral("%1: unknown name").arg(name));
        return {};
    }

    QVariant aggregateValue(const ExprNode &call, QString *error) override
    {
        Q_UNUSED(error)
        for (const Aggregate &a : std::as_const(m_aggregates)) {
            // An aggregate is matched both by its exact call node and by the band being evaluated.
            // Outside its owner band, or with no match at all, the value is 0.
            if (a.call.get() == &call && a.owner == m_printing) {
                if (call.text == u"COUNT")
                    return a.count;
                if (call.text == u"AVG")
                    return a.count ? a.sum / a.count : 0.0;
                if (call.text == u"MIN")
                    return a.min;
                if (call.text == u"MAX")
                    return a.max;
                return a.sum;
            }
        }
        return 0.0;
    }

private:
    SlotRows *findSlot(const QString &name)
    {
        for (SlotRows &slot : m_slots) {
            if (slot.name.compare(name, Qt::CaseInsensitive) == 0)
                return &slot;
        }
        return nullptr;
    }

    void noteError(const QString &text)
    {
        if (!m_result.errors.contains(text))
            m_result.errors << text;
    }

    // The parse is cached per object address, so a parse error is noted once; the cache is cleared
    // for each page because the addresses belong to that page.
    const ParsedMemo &parsed(const ReportObject &object)
    {
        auto found = m_parsed.find(&object);
        if (found == m_parsed.end()) {
            found = m_parsed.insert(&object, ParseMemoText(object.text));
            if (!found->error.isEmpty())
                noteError(object.name + QStringLiteral(" ") + found->error);
        }
        return *found;
    }

    // One aggregate is created for each aggregate call in each memo of the page, owned by the band
    // holding the memo. One naming an unknown band is kept but is never fed.
    void collectAggregates()
    {
        m_aggregates.clear();
        for (const Band &band : m_page->bands) {
            for (const ReportObject &object : band.objects) {
                if (object.kind != ObjectKind::Memo)
                    continue;
                for (const MemoPiece &piece : parsed(object).pieces) {
                    QList<ExprPtr> calls;
                    CollectAggregates(piece.expression, &calls);
                    for (const ExprPtr &call : std::as_const(calls)) {
                        Aggregate a;
                        a.owner = &band;
                        a.call = call;
                        a.sourceBand = call->aggregateBand();
                        if (!findBandOnPage(a.sourceBand))
                            noteError(QStringLiteral("%1: no band of that name").arg(a.sourceBand));
                        m_aggregates << a;
                    }
                }
            }
        }
    }

    const Band *findBandOnPage(const QString &name) const
    {
        for (const Band &band : m_page->bands) {
            if (TurkishText::equalsIgnoreCase(band.name, name))
                return &band;
        }
        return nullptr;
    }

    void accumulate(const Band &source)
    {
        for (Aggregate &a : m_aggregates) {
            if (!TurkishText::equalsIgnoreCase(a.sourceBand, source.name))
                continue;
            double value = 0;
            // Only a call with more than one argument evaluates its first argument. Other calls
            // add 0, so only their count grows.
            if (a.call->args.size() > 1) {
                QString error;
                value = ToNumber(Evaluate(*a.call->args.first(), *this, &error));
            }
            // The first value sets both min and max, so the values 5, 3, 8 give a min of 3 rather
            // than 0.
            if (a.count == 0) {
                a.min = value;
                a.max = value;
            }
            a.min = qMin(a.min, value);
            a.max = qMax(a.max, value);
            a.sum += value;
            ++a.count;
        }
    }

    // This runs after an owner footer band is printed, so the next group or page starts counting
    // from zero.
    void resetAggregates(const Band &owner)
    {
        for (Aggregate &a : m_aggregates) {
            if (a.owner == &owner) {
                a.sum = 0;
                a.count = 0;
                a.min = 0;
                a.max = 0;
            }
        }
    }

    QString memoText(const ReportObject &object)
    {
        const ParsedMemo &memo = parsed(object);
        QString text;
        for (const MemoPiece &piece : memo.pieces) {
            if (!piece.expression) {
                text += piece.literal;
                continue;
            }
            QString error;
            const QVariant value = Evaluate(*piece.expression, *this, &error);
            if (!error.isEmpty())
                noteError(QStringLiteral("[%1]: %2").arg(piece.source, error));
            text += FormatValue(value, object.display, object.format, m_options.regional);
        }
        return text;
    }

    // Evaluates the band's objects and the height they need.
    QList<PreparedObject> evaluateBand(const Band &band, double *height)
    {
        // `m_printing` tells `aggregateValue` which band's aggregates to return while this band's
        // memos are evaluated.
        m_printing = &band;
        QList<PreparedObject> objects;
        objects.reserve(band.objects.size());
        double needed = band.height;
        for (const ReportObject &o : band.objects) {
            PreparedObject p;
            p.name = o.name;
            p.band = band.name;
            p.kind = o.kind;
            p.rect = o.rect;
            p.font = o.font;
            p.color = o.color;
            p.background = o.background;
            p.frame = o.frame;
            p.lineWidth = o.lineWidth;
            p.align = o.align;
            p.wordWrap = o.wordWrap;
            p.picture = o.picture;
            if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Barcode)
                p.text = memoText(o);
            if (o.stretch && o.kind == ObjectKind::Memo && !p.text.isEmpty()) {
                const double h = MeasureTextHeight(o.font, p.text, o.rect.width(), o.wordWrap);
                if (h > p.rect.height())
                    p.rect.setHeight(h);
            }
            // Height example: a band 20 high whose stretched memo at y 5 grows from 10 to 30
            // becomes 35 high. Without any stretch, the band keeps its own height.
            if (band.stretch || o.stretch)
                needed = qMax(needed, p.rect.bottom());
            objects << p;
        }
        *height = needed;
        return objects;
    }

    double pageBottom() const
    {
        // A roll has no bottom, so no band ever breaks to a new page.
        if (m_page->isRoll())
            return 1e12;
        double footer = 0;
        for (const Band &band : m_page->bands) {
            if (band.kind == BandKind::PageFooter)
                footer += band.height;
        }
        // For example, a page 1122 high with a bottom margin of 38 and page footers of 40 in all
        // leaves room down to 1044.
        return m_page->height - m_page->bottomMargin - footer;
    }

    void startPage()
    {
        PreparedPage page;
        page.width = m_page->width;
        page.height = m_page->height;
        m_result.pages << page;
        m_y = m_page->topMargin;
        // The report title prints on the report's first page and on the first page of each layout
        // page; `preparePage` sets the flag.
        if (m_result.pages.size() == 1 || m_pageStartsReport) {
            m_pageStartsReport = false;
            for (const Band &band : m_page->bands) {
                if (band.kind == BandKind::ReportTitle)
                    place(band, 0, false);
            }
        }
        for (const Band &band : m_page->bands) {
            if (band.kind == BandKind::PageHeader || band.kind == BandKind::ColumnHeader)
                place(band, 0, false);
        }
        // While a chain runs, its header is repeated under the page headers of each new page.
        if (m_repeatHeader)
            place(*m_repeatHeader, 0, false);
        // `place` compares `m_y` against this value to tell whether anything has been placed below
        // the headers yet.
        m_pageTop = m_y;
    }

    void endPage()
    {
        if (m_result.pages.isEmpty())
            return;
        // On fixed pages the footers sit at the page bottom. On a roll they follow the content
        // directly, and the page height then ends below them.
        double y = m_page->isRoll() ? m_y : pageBottom();
        for (const Band &band : m_page->bands) {
            if (band.kind != BandKind::PageFooter)
                continue;
            double height = 0;
            QList<PreparedObject> objects = evaluateBand(band, &height);
            put(objects, y, 0);
            y += height;
            resetAggregates(band);
        }
        if (m_page->isRoll())
            m_result.pages.last().height = y + m_page->bottomMargin;
    }

    void put(QList<PreparedObject> &objects, double y, double xOffset)
    {
        PreparedPage &page = m_result.pages.last();
        for (PreparedObject &p : objects) {
            // Object rects are relative to their band; here they move to the page, including the
            // left margin and any column offset.
            p.rect.translate(m_page->leftMargin + xOffset, y);
            page.objects << p;
        }
    }

    // Places a band at the current position, breaking the page first when it does not fit.
    // Returns its height.
    double place(const Band &band, double xOffset, bool mayBreak, double *top = nullptr)
    {
        double height = 0;
        QList<PreparedObject> objects = evaluateBand(band, &height);
        if (mayBreak) {
            // A band at the top of a page is placed even when it is taller than the page or asks
            // for a new page, so breaking cannot repeat forever.
            const bool atTop = m_y <= m_pageTop + 0.01;
            if ((band.startNewPage && !atTop) || (m_y + height > pageBottom() && !atTop)) {
                endPage();
                startPage();
                // `startPage` has placed other bands meanwhile, so the re-evaluation also restores
                // `m_printing` to this band.
                objects = evaluateBand(band, &height); // PAGE# has changed
            }
        }
        if (top)
            *top = m_y;
        put(objects, m_y, xOffset);
        m_y += height;
        return height;
    }

    // A Header or GroupHeader after a master closes the open chain and starts the next. Details,
    // group footers and a footer only attach once a master has been seen; before that they are
    // dropped. Headers collected with no master following are never returned.
    QList<Chain> chains() const
    {
        QList<Chain> result;
        Chain pending;
        bool open = false; // a master band has been seen and the chain still collects
        for (const Band &band : m_page->bands) {
            switch (band.kind) {
            case BandKind::Header:
                if (open) {
                    result << pending;
                    pending = Chain();
                    open = false;
                }
                pending.header = &band;
                break;
            case BandKind::GroupHeader:
                if (open) {
                    result << pending;
                    pending = Chain();
                    open = false;
                }
                pending.groupHeaders << &band;
                break;
            case BandKind::MasterData:
                if (open) {
                    result << pending;
                    pending = Chain();
                }
                pending.master = &band;
                open = true;
                break;
            case BandKind::DetailData:
                if (open)
                    pending.details << &band;
                break;
            case BandKind::GroupFooter:
                if (open)
                    pending.groupFooters << &band;
                break;
            case BandKind::Footer:
                if (open)
                    pending.footer = &band;
                break;
            default:
                break;
            }
        }
        if (open)
            result << pending;
        return result;
    }

    QString groupValue(const Band &groupHeader)
    {
        if (groupHeader.condition.isEmpty())
            return {};
        // A failed parse is cached as a null expression, so its error is noted only once. An empty
        // condition gives "", which never changes from row to row.
        auto found = m_conditions.find(&groupHeader);
        if (found == m_conditions.end()) {
            QString error;
            ExprPtr expr = ParseExpression(groupHeader.condition, &error);
            if (!expr)
                noteError(groupHeader.name + QStringLiteral(": ") + error);
            found = m_conditions.insert(&groupHeader, expr);
        }
        if (!*found)
            return {};
        QString error;
        const QVariant value = Evaluate(**found, *this, &error);
        return value.isNull() ? QString() : value.toString();
    }

    // Example: "A;B, C" gives ["A", "B", "C"].
    static QStringList fieldList(const QString &text)
    {
        QStringList fields;
        for (const QString &f :
             text.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
            fields << f.trimmed();
        return fields;
    }

    // The rows of a detail band that belong to the current master row.
    QList<int> detailRows(const Band &detail, SlotRows &detailSlot, SlotRows &masterSlot)
    {
        QList<int> rows;
        const QStringList masterFields = fieldList(detail.masterFields);
        const QStringList detailFields = fieldList(detail.detailFields);
        QList<QPair<int, int>> pairs;
        // Fields are paired by position, and pairs naming an unknown field are dropped. With no
        // usable pair, every detail row matches.
        for (int i = 0; i < qMin(masterFields.size(), detailFields.size()); ++i) {
            const int m = masterSlot.field(masterFields.at(i));
            const int d = detailSlot.field(detailFields.at(i));
            if (m < 0)
                noteError(QStringLiteral("%1: no master field \"%2\"")
                              .arg(detail.name, masterFields.at(i)));
            if (d < 0)
                noteError(QStringLiteral("%1: no detail field \"%2\"")
                              .arg(detail.name, detailFields.at(i)));
            if (m >= 0 && d >= 0)
                pairs << qMakePair(m, d);
        }
        const QVariantList &master = masterSlot.rows.at(masterSlot.current);
        for (int r = 0; r < detailSlot.rows.size(); ++r) {
            bool match = true;
            for (const auto &pair : pairs) {
                const QVariant &a = master.at(pair.first);
                const QVariant &b = detailSlot.rows.at(r).at(pair.second);
                // A null on either side never matches; values are compared as text.
                if (a.isNull() || b.isNull() || a.toString() != b.toString()) {
                    match = false;
                    break;
                }
            }
            if (match)
                rows << r;
        }
        return rows;
    }

    bool cancelRequested()
    {
        // Cancellation marks the result, and `run` and `preparePage` stop at the next check of
        // that flag.
        if (m_options.cancelRequested && m_options.cancelRequested()) {
            m_result.cancelled = true;
            return true;
        }
        return false;
    }

    void printGroupFooters(const Chain &chain, int fromLevel)
    {
        const int levels = int(chain.groupHeaders.size());
        // Footers are stored innermost first. With 3 group headers, footer 0 is level 2, and a
        // change at level 1 prints footers for levels 2 and 1.
        for (int inner = 0; inner < chain.groupFooters.size(); ++inner) {
            const int level = levels - 1 - inner;
            if (level < fromLevel)
                continue;
            place(*chain.groupFooters.at(inner), 0, true);
            resetAggregates(*chain.groupFooters.at(inner));
        }
    }

    void runChain(const Chain &chain)
    {
        SlotRows *slot = findSlot(chain.master->dataSlot);
        // An unbound master is an error only when it names a slot. A master with no rows prints
        // nothing, not even its header or footer.
        if (!slot) {
            if (!chain.master->dataSlot.isEmpty())
                noteError(QStringLiteral("%1: no data set is bound to %2")
                              .arg(chain.master->name, chain.master->dataSlot));
            return;
        }
        if (slot->rows.isEmpty())
            return;
        if (chain.header) {
            place(*chain.header, 0, true);
            m_repeatHeader = chain.header;
        }
        const int columns = qMax(1, chain.master->columns);
        // For example, 3 columns across a content width of 600 place their bands at offsets 0, 200
        // and 400.
        const double columnWidth = m_page->contentWidth() / columns;
        QStringList groupValues;
        double rowTop = 0;
        double rowHeight = 0;
        int column = 0;
        m_line = 0;
        for (int r = 0; r < slot->rows.size(); ++r) {
            // Cancellation is polled on row 0 and on every 64th row after it.
            if (r % 64 == 0 && cancelRequested())
                return;
            slot->current = r;
            QStringList values;
            for (const Band *g : chain.groupHeaders)
                values << groupValue(*g);
            int changed = -1;
            // On the first row every group header prints; later, `changed` is the outermost level
            // whose value differs.
            if (r == 0) {
                changed = 0;
            } else {
                for (int level = 0; level < values.size(); ++level) {
                    if (values.at(level) != groupValues.at(level)) {
                        changed = level;
                        break;
                    }
                }
            }
            if (changed >= 0 && !chain.groupHeaders.isEmpty()) {
                // A group change ends a partly filled row of columns, so the group header starts
                // on a new line.
                if (column > 0) { // close the row of labels
                    m_y = rowTop + rowHeight;
                    column = 0;
                }
                if (r > 0) {
                    // The cursor goes back to the previous row so the footers of the finished
                    // group see its last record.
                    slot->current = r - 1;
                    printGroupFooters(chain, changed);
                    slot->current = r;
                }
                for (int level = changed; level < chain.groupHeaders.size(); ++level)
                    place(*chain.groupHeaders.at(level), 0, true);
            }
            groupValues = values;
            ++m_line;
            // In column mode, only the first column may break the page; the others share its top,
            // and `m_y` follows the tallest band in the row. Detail bands are not printed in this
            // mode.
            if (columns > 1) {
                double height = 0;
                if (column == 0) {
                    double top = 0;
                    height = place(*chain.master, 0, true, &top);
                    rowTop = top;
                    rowHeight = height;
                } else {
                    QList<PreparedObject> objects = evaluateBand(*chain.master, &height);
                    put(objects, rowTop, column * columnWidth);
                    rowHeight = qMax(rowHeight, height);
                }
                m_y = rowTop + rowHeight;
                column = (column + 1) % columns;
                accumulate(*chain.master);
                continue;
            }
            place(*chain.master, 0, true);
            accumulate(*chain.master);
            const int masterLine = m_line;
            for (const Band *detail : chain.details) {
                SlotRows *detailSlot = findSlot(detail->dataSlot);
                if (!detailSlot) {
                    noteError(QStringLiteral("%1: no data set is bound to %2")
                                  .arg(detail->name, detail->dataSlot));
                    continue;
                }
                const QList<int> rows = detailRows(*detail, *detailSlot, *slot);
                // LINE# counts detail rows from 1 for each detail band, and the master's own count
                // is restored after the details.
                m_line = 0;
                for (int d : rows) {
                    detailSlot->current = d;
                    ++m_line;
                    place(*detail, 0, true);
                    accumulate(*detail);
                }
            }
            m_line = masterLine;
        }
        // The final footers see the last row of the data set.
        slot->current = int(slot->rows.size()) - 1;
        if (!chain.groupHeaders.isEmpty())
            printGroupFooters(chain, 0);
        // The repeat header is cleared before the footer, so a page break caused by the footer
        // does not repeat the header.
        m_repeatHeader = nullptr;
        if (chain.footer) {
            place(*chain.footer, 0, true);
            resetAggregates(*chain.footer);
        }
    }

    void preparePage()
    {
        // The caches are keyed by addresses of this page's objects and bands, so they are rebuilt
        // for every page.
        m_parsed.clear();
        m_conditions.clear();
        m_repeatHeader = nullptr;
        m_pageStartsReport = true;
        collectAggregates();
        startPage();
        for (const Chain &chain : chains()) {
            runChain(chain);
            if (m_result.cancelled)
                return;
        }
        // Summary bands print after every chain, before the page is closed.
        for (const Band &band : m_page->bands) {
            if (band.kind == BandKind::Summary)
                place(band, 0, true);
        }
        endPage();
    }

    const ReportLayout &m_layout;
    const PrepareOptions &m_options;
    const QList<QPair<QString, QString>> &m_variables;
    QDateTime m_now;
    QList<SlotRows> m_slots;
    PreparedReport m_result;
    const ReportPage *m_page = nullptr;
    const Band *m_printing = nullptr;
    const Band *m_repeatHeader = nullptr;
    bool m_pageStartsReport = true;
    double m_y = 0;
    double m_pageTop = 0;
    int m_line = 0;
    QHash<const ReportObject *, ParsedMemo> m_parsed;
    QHash<const Band *, ExprPtr> m_conditions;
    QList<Aggregate> m_aggregates;
};

ReportPreparer::ReportPreparer(const ReportLayout &layout, PrepareOptions options)
    : m_layout(layout)
    , m_options(std::move(options))
{}

ReportPreparer::~ReportPreparer() = default;

// A binding with the same slot name, compared case-insensitively, is replaced, and a null data set
// only removes it. The data set is read when `prepare()` runs, not here.
void ReportPreparer::bind(const QString &slot, OutputDataSet *dataSet)
{
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        if (m_slots.at(i).first.compare(slot, Qt::CaseInsensitive) == 0) {
            m_slots.removeAt(i);
            break;
        }
    }
    if (dataSet)
        m_slots.append({slot, dataSet});
}

void ReportPreparer::setVariable(const QString &name, const QString &value)
{
    for (auto &v : m_variables) {
        if (TurkishText::equalsIgnoreCase(v.first, name)) {
            v.second = value;
            return;
        }
    }
    m_variables.append({name, value});
}

PreparedReport ReportPreparer::prepare()
{
    // Each call builds a fresh run, so repeated calls read the bound data sets again and share no
    // state with one another.
    Run run(m_layout, m_options, m_variables);
    for (const auto &slot : std::as_const(m_slots))
        run.addSlot(slot.first, slot.second);
    return run.run();
}

QString PreparedReport::dump() const
{
    QString out;
    // Numbers are rounded to one decimal, so 12.34 shows as 12.3; newlines in texts are escaped so
    // each object stays on one line.
    const auto n = [](double v) { return QString::number(qRound(v * 10) / 10.0); };
    for (int i = 0; i < pages.size(); ++i) {
        const PreparedPage &page = pages.at(i);
        out += QStringLiteral("page %1 %2x%3\n").arg(i + 1).arg(n(page.width), n(page.height));
        for (const PreparedObject &o : page.objects) {
            QString kind;
            switch (o.kind) {
            case ObjectKind::Memo:
                kind = QStringLiteral("memo");
                break;
            case ObjectKind::Picture:
                kind = QStringLiteral("picture");
                break;
            case ObjectKind::Line:
                kind = QStringLiteral("line");
                break;
            case ObjectKind::Rectangle:
                kind = QStringLiteral("rect");
                break;
            case ObjectKind::Barcode:
                kind = QStringLiteral("barcode");
                break;
            }
            QString text = o.text;
            text.replace(u'\n', QStringLiteral("\\n"));
            out += QStringLiteral("  %1 %2/%3 %4,%5 %6x%7")
                       .arg(kind, o.band, o.name, n(o.rect.left()), n(o.rect.top()))
                       .arg(n(o.rect.width()), n(o.rect.height()));
            if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Barcode)
                out += QStringLiteral(" \"") + text + u'"';
            if (o.align == HAlign::Right)
                out += QStringLiteral(" right");
            out += u'\n';
        }
    }
    return out;
}

// Only memo texts are collected, in page and object order; barcode texts are left out.
QStringList PreparedReport::texts() const
{
    QStringList result;
    for (const PreparedPage &page : pages) {
        for (const PreparedObject &o : page.objects) {
            if (o.kind == ObjectKind::Memo)
                result << o.text;
        }
    }
    return result;
}

} // namespace Report
