#pragma once

#include <QByteArray>
#include <QString>

// Text encodings of the files a site keeps (layouts, INI files: UTF-8 or code page 1254) and of
// raw printer output (a code page per printer, 857 by default on Turkish receipt printers).
namespace TextEncoding {

// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), else windows-1254.
QString decodeSiteText(const QByteArray &bytes);
// Encodes for a printer; codePage is a number ("857") or a name ("IBM857", "windows-1254").
// Characters the code page lacks become '?'. An unknown code page gives Latin-1.
QByteArray encodeForPrinter(const QString &text, const QString &codePage = QStringLiteral("857"));
QString decodeCodePage(const QByteArray &bytes, const QString &codePage);
// True when the code page can be used for encoding.
bool isKnownCodePage(const QString &codePage);

} // namespace TextEncoding
