#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

// A banded report layout: pages of bands of objects, plus the variables stored with it.
// Positions and sizes are in layout units of 1/96 inch (an A4 page with 10 mm margins is 718
// units wide inside them), fonts in points.
namespace Report {

constexpr double UnitsPerMm = 96.0 / 25.4;

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double size = 8;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

enum class ObjectKind { Memo, Picture, Line, Rectangle, Barcode };
enum class HAlign { Left, Center, Right };
// How a memo shows the values of its expressions.
enum class DisplayKind { Text, Numeric, Date, Time, DateTime };

struct ReportObject
{
    QString name;
    ObjectKind kind = ObjectKind::Memo;
    QRectF rect; // inside the band: left, top from the band's top, width, height
    QString text;
    FontSpec font;
    QColor color = Qt::black;
    QColor background; // invalid: transparent
    bool frame = false;
    double lineWidth = 1;
    HAlign align = HAlign::Left;
    bool wordWrap = true;
    bool stretch = false; // grows downwards with its text
    DisplayKind display = DisplayKind::Text;
    QString format;     // "%2.2f", "###,###.##", "dd.MM.yyyy", "HH:MM"
    QByteArray picture; // encoded image (PNG, JPEG)
    bool operator==(const ReportObject &) const = default;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    Header, // captions above a data band, repeated on each new page
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    Footer, // after the last row of a data band
    Summary,
    PageFooter,
};

struct Band
{
    QString name;
    BandKind kind = BandKind::MasterData;
    double height = 20;
    bool stretch = false;
    bool startNewPage = false;
    QString dataSlot;     // data bands: "frDB" ... "frDB6"
    QString condition;    // group headers: the expression whose change starts a group
    QString masterFields; // detail bands: fields of the master row, ";"-separated
    QString detailFields; // ... and the matching fields of the detail rows
    int columns = 1;      // data bands: labels side by side
    QList<ReportObject> objects;
    bool operator==(const Band &) const = default;
};

enum class Orientation { Portrait, Landscape };

struct ReportPage
{
    QString name;
    QString paper = QStringLiteral("A4"); // A4, A5, Letter, Roll80, Roll58, DL, C5, Label, Custom
    double width = 210 * UnitsPerMm;      // as printed, orientation applied
    double height = 297 * UnitsPerMm;     // 0 for a roll: the page is as long as its content
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 10 * UnitsPerMm;
    double topMargin = 10 * UnitsPerMm;
    double rightMargin = 10 * UnitsPerMm;
    double bottomMargin = 10 * UnitsPerMm;
    QList<Band> bands;
    bool operator==(const ReportPage &) const = default;

    bool isRoll() const { return height <= 0; }
    double contentWidth() const { return width - leftMargin - rightMargin; }
};

// Paper sizes by name, in millimetres, portrait; a height of 0 is a roll.
QSizeF PaperSizeMm(const QString &paper);

class ReportLayout
{
public:
    QList<ReportPage> pages;
    QList<QPair<QString, QString>> variables; // in the order they were defined

    bool operator==(const ReportLayout &) const = default;

    // The named-object access of generators and runners. Pointers stay valid until the next
    // band or object is added or removed.
    ReportPage *findPage(const QString &name);
    Band *findBand(const QString &name);
    ReportObject *findObject(const QString &name);
    const Band *findBand(const QString &name) const;
    const ReportObject *findObject(const QString &name) const;
    // The band that holds the named object; null when there is none.
    Band *bandOfObject(const QString &objectName);
    bool removeBand(const QString &name);
    bool removeObject(const QString &name);
    // Moves the named object into another band (of any page) at the given place in that band;
    // false when either is missing. The object keeps its name and every other property.
    bool moveObject(const QString &objectName, const QString &bandName, const QPointF &topLeft);
    // The index of the page that holds the named band; -1 when there is none.
    int pageOfBand(const QString &bandName) const;
    // A memo added at the end of the band; null when the band does not exist.
    ReportObject *
    addMemo(const QString &bandName, const QString &name, const QRectF &rect, const QString &text);
    // True when it set the text of an existing memo.
    bool setText(const QString &objectName, const QString &text);
    void setOrientation(ReportPage &page, Orientation orientation);
    // A name no object or band uses yet: prefix + the first free number from 1.
    QString uniqueName(const QString &prefix) const;

    bool hasVariable(const QString &name) const;
    QString variable(const QString &name) const;
    void setVariable(const QString &name, const QString &value);
};

QString BandKindName(BandKind kind);
bool BandKindFromName(const QString &name, BandKind *kind);

} // namespace Report
