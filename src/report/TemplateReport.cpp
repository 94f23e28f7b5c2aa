/*
 * Turns a fixed-width text template, or a bare data set, into a banded report layout, binds the
 * data as "frDB", prepares the report and hands it to a preview callback. ScanTemplate reads band
 * lines with bracketed tags, taking their captions from two lines above, into a TemplateScan;
 * ScanDataSet builds the same kind of scan from the data set's fields. BuildTemplateLayout lays
 * those columns onto a base from DefaultListBase or a loaded file, and it relies on the band and
 * object names that base defines. Both Preview functions save a built layout under FR3 only when
 * no file of that name exists.
 */
#include "TemplateReport.h"

#include "OutputDataSet.h"
#include "ReportContext.h"
#include "ReportLayoutFile.h"
#include "StationFolder.h"
#include "TextEncoding.h"
#include "TurkishText.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace Report {

namespace {

bool isEuro(QChar c)
{
    // True for the euro sign or for the char 0x80; either one in a tag marks a money column.
    return c == QChar(0x20AC) || c == QChar(0x80);
}

int fieldOf(const OutputDataSet *data, const QString &name)
{
    // -1 when there is no data set or no field of that name, so callers only need to test for a
    // negative index.
    return data ? data->fieldIndex(name) : -1;
}

bool isFloatField(const OutputDataSet *data, const QString &name)
{
    // A missing field reads as not float, so a format taken from the tag alone never makes a
    // column numeric.
    const int f = fieldOf(data, name);
    if (f < 0)
        return false;
    const ColumnKind kind = data->fieldKind(f);
    return kind == ColumnKind::Float || kind == ColumnKind::Currency;
}

bool isDateTimeField(const OutputDataSet *data, const QString &name)
{
    const int f = fieldOf(data, name);
    return f >= 0 && data->fieldKind(f) == ColumnKind::DateTime;
}

// Strips a tag down to the field name it refers to. For example, "[~3QTY]" first loses the digit
// after '~', then its brackets and '~', giving "QTY"; "[.03]" becomes ".03" and resolves to the
// name of field 3.
QString fieldNameOfTag(const QString &tag, const OutputDataSet *data)
{
    QString t = tag;
    for (qsizetype k = 0; k + 1 < t.size(); ++k) {
        // A nonzero digit right after '~' or '|' is the decimal-count marker, not part of the
        // name, so it is dropped; a '0' is kept.
        if ((t.at(k) == u'~' || t.at(k) == u'|') && t.at(k + 1).isDigit() && t.at(k + 1) > u'0')
            t.remove(k + 1, 1);
    }
    // Underscores are removed only from the first two characters, one at a time, so "[_NAME]"
    // reads "NAME" while "CUST_NO" keeps its underscore.
    while (t.left(2).contains(u'_'))
        t.remove(t.left(2).indexOf(u'_'), 1);
    t.remove(u'$');
    for (qsizetype k = t.size() - 1; k >= 0; --k) {
        if (isEuro(t.at(k)))
            t.remove(k, 1);
    }
    // Each colon is removed together with the character after it, so "[:XNAME]" becomes "[NAME]";
    // the search restarts after every removal.
    for (qsizetype k = t.indexOf(u':'); k >= 0; k = t.indexOf(u':'))
        t.remove(k, 2);
    // Markers, brackets and blanks are dropped wherever they stand in the name.
    static const QString dropped = QStringLiteral(">~|^+ []");
    QString name;
    for (const QChar c : std::as_const(t)) {
        if (!dropped.contains(c))
            name += c;
    }
    // A leading dot names a field by position, read from at most two digits. A bad number, a
    // missing data set or an index out of range yields an empty name, and BuildTemplateLayout then
    // skips that column.
    if (name.startsWith(u'.')) {
        bool ok = false;
        const int n = name.mid(1, 2).toInt(&ok);
        if (!ok || !data || n < 0 || n >= data->fieldCount())
            return {};
        return data->fieldName(n);
    }
    return name;
}

// Reads only the first {...} span of a band line, and each [tag] inside it becomes one column. The
// column's caption is the caption-line text that ends at the tag's ']' and reaches left to the
// nearest blank.
void scanBand(const QString &bandLine,
              const QString &captionLine,
              const OutputDataSet *data,
              TemplateScan *scan)
{
    const qsizetype open = bandLine.indexOf(u'{');
    // The search for '}' starts at the '{', so a stray '}' before it is ignored; a missing brace
    // leaves the scan unchanged.
    const qsizetype close = bandLine.indexOf(u'}', open);
    if (open < 0 || close < 0)
        return;
    // Both strings are cut to the same span, so an index into the band points at the same column
    // in the caption.
    QString band = bandLine.mid(open, close - open + 1);
    // A caption line shorter than the band reads as blanks where it has no characters.
    QString caption = captionLine.mid(open, close - open + 1).leftJustified(band.size(), u' ');
    qsizetype from = 0;
    while (true) {
        const qsizetype s = band.indexOf(u'[', from);
        if (s < 0)
            break;
        const qsizetype e = band.indexOf(u']', s);
        if (e < 0)
            break;
        const QString tag = band.mid(s, e - s + 1);
        TemplateColumn column;
        qsizetype start = s;
        // Extends the caption left over non-blank characters before the '[', so a caption word
        // that starts before the tag is kept whole; a blank just before it stops the walk.
        while (start > 0 && caption.at(start - 1) != u' ')
            --start;
        column.caption = caption.mid(start, e - start + 1).trimmed();
        // The character after '[' chooses the column kind; the one after that is read only when
        // the tag is at least four characters long.
        const QChar marker = tag.size() > 2 ? tag.at(1) : QChar();
        const QChar next = tag.size() > 3 ? tag.at(2) : QChar();
        const bool euro = isEuro(marker);
        // '$', '+', '>', '|', '~' and euro right-align the column. '+' and '>' give a whole-number
        // format, and '|' and '~' give two decimals unless the next char is 1, 3 or 4; for example
        // "[~3QTY]" gets "###,###.###".
        if (QStringLiteral("$+>|~").contains(marker) || euro)
            column.align = HAlign::Right;
        if (QStringLiteral("+>|~").contains(marker))
            column.format = QStringLiteral("###,###");
        if (marker == u'~' || marker == u'|') {
            column.format = QStringLiteral("###,###.##");
            if (next == u'1')
                column.format = QStringLiteral("###,###.#");
            else if (next == u'3')
                column.format = QStringLiteral("###,###.###");
            else if (next == u'4')
                column.format = QStringLiteral("###,###.####");
        }
        if (marker == u'$' || euro)
            column.format = QStringLiteral("###,###.##");
        // Only '$', '+', '~' and euro columns are summed; '>' and '|' columns are formatted as
        // numbers but not totalled.
        column.total = marker == u'$' || marker == u'+' || marker == u'~' || euro;
        // The width counts brackets and markers, so "[$AMT]" is 6 wide.
        column.width = int(tag.size());
        column.fieldName = fieldNameOfTag(tag, data);
        if (marker == u'^')
            scan->groupField = column.fieldName;
        // The tag is overwritten in both strings with the field name, padded or cut to the tag's
        // exact width. The strings keep their length, so the positions of later tags stay valid.
        const QString filled = column.fieldName.leftJustified(column.width, u' ', true);
        band.replace(s, column.width, filled);
        caption.replace(s, column.width, filled);
        scan->columns << column;
        from = s + column.width;
    }
    // This is -1 when no tag was found; BuildTemplateLayout clamps it to zero.
    scan->lastColumn = int(scan->columns.size()) - 1;
}

ObjectKind memoKind()
{
    return ObjectKind::Memo;
}

} // namespace

