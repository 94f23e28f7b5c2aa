/*
 * Reads and writes report layouts as XML under a root element with a fixed name that carries a
 * format version. SerializeLayout writes the variables, then pages with their bands and objects as
 * nested elements, with properties as attributes. ParseLayout walks the same tree through
 * readPage, readBand and readObject, skips elements it does not know and fills missing attributes
 * with the struct defaults. LoadLayout and SaveLayout add file access, and SaveLayout first calls
 * CheckLayoutFile so that an existing file with other content is refused rather than overwritten.
 */
#include "ReportLayoutFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Report {

namespace {

const QString RootName = QStringLiteral("VelmoraReport");

// Gives the shortest text that reads back to the same double, e.g. 20 as "20" and 0.1 as "0.1";
// QString::number ignores the locale, so files do not depend on it.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Booleans are stored as 1 or 0; readBool treats any other value that is present as false.
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString alignName(HAlign align)
{
    switch (align) {
    case HAlign::Left:
        return QStringLiteral("left");
    case HAlign::Center:
        return QStringLiteral("center");
    case HAlign::Right:
        return QStringLiteral("right");
    }
    return {};
}

// Unknown or missing names read as left, which is also the struct default.
HAlign alignFromName(QStringView name)
{
    if (name == u"right")
        return HAlign::Right;
    if (name == u"center")
        return HAlign::Center;
    return HAlign::Left;
}

QString displayName(DisplayKind kind)
{
    switch (kind) {
    case DisplayKind::Text:
        return QStringLiteral("text");
    case DisplayKind::Numeric:
        return QStringLiteral("numeric");
    case DisplayKind::Date:
        return QStringLiteral("date");
    case DisplayKind::Time:
        return QStringLiteral("time");
    case DisplayKind::DateTime:
        return QStringLiteral("datetime");
    }
    return {};
}

// As with alignment, unknown or missing names give plain text.
DisplayKind displayFromName(QStringView name)
{
    if (name == u"numeric")
        return DisplayKind::Numeric;
    if (name == u"date")
        return DisplayKind::Date;
    if (name == u"time")
        return DisplayKind::Time;
    if (name == u"datetime")
        return DisplayKind::DateTime;
    return DisplayKind::Text;
}

// Element names of the object kinds, used both to write an object and to recognise one while
// reading.
const QList<QPair<ObjectKind, QString>> &objectElements()
{
    static const QList<QPair<ObjectKind, QString>> names{
        {ObjectKind::Memo, QStringLiteral("Memo")},
        {ObjectKind::Picture, QStringLiteral("Picture")},
        {ObjectKind::Line, QStringLiteral("Line")},
        {ObjectKind::Rectangle, QStringLiteral("Rectangle")},
        {ObjectKind::Barcode, QStringLiteral("Barcode")},
    };
    return names;
}

void writeObject(QXmlStreamWriter &xml, const ReportObject &o)
{
    // Each of the five object kinds has an entry, so an element name is always found.
    QString element;
    for (const auto &entry : objectElements()) {
        if (entry.first == o.kind)
            element = entry.second;
    }
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("name"), o.name);
    xml.writeAttribute(QStringLiteral("left"), number(o.rect.left()));
    xml.writeAttribute(QStringLiteral("top"), number(o.rect.top()));
    xml.writeAttribute(QStringLiteral("width"), number(o.rect.width()));
    xml.writeAttribute(QStringLiteral("height"), number(o.rect.height()));
    // Font, alignment and display attributes are written only for memos and barcodes; readObject
    // reads them for any kind, so other kinds come back with the defaults.
    if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Barcode) {
        xml.writeAttribute(QStringLiteral("font"), o.font.family);
        xml.writeAttribute(QStringLiteral("size"), number(o.font.size));
        xml.writeAttribute(QStringLiteral("bold"), flag(o.font.bold));
        xml.writeAttribute(QStringLiteral("italic"), flag(o.font.italic));
        xml.writeAttribute(QStringLiteral("align"), alignName(o.align));
        xml.writeAttribute(QStringLiteral("wrap"), flag(o.wordWrap));
        xml.writeAttribute(QStringLiteral("stretch"), flag(o.stretch));
        xml.writeAttribute(QStringLiteral("display"), displayName(o.display));
        xml.writeAttribute(QStringLiteral("format"), o.format);
    }
    xml.writeAttribute(QStringLiteral("color"), o.color.name());
    // An invalid background means transparent and is left out, so reading it back keeps the colour
    // invalid.
    if (o.background.isValid())
        xml.writeAttribute(QStringLiteral("background"), o.background.name());
    xml.writeAttribute(QStringLiteral("frame"), flag(o.frame));
    xml.writeAttribute(QStringLiteral("lineWidth"), number(o.lineWidth));
    // A picture's bytes go in as Base64 element text; every other kind stores its text there, and
    // the XML writer escapes it.
    if (o.kind == ObjectKind::Picture) {
        if (!o.picture.isEmpty())
            xml.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
    } else {
        xml.writeCharacters(o.text);
    }
    xml.writeEndElement();
}

