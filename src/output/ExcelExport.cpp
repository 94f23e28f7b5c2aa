/*
 * Writes a data set to an .xlsx file through libxlsxwriter in one pass. Cell formats are created
 * first, titles go on the fifth row, and each data row is written as the data set is stepped
 * through. Then the summary row, the column widths and the header block above the titles are
 * added. Widths are tracked in characters while writing and applied at the end. The data set is
 * walked again from first() once per number column to compute the cached sums, so it must be
 * restartable. A failure or a cancellation removes the partly written file.
 */
#include "ExcelExport.h"

#include "OutputDataSet.h"
#include "SqlDialect.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace ExcelExport {

namespace {

// Library rows count from zero: titles sit on Excel row 5 and data starts on row 6. The summary
// formulas add one to convert to Excel's numbering.
constexpr lxw_row_t titleRow = 4; // row 5
constexpr lxw_row_t firstDataRow = 5;

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Every cell format the workbook uses, created once per workbook through workbook_add_format; the
// pointers belong to the workbook and are used only until it is closed.
struct Formats
{
    lxw_format *title = nullptr;
    lxw_format *text = nullptr;
    lxw_format *number = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
    lxw_format *time = nullptr;
    lxw_format *summary = nullptr;
    lxw_format *small = nullptr;
    lxw_format *stampDate = nullptr;
    lxw_format *stampTime = nullptr;
    lxw_format *heading = nullptr;
};

// The shared look of data cells: Arial 8 with thin borders, on a pale fill when colours are on.
// Callers add the number formats for dates and times.
lxw_format *dataFormat(lxw_workbook *book, bool colours)
{
    lxw_format *f = workbook_add_format(book);
    format_set_font_name(f, "Arial");
    format_set_font_size(f, 8);
    format_set_border(f, LXW_BORDER_THIN);
    if (colours) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, 0xFFFFCC);
    }
    return f;
}

Formats makeFormats(lxw_workbook *book, bool colours)
{
    Formats f;
    f.title = workbook_add_format(book);
    format_set_font_name(f.title, "Arial");
    format_set_font_size(f.title, 10);
    format_set_bold(f.title);
    format_set_border(f.title, LXW_BORDER_THIN);
    // White text is used only on the dark fill, so the title stays readable when colours are off.
    format_set_font_color(f.title, colours ? LXW_COLOR_WHITE : LXW_COLOR_BLACK);
    if (colours) {
        format_set_pattern(f.title, LXW_PATTERN_SOLID);
        format_set_bg_color(f.title, 0x004080);
    }
    f.text = dataFormat(book, colours);
    f.number = dataFormat(book, colours);
    f.date = dataFormat(book, colours);
    format_set_num_format(f.date, "dd.mm.yyyy");
    f.dateTime = dataFormat(book, colours);
    format_set_num_format(f.dateTime, "dd.mm.yyyy hh:mm:ss");
    f.time = dataFormat(book, colours);
    format_set_num_format(f.time, "hh:mm:ss");
    f.summary = workbook_add_format(book);
    format_set_font_name(f.summary, "Arial");
    format_set_font_size(f.summary, 11);
    format_set_bold(f.summary);
    format_set_text_wrap(f.summary);
    format_set_border(f.summary, LXW_BORDER_DOUBLE);
    format_set_font_color(f.summary, colours ? LXW_COLOR_WHITE : LXW_COLOR_BLACK);
    if (colours) {
        format_set_pattern(f.summary, LXW_PATTERN_SOLID);
        format_set_bg_color(f.summary, 0x800040);
    }
    f.small = workbook_add_format(book);
    format_set_font_size(f.small, 8);
    f.stampDate = workbook_add_format(book);
    format_set_font_size(f.stampDate, 8);
    format_set_align(f.stampDate, LXW_ALIGN_RIGHT);
    format_set_num_format(f.stampDate, "dd.mm.yyyy");
    f.stampTime = workbook_add_format(book);
    format_set_font_size(f.stampTime, 8);
    format_set_align(f.stampTime, LXW_ALIGN_RIGHT);
    format_set_num_format(f.stampTime, "hh:mm:ss");
    f.heading = workbook_add_format(book);
    format_set_font_size(f.heading, 14);
    format_set_align(f.heading, LXW_ALIGN_CENTER);
    format_set_font_color(f.heading, LXW_COLOR_NAVY);
    return f;
}