// Keeps only the last path part under either separator, strips one of .RPR, .LST or .FR3 in any
// letter case, and appends ".FR3". For example, "Lists\STOK.lst" gives "STOK.FR3" and "x.txt"
// gives "x.txt.FR3".
QString ReportLayoutFileName(const QString &reportName)
{
    QString name = reportName;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    for (const QString ext :
         {QStringLiteral(".RPR"), QStringLiteral(".LST"), QStringLiteral(".FR3")}) {
        if (name.endsWith(ext, Qt::CaseInsensitive)) {
            name.chop(ext.size());
            break;
        }
    }
    return name + QStringLiteral(".FR3");
}

// Once trimmed, the name must be non-empty, must not start with '.', and must hold no '/', '\',
// ':' or control character, so it can only name an entry directly in the folder it is joined to.
bool IsPlainFileName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == u"." || trimmed == u".." || trimmed.startsWith(u'.'))
        return false;
    for (const QChar c : trimmed) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    }
    return true;
}

// The title is the last line that matches a title word: list words count only on non-band lines,
// while analysis words count on any line. Scanning ends after the first line containing
// ">>>>>>>>>", and that line itself is still read.
TemplateScan ScanTemplate(const QStringList &lines, const OutputDataSet *data)
{
    static const QStringList listWords{QStringLiteral("LİSTESİ"),
                                       QStringLiteral("R A P O R U"),
                                       QStringLiteral("RAPORU"),
                                       QStringLiteral("L İ S T E S İ"),
                                       QStringLiteral("L I S T"),
                                       QStringLiteral("LIST"),
                                       QStringLiteral("R E P O R T"),
                                       QStringLiteral("REPORT")};
    static const QStringList analysisWords{QStringLiteral("A N A L İ Z İ"),
                                           QStringLiteral("ANALİZİ"),
                                           QStringLiteral("A N A L Y "),
                                           QStringLiteral("ANALY")};
    TemplateScan scan;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const bool band = line.contains(u'{') && line.contains(u'}');
        // Matching uses the Turkish-aware upper case, so both dotted and dotless i spellings can
        // meet the listed words.
        const QString upper = TurkishText::toUpper(line);
        bool title = false;
        if (!band) {
            for (const QString &word : listWords)
                title = title || upper.contains(word);
        }
        for (const QString &word : analysisWords)
            title = title || upper.contains(word);
        if (title)
            scan.title = line.trimmed();
        if (band)
            scanBand(line, i >= 3 ? lines.at(i - 2) : QString(), data, &scan);
        if (line.contains(QLatin1String(">>>>>>>>>")))
            break;
    }
    return scan;
}

