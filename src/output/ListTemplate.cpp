/*
 * Builds the default text layout of a list screen and writes it once under the station's Tsr
 * folder. Build stacks a fixed heading (a company line, then two bracketed title tags beside date,
 * time and user tags labelled in Turkish or English), the list title, and then three lines built
 * column by column: captions, a dashed rule and a brace-enclosed detail band with one bracketed
 * field tag per column. CreateListTemplate leaves an existing file alone, so the user's edits
 * survive, and otherwise writes Build's text as UTF-8.
 */
#include "ListTemplate.h"

#include "StationFolder.h"
#include "TurkishText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace ListTemplate {

static QString padded(const QString &text, qsizetype width)
{
    // With truncation on, the text is padded with blanks or cut, so every cell is exactly width
    // characters; "Adi" at width 6 gives "Adi   ".
    return text.leftJustified(width, u' ', true);
}

QString Build(const QList<Column> &columns, const QString &title, const QString &language)
{
    const bool turkish = language == QLatin1String("TURKISH");
    QStringList lines;
    lines << QString();
    lines << padded(QStringLiteral(" Velmora Bilisim"), 87)
                 + (turkish ? QStringLiteral("Tarih : [BUGUN   ]")
                            : QStringLiteral("Date  : [BUGUN   ]"));
    lines << QStringLiteral(" ") + padded(QStringLiteral("[UNVAN1"), 84) + u']'
                 + (turkish ? QStringLiteral(" Saat  : [>BUSAAT ]")
                            : QStringLiteral(" Time  : [>BUSAAT ]"));
    lines << QStringLiteral(" ") + padded(QStringLiteral("[UNVAN2"), 84) + u']'
                 + (turkish ? QStringLiteral(" Yetki.: [PYETKILI]")
                            : QStringLiteral(" User  : [PYETKILI]"));
    lines << QStringLiteral(" ") + title;
    lines << QString();

    QString captions;
    QString rules;
    QString tags;
    for (const Column &column : columns) {
        QString name = column.fieldName;
        // Numbers are aligned right, and so is a flag: the grid shows it as 0 or 1 among them.
        if (isNumberKind(column.kind) || column.kind == ColumnKind::Flag)
            name.prepend(turkish ? u'>' : u'|');
        // Width in characters is the grid's pixel width divided by 8, but never less than the tag
        // with its brackets: 64 px for "ADI" gives max(8, 5) = 8, and 40 px for ">TUTAR" gives
        // max(5, 8) = 8.
        qsizetype width = std::max<qsizetype>(column.widthPixels / 8, name.size() + 2);
        if (TurkishText::equalsIgnoreCase(column.fieldName, QStringLiteral("TARIH"))
            || TurkishText::equalsIgnoreCase(column.fieldName, QStringLiteral("TARİH")))
            width = std::max<qsizetype>(width, 10);
        captions += u' ' + padded(column.title, width);
        rules += u' ' + QString(width, u'-');
        // The tag's inner text gets width - 2 and the brackets add 2, so each tag lines up with
        // its caption and rule.
        tags += QStringLiteral(" [") + padded(name, width - 2) + u']';
    }
    lines << captions << rules;
    // Dropping the first blank and adding "{" keeps the band the same length as the caption and
    // rule lines.
    lines << u'{' + tags.mid(1) + u'}';
    return lines.join(u'\n') + u'\n';
}

bool CreateListTemplate(const StationFolder &station,
                        const QList<Column> &columns,
                        const QString &name,
                        const QString &title,
                        const QString &language)
{
    const QString relative = QStringLiteral("Tsr/") + name;
    // An existing file is kept as success without being rewritten.
    if (QFileInfo::exists(station.path(relative)))
        return true;
    if (!station.ensureFolder(QStringLiteral("Tsr")))
        return false;
    QFile file(station.pathForWriting(relative));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Build(columns, title, language).toUtf8();
    // Success needs every byte written and flushed; a short write returns false.
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace ListTemplate
