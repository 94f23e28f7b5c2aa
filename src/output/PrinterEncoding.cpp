/*
 * Encodes a line for a raw printer by scanning it for held printer bytes and euro signs. Ordinary
 * text between them is encoded in runs through TextEncoding for the code page; held bytes and the
 * euro go out as single bytes. encodeLines appends CR LF after each line.
 */
#include "PrinterEncoding.h"

#include "PrinterBytes.h"
#include "TextEncoding.h"

QByteArray PrinterEncoding::encodeText(const QString &text) const
{
    QByteArray out;
    out.reserve(text.size() + 8);
    qsizetype runStart = 0;
    // Encodes the text from runStart up to end in one piece, skipping empty runs.
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += TextEncoding::encodeForPrinter(text.mid(runStart, end - runStart), codePage);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A held character goes out as its byte: U+F79B gives 0x9B.
        if (PrinterBytes::isHeldByte(c)) {
            flushRun(i);
            out += char(PrinterBytes::heldByte(c));
            runStart = i + 1;
        } else if (c == QChar(0x20AC)) {
            flushRun(i);
            out += char(euroByte);
            runStart = i + 1;
        }
    }
    flushRun(text.size());
    return out;
}

QByteArray PrinterEncoding::encodeLines(const QStringList &lines) const
{
    QByteArray out;
    for (const QString &line : lines) {
        out += encodeText(line);
        out += "\r\n";
    }
    return out;
}