// Builds the program's base list: a single "Page1" whose bands, in print order, are title, header,
// group header, data, group footer, footer and page footer. BuildTemplateLayout finds bands and
// objects by these names, so renaming one here stops it from being filled. The 718 width matches
// the portrait width that BuildTemplateLayout scales columns to.
ReportLayout DefaultListBase()
{
    ReportLayout layout;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    const auto band = [](const QString &name, BandKind kind, double height) {
        Band b;
        b.name = name;
        b.kind = kind;
        b.height = height;
        return b;
    };
    const auto memo = [](const QString &name, const QRectF &rect, const QString &text) {
        ReportObject o;
        o.kind = memoKind();
        o.name = name;
        o.rect = rect;
        o.text = text;
        o.wordWrap = false;
        return o;
    };
    Band title = band(QStringLiteral("ReportTitle1"), BandKind::ReportTitle, 84);
    ReportObject memo1 = memo(QStringLiteral("Memo1"), {0, 38, 718, 22}, {});
    memo1.font.size = 12;
    memo1.font.bold = true;
    memo1.align = HAlign::Center;
    title.objects << memo1;
    ReportObject yetkili = memo(QStringLiteral("Yetkili"), {468, 0, 250, 16}, {});
    yetkili.align = HAlign::Right;
    title.objects << yetkili;
    ReportObject date
        = memo(QStringLiteral("Tarih"), {468, 16, 250, 16}, QStringLiteral("[DATE] [TIME]"));
    date.align = HAlign::Right;
    title.objects << date;
    title.objects << memo(QStringLiteral("Kosullar"), {0, 64, 718, 16}, {});
    page.bands << title;
    Band header = band(QStringLiteral("Header1"), BandKind::Header, 19);
    page.bands << header;
    Band groupHeader = band(QStringLiteral("GroupHeader1"), BandKind::GroupHeader, 20);
    ReportObject gmemo = memo(QStringLiteral("GMemo"), {0, 2, 718, 16}, {});
    gmemo.font.bold = true;
    groupHeader.objects << gmemo;
    page.bands << groupHeader;
    Band data = band(QStringLiteral("MasterData1"), BandKind::MasterData, 18);
    // The data band reads the data set that both Preview functions bind under "frDB".
    data.dataSlot = QStringLiteral("frDB");
    page.bands << data;
    Band groupFooter = band(QStringLiteral("GroupFooter1"), BandKind::GroupFooter, 22);
    ReportObject groupLine;
    groupLine.kind = ObjectKind::Line;
    groupLine.name = QStringLiteral("GLine");
    // A zero-height rect draws a rule across the full width; the footer gets a renamed copy of it.
    groupLine.rect = QRectF(0, 0, 718, 0);
    groupFooter.objects << groupLine;
    page.bands << groupFooter;
    Band footer = band(QStringLiteral("Footer1"), BandKind::Footer, 22);
    ReportObject footerLine = groupLine;
    footerLine.name = QStringLiteral("FLine");
    footer.objects << footerLine;
    page.bands << footer;
    Band pageFooter = band(QStringLiteral("PageFooter1"), BandKind::PageFooter, 20);
    ReportObject pageNumber = memo(
        QStringLiteral("SayfaNo"), {518, 2, 200, 16}, QStringLiteral("[PAGE#] / [TOTALPAGES#]"));
    pageNumber.align = HAlign::Right;
    pageFooter.objects << pageNumber;
    page.bands << pageFooter;
    layout.pages << page;
    return layout;
}

