/*
 * Prepares a text preview for page printing. The first line made only of dashes and blanks is
 * taken as the caption rule, and it and the line above it become the header repeated after each
 * break; lines up to that rule print bold, and a later line of "=" and blanks turns bold on for
 * what follows. Every page length of source lines gets a footer block with the page number, and
 * the last page is padded with blank lines down to its footer.
 */
#include "PagePrintLayout.h"

namespace PagePrintLayout {

namespace {

// A line needs both the mark and at least one blank, so an empty line or a run of dashes with no
// blank does not qualify.
bool onlyOf(const QString &line, QChar mark)
{
    bool hasMark = false, hasBlank = false;
    for (const QChar c : line) {
        if (c == mark)
            hasMark = true;
        else if (c == u' ')
            hasBlank = true;
        else
            return false;
    }
    return hasMark && hasBlank;
}

QString footer(int page)
{
    return QStringLiteral(" Sayfa : %1 ").arg(page);
}

} // namespace

int ReportWidth(const QStringList &lines)
{
    int width = 0;
    // Only the first sixteen lines are measured.
    for (qsizetype i = 0; i < lines.size() && i < 16; ++i)
        width = qMax(width, int(lines.at(i).size()));
    return width;
}

int PageLength(int lineCount, bool landscape)
{
    const int p = lineCount > 0 ? lineCount : 75;
    // Landscape scales by integer division: 75 lines give 75 * 210 / 297 = 53.
    return landscape ? p * 210 / 297 : p;
}

QList<Line> Layout(const QStringList &lines, int lineCount, bool landscape)
{
    QList<Line> out;
    bool bold = true;
    QStringList header;
    // A page must hold its foot and the repeated captions; shorter pages are not broken.
    int page = PageLength(lineCount, landscape);
    // Pages of six lines or fewer get no breaks or footers at all.
    const bool breaks = page > 6;
    int pageNumber = 0;
    qsizetype i = 0;
    for (; i < lines.size(); ++i) {
        const QString &text = lines.at(i);
        if (header.isEmpty() && i > 0 && onlyOf(text, u'-')) {
            header = {lines.at(i - 1), text};
            out.append({text, bold});
            bold = false;
            continue;
        }
        if (onlyOf(text, u'='))
            bold = true;
        if (breaks && !header.isEmpty() && i > 0 && i % page == 0) {
            pageNumber = int((i - 1) / page) + 1;
            out.append({QString(), false});
            out.append({QStringLiteral(" ___________"), true});
            out.append({footer(pageNumber), true, true});
            // After the last source line the captions are not repeated.
            if (i != lines.size() - 1) {
                out.append({QString(), false});
                out.append({QString(), false});
                out.append({header.at(0), false});
                out.append({header.at(1), false});
            }
            page = PageLength(lineCount, landscape) - 3;
        }
        out.append({text, bold});
    }
    // The last page is filled with blanks from i % page up to page - 3 before its footer; this
    // footer carries no page break.
    if (breaks && !header.isEmpty() && i % page < page - 3) {
        for (qsizetype k = i % page; k < page - 3; ++k)
            out.append({QString(), false});
        out.append({QStringLiteral(" ___________"), true});
        out.append({footer(int((i - 1) / page) + 1), true});
    }
    return out;
}

} // namespace PagePrintLayout
