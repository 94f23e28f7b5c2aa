#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns rendered lines into the bytes a raw printer gets: the printer's code page for text
// (857 unless the station says otherwise), printer code bytes untouched, the euro sign as one
// configurable byte (so columns keep their width) and CR LF after every line.
struct PrinterEncoding
{
    QString codePage = QStringLiteral("857");
    unsigned char euroByte = 0xD5;

    QByteArray encodeText(const QString &text) const;
    QByteArray encodeLines(const QStringList &lines) const;
};
