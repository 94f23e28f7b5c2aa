#include "MifareParser.h"

namespace {
bool printable(char c)
{
    return static_cast<unsigned char>(c) > 32;
}
// A reader that never ends a message would grow the pending text for ever.
constexpr int pendingLimit = 1024;
} // namespace

MifareParser::Result MifareParser::feed(const QByteArray &bytes)
{
    Result r;
    const QByteArray text = m_pending + bytes;
    qsizetype end = text.size() - 1;
    while (end >= 0 && printable(text.at(end)))
        --end;
    if (end < 0) {
        m_pending = text.right(pendingLimit);
        return r;
    }
    // text[end] ends the message; text[end - 1] is its check byte.
    const qsizetype last = end - 2;
    qsizetype first = last;
    while (first >= 0 && printable(text.at(first)))
        --first;
    if (last >= 0 && last - first >= 10) {
        r.shown = QString::fromLatin1(text.mid(first + 1, last - first));
        r.delivered = r.shown.mid(2);
    }
    m_pending = text.mid(end + 1).right(pendingLimit);
    return r;
}
