#include "RawPaging.h"

#include "PrinterBytes.h"

namespace RawPaging {

namespace {

constexpr QChar formFeed(u'\f');
constexpr QChar shiftIn(char16_t(15));

bool isRuleLine(const QString &line)
{
    return line.contains(QLatin1String("-- --")) || line.contains(QLatin1String("--  --"));
}

// The column captions and their rule, when the caller gave none.
void detectHeader(const QStringList &lines, qsizetype i, QString *h1, QString *h2, bool *found)
{
    if (!h1->isEmpty() || *found || i <= 2 || !isRuleLine(lines.at(i)))
        return;
    *h1 = lines.at(i - 1);
    *h2 = lines.at(i);
    *found = true;
}

void insertHeader(QStringList &lines, qsizetype i, const QString &h1, const QString &h2)
{
    if (h1.isEmpty() && h2.isEmpty())
        return;
    lines.insert(i + 1, h2);
    lines.insert(i + 1, h1);
}

} // namespace

QString partBreakCodes()
{
    QString codes;
    for (int byte : {27, 99, 48, 4})
        codes += PrinterBytes::fromByte(byte);
    return codes;
}

QStringList PageRawLines(QStringList lines, QString h1, QString h2, const Options &options)
{
    if (lines.isEmpty())
        return lines;
    if (options.narrowPrint)
        lines[0] += shiftIn;
    // A page of one line or less cannot hold a break: such a setting prints without breaks.
    const int step = options.linesPerPage - 1;
    bool found = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        detectHeader(lines, i, &h1, &h2, &found);
        const bool last = i == lines.size() - 1;
        if (step > 0 && i != 0 && i % step == 0 && !last) {
            lines[i] += formFeed;
            insertHeader(lines, i, h1, h2);
        }
    }
    if (options.formFeedAtEnd)
        lines.append(QString(formFeed));
    return lines;
}

QStringList PageLongCheck(QStringList lines, QString h1, QString h2, const Options &options)
{
    if (lines.isEmpty())
        return lines;
    if (options.narrowPrint)
        lines[0] += shiftIn;
    constexpr int laterOffset = 15;
    // After the first break the part length is F - 15: a first part of 15 lines or less would
    // leave nothing (or less than nothing) for the parts after it, so it prints in one part.
    const bool breaks = options.linesPerPage != 0 && options.firstPartLines > laterOffset;
    int offset = 0;
    bool found = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        detectHeader(lines, i, &h1, &h2, &found);
        const bool last = i == lines.size() - 1;
        if (breaks && i != 0 && (i + offset) % (options.firstPartLines - offset) == 0 && !last) {
            lines[i] += formFeed + partBreakCodes();
            insertHeader(lines, i, h1, h2);
            offset = laterOffset;
        }
    }
    if (options.formFeedAtEnd)
        lines.append(QString(formFeed));
    return lines;
}

QList<QByteArray> SplitParts(const QByteArray &bytes)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype ff = bytes.indexOf('\f', start);
        QByteArray part = ff < 0 ? bytes.mid(start) : bytes.mid(start, ff + 1 - start);
        if (ff < 0) {
            QByteArray rest = part;
            rest.replace("\r", "").replace("\n", "");
            if (rest.isEmpty())
                break;
        }
        if (!parts.isEmpty()) {
            const qsizetype eol = part.indexOf("\r\n");
            const QByteArray blank = QByteArray("\r\n").repeated(11);
            if (eol < 0)
                part += "\r\n" + blank;
            else
                part.insert(eol + 2, blank);
        }
        parts.append(part);
        if (ff < 0)
            break;
        start = ff + 1;
    }
    return parts;
}

} // namespace RawPaging
