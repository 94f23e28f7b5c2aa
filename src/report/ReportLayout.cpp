/*
 * Implements the paper size table and the by-name editing of pages, bands, objects and variables.
 * Every name lookup walks pages, then bands, then objects in stored order, compares with
 * TurkishText::equalsIgnoreCase and takes the first match, so a duplicated name always reaches its
 * first holder. Object access goes through bandOfObject and then scans that band. The pointers it
 * hands out point into QList storage, so adding or removing bands or objects may move what they
 * point at.
 */
#include "ReportLayout.h"

#include "TurkishText.h"

namespace Report {

// Unknown names, Label and Custom among them, give an invalid QSizeF; a roll's height is 0, which
// ReportPage::isRoll reads as endless.
QSizeF PaperSizeMm(const QString &paper)
{
    static const QList<QPair<QString, QSizeF>> sizes{
        {QStringLiteral("A4"), {210, 297}},
        {QStringLiteral("A5"), {148, 210}},
        {QStringLiteral("A3"), {297, 420}},
        {QStringLiteral("Letter"), {215.9, 279.4}},
        {QStringLiteral("Roll80"), {80, 0}},
        {QStringLiteral("Roll58"), {58, 0}},
        {QStringLiteral("DL"), {110, 220}},
        {QStringLiteral("C5"), {162, 229}},
        {QStringLiteral("C6"), {114, 162}},
    };
    for (const auto &entry : sizes) {
        if (entry.first.compare(paper, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

ReportPage *ReportLayout::findPage(const QString &name)
{
    for (ReportPage &page : pages) {
        if (TurkishText::equalsIgnoreCase(page.name, name))
            return &page;
    }
    return nullptr;
}

Band *ReportLayout::findBand(const QString &name)
{
    for (ReportPage &page : pages) {
        for (Band &band : page.bands) {
            if (TurkishText::equalsIgnoreCase(band.name, name))
                return &band;
        }
    }
    return nullptr;
}

// The const overloads reuse the mutable lookup, which changes nothing.
const Band *ReportLayout::findBand(const QString &name) const
{
    return const_cast<ReportLayout *>(this)->findBand(name);
}

ReportObject *ReportLayout::findObject(const QString &name)
{
    Band *band = bandOfObject(name);
    if (!band)
        return nullptr;
    for (ReportObject &object : band->objects) {
        if (TurkishText::equalsIgnoreCase(object.name, name))
            return &object;
    }
    return nullptr;
}

const ReportObject *ReportLayout::findObject(const QString &name) const
{
    return const_cast<ReportLayout *>(this)->findObject(name);
}

Band *ReportLayout::bandOfObject(const QString &objectName)
{
    for (ReportPage &page : pages) {
        for (Band &band : page.bands) {
            for (const ReportObject &object : std::as_const(band.objects)) {
                if (TurkishText::equalsIgnoreCase(object.name, objectName))
                    return &band;
            }
        }
    }
    return nullptr;
}

// Removes only the first band with that name, together with its objects; later duplicates stay.
bool ReportLayout::removeBand(const QString &name)
{
    for (ReportPage &page : pages) {
        for (qsizetype i = 0; i < page.bands.size(); ++i) {
            if (TurkishText::equalsIgnoreCase(page.bands.at(i).name, name)) {
                page.bands.removeAt(i);
                return true;
            }
        }
    }
    return false;
}

bool ReportLayout::removeObject(const QString &name)
{
    Band *band = bandOfObject(name);
    if (!band)
        return false;
    for (qsizetype i = 0; i < band->objects.size(); ++i) {
        if (TurkishText::equalsIgnoreCase(band->objects.at(i).name, name)) {
            band->objects.removeAt(i);
            return true;
        }
    }
    return false;
}

bool ReportLayout::moveObject(const QString &objectName,
                              const QString &bandName,
                              const QPointF &topLeft)
{
    // Both names are checked before anything is taken out, so a false result leaves the layout
    // untouched.
    Band *from = bandOfObject(objectName);
    if (!from || !findBand(bandName))
        return false;
    ReportObject object;
    for (qsizetype i = 0; i < from->objects.size(); ++i) {
        if (TurkishText::equalsIgnoreCase(from->objects.at(i).name, objectName)) {
            object = from->objects.takeAt(i);
            break;
        }
    }
    // Looked up after the removal; moving an object within its own band appends it at the end of
    // that band.
    Band *to = findBand(bandName);
    // Only the position changes; width and height are kept.
    object.rect.moveTopLeft(topLeft);
    to->objects.append(object);
    return true;
}

int ReportLayout::pageOfBand(const QString &bandName) const
{
    for (qsizetype p = 0; p < pages.size(); ++p) {
        for (const Band &band : pages.at(p).bands) {
            if (TurkishText::equalsIgnoreCase(band.name, bandName))
                return int(p);
        }
    }
    return -1;
}

ReportObject *ReportLayout::addMemo(const QString &bandName,
                                    const QString &name,
                                    const QRectF &rect,
                                    const QString &text)
{
    Band *band = findBand(bandName);
    if (!band)
        return nullptr;
    ReportObject memo;
    // An empty name gets the next free "MemoN", e.g. Memo3 when bands or objects already use Memo1
    // and Memo2.
    memo.name = name.isEmpty() ? uniqueName(QStringLiteral("Memo")) : name;
    memo.rect = rect;
    memo.text = text;
    band->objects.append(memo);
    return &band->objects.last();
}

bool ReportLayout::setText(const QString &objectName, const QString &text)
{
    ReportObject *object = findObject(objectName);
    if (!object)
        return false;
    object->text = text;
    return true;
}

void ReportLayout::setOrientation(ReportPage &page, Orientation orientation)
{
    if (page.orientation == orientation)
        return;
    page.orientation = orientation;
    // A roll has no height to swap, so it keeps its width and only the orientation flag changes.
    if (!page.isRoll())
        std::swap(page.width, page.height);
}

QString ReportLayout::uniqueName(const QString &prefix) const
{
    // Bands and objects share one name space here, so a name used by either is skipped; the loop
    // ends at the first free number.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!findBand(name) && !findObject(name))
            return name;
    }
}

bool ReportLayout::hasVariable(const QString &name) const
{
    for (const auto &v : variables) {
        if (TurkishText::equalsIgnoreCase(v.first, name))
            return true;
    }
    return false;
}

// A missing variable and an empty value both give an empty text; hasVariable tells them apart.
QString ReportLayout::variable(const QString &name) const
{
    for (const auto &v : variables) {
        if (TurkishText::equalsIgnoreCase(v.first, name))
            return v.second;
    }
    return {};
}

// An existing name, matched as above, keeps its place and spelling and gets the new value; a new
// name is appended, which keeps the definition order.
void ReportLayout::setVariable(const QString &name, const QString &value)
{
    for (auto &v : variables) {
        if (TurkishText::equalsIgnoreCase(v.first, name)) {
            v.second = value;
            return;
        }
    }
    variables.append({name, value});
}

namespace {
// The texts are the band kind names stored in layout files; each kind appears once.
const QList<QPair<BandKind, QString>> &bandKindNames()
{
    static const QList<QPair<BandKind, QString>> names{
        {BandKind::ReportTitle, QStringLiteral("ReportTitle")},
        {BandKind::PageHeader, QStringLiteral("PageHeader")},
        {BandKind::ColumnHeader, QStringLiteral("ColumnHeader")},
        {BandKind::Header, QStringLiteral("Header")},
        {BandKind::GroupHeader, QStringLiteral("GroupHeader")},
        {BandKind::MasterData, QStringLiteral("MasterData")},
        {BandKind::DetailData, QStringLiteral("DetailData")},
        {BandKind::GroupFooter, QStringLiteral("GroupFooter")},
        {BandKind::Footer, QStringLiteral("Footer")},
        {BandKind::Summary, QStringLiteral("Summary")},
        {BandKind::PageFooter, QStringLiteral("PageFooter")},
    };
    return names;
}
} // namespace

QString BandKindName(BandKind kind)
{
    for (const auto &entry : bandKindNames()) {
        if (entry.first == kind)
            return entry.second;
    }
    return {};
}

// Compared with Qt's plain case-insensitive compare, unlike the name lookups above; *kind is
// written only on a match.
bool BandKindFromName(const QString &name, BandKind *kind)
{
    for (const auto &entry : bandKindNames()) {
        if (entry.second.compare(name, Qt::CaseInsensitive) == 0) {
            *kind = entry.first;
            return true;
        }
    }
    return false;
}

} // namespace Report
