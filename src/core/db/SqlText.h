#pragma once

#include <QString>

// A text value as an SQL literal: quotes doubled, the whole between single quotes.
inline QString QuotedSql(const QString &text)
{
    QString out = text;
    out.replace(u'\'', QLatin1String("''"));
    // A NUL cannot be stored in a text column of either database.
    out.remove(QChar(0));
    return u'\'' + out + u'\'';
}