// Returns false before touching the layout when no column has a field name. Otherwise it scales
// columns to fill the page width and lays them left to right with a gap of 3. Each column gets a
// caption in Header1, a value in MasterData1 and, when totalled, sums in the footers.
bool BuildTemplateLayout(ReportLayout *layout,
                         const TemplateScan &scan,
                         const OutputDataSet *data,
                         const TemplateLayoutValues &values)
{
    int sum = 0;
    for (const TemplateColumn &column : scan.columns) {
        if (!column.fieldName.isEmpty())
            sum += column.width;
    }
    if (sum <= 0)
        return false;
    // With a group field, the group header breaks on that field and shows its value; without one,
    // both group bands are removed.
    if (!scan.groupField.isEmpty()) {
        if (Band *group = layout->findBand(QStringLiteral("GroupHeader1")))
            group->condition = QStringLiteral("frDB.\"%1\"").arg(scan.groupField);
        layout->setText(QStringLiteral("GMemo"),
                        QStringLiteral("[frDB.\"%1\"]").arg(scan.groupField));
    } else {
        layout->removeBand(QStringLiteral("GroupHeader1"));
        layout->removeBand(QStringLiteral("GroupFooter1"));
    }
    ReportPage *page = layout->findPage(QStringLiteral("Page1"));
    if (!page && !layout->pages.isEmpty())
        page = &layout->pages.first();
    // More than 139 width units turns the page to landscape, and the scale then targets 1060
    // instead of 718.
    if (page && sum > 139)
        layout->setOrientation(*page, Orientation::Landscape);
    // One 3-unit gap is taken per column index. Example: widths 10, 12 and 8 (sum 30, lastColumn
    // 2) give (718 - 6) / 30 ≈ 23.73, so the columns are 237, 285 and 190 wide at x 0, 240 and
    // 528, ending at 718.
    const double scale = ((sum < 140 ? 718.0 : 1060.0) - 3.0 * qMax(0, scan.lastColumn)) / sum;

    layout->setText(QStringLiteral("Memo1"), scan.title);
    layout->setText(QStringLiteral("Yetkili"), QStringLiteral("Yetkili:") + values.userName);
    if (!values.conditions.isEmpty())
        layout->setText(QStringLiteral("Kosullar"), values.conditions);
    // A loaded base may already carry Unvan1, so it is added only when missing and never doubled.
    if (!layout->findObject(QStringLiteral("Unvan1"))) {
        if (ReportObject *unvan = layout->addMemo(QStringLiteral("ReportTitle1"),
                                                  QStringLiteral("Unvan1"),
                                                  QRectF(0, 0, 400, 32),
                                                  {})) {
            unvan->font.size = 8;
            unvan->wordWrap = false;
        }
    }
    // A fixed first line, followed by the company name from the request values.
    layout->setText(QStringLiteral("Unvan1"), QStringLiteral("Velmora \n") + values.companyName);

    const bool grouped = !scan.groupField.isEmpty();
    double x = 0;
    for (const TemplateColumn &column : scan.columns) {
        // Columns without a field name take no space, matching their absence from sum.
        if (column.fieldName.isEmpty())
            continue;
        const double w = std::round(column.width * scale);
        if (ReportObject *caption = layout->addMemo(QStringLiteral("Header1"),
                                                    layout->uniqueName(QStringLiteral("Memo")),
                                                    QRectF(x, 1, w, 16),
                                                    column.caption)) {
            caption->background = QColor(0x80, 0, 0);
            caption->color = Qt::white;
            caption->font.size = 8;
            caption->wordWrap = false;
        }
        // A "[#]" tag prints the running line number instead of a field value.
        const bool lineNumber = column.fieldName == u"#";
        const QString field = lineNumber ? QStringLiteral("LINE#") : column.fieldName;
        // Numeric display needs both a format from the tag and a Float or Currency field. The
        // format is "%2.2f" when the tag's format has decimals, otherwise "%2.0f".
        const bool numeric = !column.format.isEmpty() && isFloatField(data, field);
        const QString numericFormat
            = column.format.contains(u'.') ? QStringLiteral("%2.2f") : QStringLiteral("%2.0f");
        const QString value
            = lineNumber ? QStringLiteral("[LINE#]") : QStringLiteral("[frDB.\"%1\"]").arg(field);
        if (ReportObject *memo = layout->addMemo(QStringLiteral("MasterData1"),
                                                 layout->uniqueName(QStringLiteral("Memo")),
                                                 QRectF(x, 2, w, 15),
                                                 value)) {
            // Date-time fields display as dates; a name like "ENTRYTIME", which suggests a time
            // but not a date, shows "HH:MM" only.
            if (isDateTimeField(data, field)) {
                memo->display = DisplayKind::DateTime;
                const bool time = field.contains(QLatin1String("TIME"))
                                  || field.contains(QLatin1String("Time"))
                                  || field.contains(QLatin1String("SAAT"));
                const bool date = field.contains(QLatin1String("Date"))
                                  || field.contains(QLatin1String("Tarih"))
                                  || field.contains(QStringLiteral("Tarıh"));
                if (time && !date)
                    memo->format = QStringLiteral("HH:MM");
            }
            if (numeric) {
                memo->display = DisplayKind::Numeric;
                memo->format = numericFormat;
            }
            memo->wordWrap = false;
            memo->font.size = 8;
            memo->align = column.align;
        }
        // Totals sum the field over MasterData1 and always go into Footer1, and also into
        // GroupFooter1 when the list is grouped.
        if (column.total) {
            const QString sumText = QStringLiteral("[SUM(<frDB.\"%1\">,MasterData1)]").arg(field);
            QStringList bands{QStringLiteral("Footer1")};
            if (grouped)
                bands << QStringLiteral("GroupFooter1");
            for (const QString &bandName : bands) {
                ReportObject *total = layout->addMemo(bandName,
                                                      layout->uniqueName(QStringLiteral("Memo")),
                                                      QRectF(x, 2, w, 16),
                                                      sumText);
                if (!total)
                    continue;
                // Group sums always show two decimals, while footer sums are formatted only for
                // numeric columns.
                if (bandName == u"GroupFooter1") {
                    total->display = DisplayKind::Numeric;
                    total->format = QStringLiteral("%2.2f");
                } else if (numeric) {
                    total->display = DisplayKind::Numeric;
                    total->format = numericFormat;
                }
                total->font.size = 8;
                total->font.bold = false;
                total->wordWrap = false;
                total->align = column.align;
            }
        }
        // The next column starts after this width plus the 3-unit gap.
        x += w + 3;
    }
    return true;
}