// Parts that are left out stay zero from the value-initialised struct. A time-only value therefore
// has no date part, and a date-only value is midnight.
lxw_datetime toLxw(const QDateTime &dt, bool withDate, bool withTime)
{
    lxw_datetime out{};
    if (withDate) {
        out.year = dt.date().year();
        out.month = dt.date().month();
        out.day = dt.date().day();
    }
    if (withTime) {
        out.hour = dt.time().hour();
        out.min = dt.time().minute();
        out.sec = dt.time().second();
    }
    return out;
}

// A value as the cell shows it, for the column widths.
QString shown(const QVariant &v, ColumnKind kind)
{
    // Date cells are measured by their formatted width rather than by the stored value's text,
    // which can differ in length.
    if (hasDatePart(kind))
        return kind == ColumnKind::Date ? QStringLiteral("00.00.0000")
                                        : QStringLiteral("00.00.0000 00:00:00");
    return v.toString();
}

} // namespace

QList<Column> AllColumns(const OutputDataSet &data)
{
    QList<Column> out;
    for (int i = 0; i < data.fieldCount(); ++i)
        out.append({i, data.fieldName(i), data.fieldKind(i)});
    return out;
}

// Works in bijective base 26: when n is a multiple of 26, the second letter is Z and the first
// drops by one. So 52 gives 1 and 26, "AZ"; 702 gives 26 and 26, "ZZ"; and 27 gives "AA".
QString ColumnLetters(int n)
{
    const auto letter = [](int i) { return QChar(u'A' + i - 1); };
    if (n <= 0)
        return QStringLiteral("A");
    if (n >= 703)
        return QStringLiteral("ZZ");
    if (n <= 26)
        return QString(letter(n));
    const int first = n % 26 == 0 ? n / 26 - 1 : n / 26;
    const int second = n % 26 == 0 ? 26 : n % 26;
    return QString(letter(first)) + letter(second);
}

// Control characters and the characters Excel forbids become underscores, and leading or trailing
// apostrophes are stripped, so "'Satış/Ay'" becomes "Satış_Ay". A name left blank falls back to
// "Velmora".
QString SheetName(const QString &title)
{
    QString name = title.left(30);
    for (QChar &c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
            c = u'_';
    }
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Velmora") : name;
}