bool readBool(const QXmlStreamAttributes &a, const QString &name, bool fallback)
{
    // When the attribute is absent the fallback is returned; when present, only exactly "1" counts
    // as true.
    return a.hasAttribute(name) ? a.value(name) == u"1" : fallback;
}

double readNumber(const QXmlStreamAttributes &a, const QString &name, double fallback)
{
    bool ok = false;
    // A missing attribute gives an empty value, which fails to convert, so the fallback covers
    // missing and malformed numbers alike.
    const double value = a.value(name).toDouble(&ok);
    return ok ? value : fallback;
}

bool readObject(QXmlStreamReader &xml, ObjectKind kind, ReportObject *o)
{
    const QXmlStreamAttributes a = xml.attributes();
    o->kind = kind;
    o->name = a.value(QStringLiteral("name")).toString();
    o->rect = QRectF(readNumber(a, QStringLiteral("left"), 0),
                     readNumber(a, QStringLiteral("top"), 0),
                     readNumber(a, QStringLiteral("width"), 0),
                     readNumber(a, QStringLiteral("height"), 0));
    if (a.hasAttribute(QStringLiteral("font")))
        o->font.family = a.value(QStringLiteral("font")).toString();
    // The fallback is the FontSpec default of 8 points.
    o->font.size = readNumber(a, QStringLiteral("size"), o->font.size);
    o->font.bold = readBool(a, QStringLiteral("bold"), false);
    o->font.italic = readBool(a, QStringLiteral("italic"), false);
    o->align = alignFromName(a.value(QStringLiteral("align")));
    o->wordWrap = readBool(a, QStringLiteral("wrap"), true);
    o->stretch = readBool(a, QStringLiteral("stretch"), false);
    o->display = displayFromName(a.value(QStringLiteral("display")));
    o->format = a.value(QStringLiteral("format")).toString();
    if (a.hasAttribute(QStringLiteral("color")))
        o->color = QColor(a.value(QStringLiteral("color")).toString());
    if (a.hasAttribute(QStringLiteral("background")))
        o->background = QColor(a.value(QStringLiteral("background")).toString());
    o->frame = readBool(a, QStringLiteral("frame"), false);
    o->lineWidth = readNumber(a, QStringLiteral("lineWidth"), 1);
    // Reads up to the element's end tag, which leaves the reader ready for the next sibling in
    // readBand's loop.
    const QString text = xml.readElementText();
    if (kind == ObjectKind::Picture)
        o->picture = QByteArray::fromBase64(text.toLatin1());
    else
        o->text = text;
    // False only on an XML error, which readBand passes on without a message of its own.
    return !xml.hasError();
}