// Reads the template from Tsr, builds its columns onto the Sablon.FR3 base, prepares and previews
// the report, and saves the built layout as the template's own FR3 file.
TemplateReportResult PreviewTemplateAsReport(const StationFolder &station,
                                             const TemplateReportRequest &request)
{
    TemplateReportResult result;
    // The conditions and the title of the filter form serve one run, also a failed one.
    struct ClearContext
    {
        ReportContext *context;
        ~ClearContext()
        {
            if (context) {
                context->listConditions.clear();
                context->reportTitle.clear();
            }
        }
    } clear{request.context};

    // Records the error, shows it when a UI is given, and returns a copy of result, so each early
    // return hands back the failure.
    const auto fail = [&](const QString &text) {
        result.error = text;
        if (request.ui)
            request.ui->showMessage(UserInteraction::MessageKind::Error, text);
        return result;
    };
    // Only a plain name is accepted, so the template path cannot leave Tsr.
    if (!IsPlainFileName(request.templateName))
        return fail(request.templateName + QStringLiteral(" Form Dosyasi Bulunamadi"));
    const QString templatePath = station.path(QStringLiteral("Tsr/") + request.templateName);
    QFile file(templatePath);
    if (!QFileInfo(templatePath).isFile() || !file.open(QIODevice::ReadOnly))
        return fail(templatePath + QStringLiteral(" Form Dosyasi Bulunamadi"));
    QString text = TextEncoding::decodeSiteText(file.readAll());
    // Normalizing CRLF means the split on '\n' leaves no '\r' at line ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(u'\n');
    const TemplateScan scan = ScanTemplate(lines, request.data);

    ReportLayout layout;
    const QString basePath = station.path(QStringLiteral("FR3/Sablon.FR3"));
    QString error;
    // A missing base is first written from DefaultListBase. A failed write only leaves error set,
    // and the load below then falls back to the default.
    if (CheckLayoutFile(basePath) == FileCheck::Missing) {
        station.ensureFolder(QStringLiteral("FR3"));
        SaveLayout(
            station.pathForWriting(QStringLiteral("FR3/Sablon.FR3")), DefaultListBase(), &error);
    }
    if (!LoadLayout(basePath, &layout, &error)) {
        // A base that is not ours (or was never written) does not stop the list: the
        // program's own base serves.
        layout = DefaultListBase();
    }
    TemplateLayoutValues values = request.values;
    // Conditions passed with the request win; the context's conditions are used only when those
    // are empty.
    if (request.context && values.conditions.isEmpty())
        values.conditions = request.context->listConditions;
    if (!BuildTemplateLayout(&layout, scan, request.data, values)) {
        // When there is no usable column, the text preview callback shows the template instead,
        // and the run counts as ok.
        if (request.textPreview) {
            request.textPreview(request.templateName);
            result.ok = true;
            return result;
        }
        return fail(request.templateName + QStringLiteral(" şablonunda rapor sütunu bulunamadı."));
    }

    ReportPreparer preparer(layout, request.prepare);
    preparer.bind(QStringLiteral("frDB"), request.data);
    result.report = preparer.prepare();
    // A cancelled preparation returns with ok false and no error, and nothing is saved.
    if (result.report.cancelled)
        return result;

    const QString layoutName = QStringLiteral("FR3/") + ReportLayoutFileName(request.templateName);
    // The layout is saved only when no file of that name exists, so an existing design is never
    // overwritten. A failed save is reported, but the preview still goes on.
    if (CheckLayoutFile(station.path(layoutName)) == FileCheck::Missing) {
        const QString target = station.pathForWriting(layoutName);
        if (SaveLayout(target, layout, &error)) {
            result.savedLayout = target;
        } else if (request.ui) {
            request.ui->showMessage(UserInteraction::MessageKind::Error,
                                    target + QStringLiteral(" Tasarımı Kaydedilemedi"));
        }
    }
    if (request.preview)
        request.preview(result.report, scan.title);
    result.ok = true;
    return result;
}