bool WriteWorkbook(const QString &path,
                   OutputDataSet &data,
                   const QList<Column> &columns,
                   const QString &title,
                   const QString &sheetName,
                   const Options &options,
                   QString *error,
                   const std::function<bool(int rows)> &progress)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    // When the workbook cannot be created, error holds only the path.
    if (!book) {
        *error = path;
        return false;
    }
    const QByteArray sheetUtf8 = utf8(SheetName(sheetName));
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    // Falls back to a fixed name when the library refuses the cleaned one.
    if (!sheet)
        sheet = workbook_add_worksheet(book, "Velmora");
    const Formats fmt = makeFormats(book, options.backgroundColours);
    const int count = int(columns.size());
    // Every width starts at 8 characters and only grows from there.
    QList<int> widths(count, 8);

    for (int c = 0; c < count; ++c) {
        const QString caption
            = columns[c].title.isEmpty() ? data.fieldName(columns[c].field) : columns[c].title;
        worksheet_write_string(sheet, titleRow, lxw_col_t(c), utf8(caption).constData(), fmt.title);
        widths[c] = std::max(widths[c], int(caption.size()) + 2);
    }

    lxw_row_t r = firstDataRow;
    int rows = 0;
    // r counts library rows and rows counts data rows. After the loop, r is the row just below the
    // data, where the summary goes.
    for (data.first(); !data.atEnd(); data.next(), ++r) {
        for (int c = 0; c < count; ++c) {
            const Column &col = columns[c];
            const QVariant v = data.value(col.field);
            const lxw_col_t cc = lxw_col_t(c);
            if (v.isNull()) {
                // A null gets a blank cell in the text format, so its border and fill match the
                // filled cells.
                worksheet_write_blank(sheet, r, cc, fmt.text);
                continue;
            }
            bool written = false;
            // Flags are written as numbers. A value that does not convert here, or a date or time
            // that does not parse below, falls through to a string so it is still shown.
            if (isNumberKind(col.kind) || col.kind == ColumnKind::Flag) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok) {
                    worksheet_write_number(sheet, r, cc, d, fmt.number);
                    written = true;
                }
            } else if (col.kind == ColumnKind::Date) {
                const QDate d = SqlDialect::toDate(v);
                if (d.isValid()) {
                    lxw_datetime dt = toLxw(QDateTime(d, QTime(0, 0)), true, false);
                    worksheet_write_datetime(sheet, r, cc, &dt, fmt.date);
                    written = true;
                }
            } else if (col.kind == ColumnKind::DateTime) {
                const QDateTime d = SqlDialect::toDateTime(v);
                if (d.isValid()) {
                    lxw_datetime dt = toLxw(d, true, true);
                    worksheet_write_datetime(sheet, r, cc, &dt, fmt.dateTime);
                    written = true;
                }
            } else if (col.kind == ColumnKind::Time) {
                const QTime t = SqlDialect::toTime(v);
                if (t.isValid()) {
                    // The date given here is ignored because withDate is false; only the time
                    // reaches the cell.
                    lxw_datetime dt = toLxw(QDateTime(QDate(1899, 12, 31), t), false, true);
                    worksheet_write_datetime(sheet, r, cc, &dt, fmt.time);
                    written = true;
                }
            }
            if (!written)
                worksheet_write_string(sheet, r, cc, utf8(v.toString()).constData(), fmt.text);
            // A value can widen its column up to 60 characters but never make it narrower.
            widths[c] = std::clamp(int(shown(v, col.kind).size()) + 2, widths[c], 60);
        }
        ++rows;
        // Asked every 500 rows. A false answer closes the workbook, deletes the file and reports
        // the cancellation.
        if (progress && rows % 500 == 0 && !progress(rows)) {
            workbook_close(book);
            QFile::remove(path);
            *error = QStringLiteral("İptal Edildi");
            return false;
        }
    }

    // The summary row: the sums of the number columns.
    for (int c = 0; c < count; ++c) {
        const lxw_col_t cc = lxw_col_t(c);
        // Other kinds get a blank cell in the summary format, so the band runs across every
        // column.
        if (!isNumberKind(columns[c].kind)) {
            worksheet_write_blank(sheet, r, cc, fmt.summary);
            continue;
        }
        // The sum is stored as the formula's cached result, so a reader that does not recalculate
        // still shows the total.
        double sum = 0;
        for (data.first(); !data.atEnd(); data.next())
            sum += data.value(columns[c].field).toDouble();
        const QString letters = ColumnLetters(c + 1);
        // With three data rows in the first column this gives =SUM(A6:A8), from firstDataRow + 1
        // to firstDataRow + rows in Excel's numbering. With no rows it gives =0.
        const QString formula = rows > 0 ? QStringLiteral("=SUM(%1%2:%1%3)")
                                               .arg(letters)
                                               .arg(firstDataRow + 1)
                                               .arg(firstDataRow + rows)
                                         : QStringLiteral("=0");
        worksheet_write_formula_num(sheet, r, cc, utf8(formula).constData(), fmt.summary, sum);
    }
    for (int c = 0; c < count; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

    // The header block.
    worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, fmt.small);
    worksheet_set_row(sheet, 1, LXW_DEF_ROW_HEIGHT, fmt.small);
    worksheet_write_string(sheet, 0, 0, utf8(options.productWord).constData(), fmt.small);
    worksheet_write_string(sheet, 1, 0, utf8(options.companyName).constData(), fmt.small);
    // The index of the last column, or 0 when there are no columns at all.
    const lxw_col_t last = lxw_col_t(std::max(count, 1) - 1);
    const QDateTime now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    lxw_datetime day = toLxw(now, true, false);
    lxw_datetime time = toLxw(QDateTime(QDate(1899, 12, 31), now.time()), false, true);
    // With a single column the stamp would land on A1 and A2, over the product word and the
    // company, so it moves to column B.
    if (last == 0 && count <= 1) {
        // One column: the stamp goes beside the product word and the company.
        worksheet_write_datetime(sheet, 0, 1, &day, fmt.stampDate);
        worksheet_write_datetime(sheet, 1, 1, &time, fmt.stampTime);
    } else {
        worksheet_write_datetime(sheet, 0, last, &day, fmt.stampDate);
        worksheet_write_datetime(sheet, 1, last, &time, fmt.stampTime);
    }
    // Merging needs at least two columns; with one, the title is written as a plain cell.
    if (last > 0)
        worksheet_merge_range(sheet, 2, 0, 2, last, utf8(title).constData(), fmt.heading);
    else
        worksheet_write_string(sheet, 2, 0, utf8(title).constData(), fmt.heading);

    // The file is only written here. A failure deletes whatever was left and reports the library's
    // message.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(result));
        QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace ExcelExport