bool readBand(QXmlStreamReader &xml, Band *band, QString *error)
{
    const QXmlStreamAttributes a = xml.attributes();
    band->name = a.value(QStringLiteral("name")).toString();
    // An unknown kind name is the only failure here with its own message; the other failures are
    // XML errors.
    if (!BandKindFromName(a.value(QStringLiteral("kind")).toString(), &band->kind)) {
        *error = QStringLiteral("unknown band kind \"%1\"").arg(a.value(QStringLiteral("kind")));
        return false;
    }
    // The height defaults to 20, the Band default.
    band->height = readNumber(a, QStringLiteral("height"), 20);
    band->stretch = readBool(a, QStringLiteral("stretch"), false);
    band->startNewPage = readBool(a, QStringLiteral("newPage"), false);
    band->dataSlot = a.value(QStringLiteral("data")).toString();
    band->condition = a.value(QStringLiteral("condition")).toString();
    band->masterFields = a.value(QStringLiteral("masterFields")).toString();
    band->detailFields = a.value(QStringLiteral("detailFields")).toString();
    // Missing, malformed, zero or negative counts all become 1; e.g. columns="2.7" gives 2.
    band->columns = qMax(1, int(readNumber(a, QStringLiteral("columns"), 1)));
    while (xml.readNextStartElement()) {
        bool known = false;
        // An element that matches none of the object names is skipped along with its content.
        for (const auto &entry : objectElements()) {
            if (xml.name() == entry.second) {
                ReportObject object;
                if (!readObject(xml, entry.first, &object))
                    return false;
                band->objects.append(object);
                known = true;
            }
        }
        if (!known)
            xml.skipCurrentElement();
    }
    return !xml.hasError();
}

bool readPage(QXmlStreamReader &xml, ReportPage *page, QString *error)
{
    const QXmlStreamAttributes a = xml.attributes();
    page->name = a.value(QStringLiteral("name")).toString();
    // A missing paper attribute leaves the name empty rather than the A4 default, while missing
    // sizes and margins keep the ReportPage defaults.
    page->paper = a.value(QStringLiteral("paper")).toString();
    page->width = readNumber(a, QStringLiteral("width"), page->width);
    page->height = readNumber(a, QStringLiteral("height"), page->height);
    // Anything but exactly "landscape" reads as portrait; width and height are taken as stored and
    // are not swapped here.
    page->orientation = a.value(QStringLiteral("orientation")) == u"landscape"
                            ? Orientation::Landscape
                            : Orientation::Portrait;
    page->leftMargin = readNumber(a, QStringLiteral("leftMargin"), page->leftMargin);
    page->topMargin = readNumber(a, QStringLiteral("topMargin"), page->topMargin);
    page->rightMargin = readNumber(a, QStringLiteral("rightMargin"), page->rightMargin);
    page->bottomMargin = readNumber(a, QStringLiteral("bottomMargin"), page->bottomMargin);
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Band") {
            Band band;
            if (!readBand(xml, &band, error))
                return false;
            page->bands.append(band);
        } else {
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

} // namespace

// Missing when there is no file; Foreign when it cannot be opened, is empty, is not XML or starts
// with another root element; Ours otherwise. Only the first element is read.
FileCheck CheckLayoutFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return FileCheck::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileCheck::Foreign;
    QXmlStreamReader xml(&file);
    if (xml.readNextStartElement() && xml.name() == RootName)
        return FileCheck::Ours;
    return FileCheck::Foreign;
}

bool ParseLayout(const QByteArray &data, ReportLayout *layout, QString *error)
{
    QXmlStreamReader xml(data);
    QString reason;
    // Anything whose first element is not the root fails here, before the version is checked.
    if (!xml.readNextStartElement() || xml.name() != RootName) {
        *error = QStringLiteral("not a report layout of this program");
        return false;
    }
    // A missing or non-numeric version reads as 0 and is rejected, as is any version newer than
    // LayoutFormatVersion.
    const int version = xml.attributes().value(QStringLiteral("version")).toInt();
    if (version < 1 || version > LayoutFormatVersion) {
        *error = QStringLiteral("layout format version %1 is not known").arg(version);
        return false;
    }
    // Built separately and copied into *layout only on success, so a failed parse leaves the
    // caller's layout as it was.
    ReportLayout result;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Variables") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"Variable") {
                    const QString name = xml.attributes().value(QStringLiteral("name")).toString();
                    // Variables keep file order; a repeated name is appended again rather than
                    // merged.
                    result.variables.append({name, xml.readElementText()});
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else if (xml.name() == u"Page") {
            ReportPage page;
            // readPage fills reason only for an unknown band kind; on an XML error reason stays
            // empty, and the reader's error is reported below.
            if (!readPage(xml, &page, &reason))
                break;
            result.pages.append(page);
        } else {
            xml.skipCurrentElement();
        }
    }
    // The band-kind reason wins over the reader's error, which is reported as "line N: message".
    if (!reason.isEmpty() || xml.hasError()) {
        *error = !reason.isEmpty()
                     ? reason
                     : QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    *layout = result;
    return true;
}