// Makes one column per field, captioned by its name, with a width chosen by field kind; float and
// currency fields are right-aligned, formatted and totalled. The width is at least the name length
// plus 2, so an Integer field "CUSTOMER_NUMBER" gets 17 rather than 10. No group field is set, so
// BuildTemplateLayout drops the group bands.
TemplateScan ScanDataSet(const OutputDataSet &data, const QString &title)
{
    TemplateScan scan;
    scan.title = title;
    for (int f = 0; f < data.fieldCount(); ++f) {
        TemplateColumn column;
        column.fieldName = data.fieldName(f);
        column.caption = column.fieldName;
        switch (data.fieldKind(f)) {
        case ColumnKind::Float:
        case ColumnKind::Currency:
            column.align = HAlign::Right;
            column.format = QStringLiteral("###,###.##");
            column.total = true;
            column.width = 14;
            break;
        case ColumnKind::SmallInt:
        case ColumnKind::Integer:
        case ColumnKind::BigInt:
        case ColumnKind::AutoInc:
            column.align = HAlign::Right;
            column.width = 10;
            break;
        case ColumnKind::Date:
        case ColumnKind::Time:
            column.width = 11;
            break;
        case ColumnKind::DateTime:
            column.width = 17;
            break;
        default:
            column.width = 22;
            break;
        }
        column.width = qMax(column.width, int(column.fieldName.size()) + 2);
        scan.columns << column;
    }
    scan.lastColumn = int(scan.columns.size()) - 1;
    return scan;
}

// Shows a data set as a list. It uses FR3/<name>.FR3 when that file is this program's layout,
// refuses a foreign file, and builds and saves a layout when none exists.
TemplateReportResult PreviewListAsReport(const StationFolder &station,
                                         const ListReportRequest &request)
{
    TemplateReportResult result;
    const auto fail = [&](const QString &text) {
        result.error = text;
        if (request.ui)
            request.ui->showMessage(UserInteraction::MessageKind::Error, text);
        return result;
    };
    if (!request.data)
        return fail(request.reportName + QStringLiteral(": no data"));
    const QString fileName = ReportLayoutFileName(request.reportName);
    // The check runs after the name was cut to its last part, so a reportName with folders still
    // resolves inside FR3.
    if (!IsPlainFileName(fileName))
        return fail(request.reportName + QStringLiteral(" Dosyası Bulunamadı"));
    const QString relative = QStringLiteral("FR3/") + fileName;
    ReportLayout layout;
    QString error;
    switch (CheckLayoutFile(station.path(relative))) {
    case FileCheck::Ours:
        if (!LoadLayout(station.path(relative), &layout, &error))
            return fail(error);
        break;
    // A foreign file is left as it is and stops the run.
    case FileCheck::Foreign:
        return fail(station.path(relative)
                    + QStringLiteral(": not a report layout of this program, left unchanged"));
    case FileCheck::Missing: {
        layout = DefaultListBase();
        if (!BuildTemplateLayout(
                &layout, ScanDataSet(*request.data, request.title), request.data, request.values))
            return fail(request.reportName + QStringLiteral(": the list has no fields"));
        station.ensureFolder(QStringLiteral("FR3"));
        const QString target = station.pathForWriting(relative);
        // A failed save is only reported; the report is still prepared from the built layout.
        if (SaveLayout(target, layout, &error))
            result.savedLayout = target;
        else if (request.ui)
            request.ui->showMessage(UserInteraction::MessageKind::Error,
                                    request.reportName + QStringLiteral(" Tasarımı Kaydedilemedi"));
        break;
    }
    }
    ReportPreparer preparer(layout, request.prepare);
    preparer.bind(QStringLiteral("frDB"), request.data);
    result.report = preparer.prepare();
    if (result.report.cancelled)
        return result;
    if (request.preview)
        request.preview(result.report, request.title);
    result.ok = true;
    return result;
}

} // namespace Report