// Both kinds of failure are prefixed with the path, e.g. "a.xml: layout format version 0 is not
// known".
bool LoadLayout(const QString &path, ReportLayout *layout, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QString reason;
    if (!ParseLayout(file.readAll(), layout, &reason)) {
        *error = path + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

QByteArray SerializeLayout(const ReportLayout &layout)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    // Indents by one space per level; the reader skips whitespace between elements.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(RootName);
    xml.writeAttribute(QStringLiteral("version"), QString::number(LayoutFormatVersion));
    // The Variables element is left out when there are none, and the reader then finds no
    // variables.
    if (!layout.variables.isEmpty()) {
        xml.writeStartElement(QStringLiteral("Variables"));
        for (const auto &v : layout.variables) {
            xml.writeStartElement(QStringLiteral("Variable"));
            xml.writeAttribute(QStringLiteral("name"), v.first);
            xml.writeCharacters(v.second);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    for (const ReportPage &page : layout.pages) {
        xml.writeStartElement(QStringLiteral("Page"));
        xml.writeAttribute(QStringLiteral("name"), page.name);
        xml.writeAttribute(QStringLiteral("paper"), page.paper);
        xml.writeAttribute(QStringLiteral("width"), number(page.width));
        xml.writeAttribute(QStringLiteral("height"), number(page.height));
        xml.writeAttribute(QStringLiteral("orientation"),
                           page.orientation == Orientation::Landscape ? QStringLiteral("landscape")
                                                                      : QStringLiteral("portrait"));
        xml.writeAttribute(QStringLiteral("leftMargin"), number(page.leftMargin));
        xml.writeAttribute(QStringLiteral("topMargin"), number(page.topMargin));
        xml.writeAttribute(QStringLiteral("rightMargin"), number(page.rightMargin));
        xml.writeAttribute(QStringLiteral("bottomMargin"), number(page.bottomMargin));
        for (const Band &band : page.bands) {
            xml.writeStartElement(QStringLiteral("Band"));
            xml.writeAttribute(QStringLiteral("name"), band.name);
            xml.writeAttribute(QStringLiteral("kind"), BandKindName(band.kind));
            xml.writeAttribute(QStringLiteral("height"), number(band.height));
            xml.writeAttribute(QStringLiteral("stretch"), flag(band.stretch));
            xml.writeAttribute(QStringLiteral("newPage"), flag(band.startNewPage));
            // Empty optional band texts and a single column are left out; the reader turns absent
            // attributes back into empty texts and 1.
            if (!band.dataSlot.isEmpty())
                xml.writeAttribute(QStringLiteral("data"), band.dataSlot);
            if (!band.condition.isEmpty())
                xml.writeAttribute(QStringLiteral("condition"), band.condition);
            if (!band.masterFields.isEmpty())
                xml.writeAttribute(QStringLiteral("masterFields"), band.masterFields);
            if (!band.detailFields.isEmpty())
                xml.writeAttribute(QStringLiteral("detailFields"), band.detailFields);
            if (band.columns > 1)
                xml.writeAttribute(QStringLiteral("columns"), QString::number(band.columns));
            for (const ReportObject &object : band.objects)
                writeObject(xml, object);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

bool SaveLayout(const QString &path, const ReportLayout &layout, QString *error)
{
    // An existing file that is not ours, or that cannot be opened, is refused; a missing file or
    // one of our own is written.
    if (CheckLayoutFile(path) == FileCheck::Foreign) {
        *error = path + QStringLiteral(": not a report layout of this program, left unchanged");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    file.write(SerializeLayout(layout));
    // Write errors show up here, because commit fails when any write failed.
    if (!file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

} // namespace Report
