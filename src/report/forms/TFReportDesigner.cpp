/*
 * A dialog that edits a report layout file. A tree of pages, bands and objects sits beside a
 * canvas that draws the current page's bands stacked and scaled, and a property form. The canvas
 * turns layout units into widget pixels by a zoom factor; dragging moves or resizes an object on
 * the grid, and a drop over another band moves the object there. Every edit first copies the whole
 * layout onto a 50-step undo list, then changed() marks the layout dirty, lays out the canvas
 * again and refreshes the form. Selection is held by object name, band name and page index, and a
 * layout that failed to load is never saved.
 */
#include "TFReportDesigner.h"

#include "ReportFonts.h"
#include "ReportLayoutFile.h"
#include "ReportPreparer.h"
#include "ReportSample.h"
#include "TFReportPreview.h"
#include "TouchTargets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Report;

namespace {

// Left and right margin of the canvas, in pixels.
constexpr double CanvasLeft = 20;
// Height of the caption strip drawn above each band body; a click on it also picks the band.
constexpr double BandStrip = 16;
constexpr double BandGap = 6;
// Undo snapshots kept before the oldest is dropped.
constexpr int UndoDepth = 50;

// Paper names for the paper combo. A page paper not in this list shows as the first entry.
const QStringList &papers()
{
    static const QStringList names{QStringLiteral("A4"),
                                   QStringLiteral("A5"),
                                   QStringLiteral("A3"),
                                   QStringLiteral("Letter"),
                                   QStringLiteral("Roll80"),
                                   QStringLiteral("Roll58"),
                                   QStringLiteral("DL"),
                                   QStringLiteral("C5"),
                                   QStringLiteral("C6")};
    return names;
}

// Spin box from 0 to max with one decimal.
QDoubleSpinBox *spin(QWidget *parent, double max)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    return box;
}

} // namespace

// ---------------------------------------------------------------- canvas

ReportDesignCanvas::ReportDesignCanvas(TFReportDesigner *designer)
    : QWidget(designer)
    , m_designer(designer)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    // Mouse tracking lets mouseMoveEvent run without a pressed button, so the cursor changes over
    // objects and resize handles.
    setMouseTracking(true);
    relayout();
}

// Bands are stacked from y = 10: a 16 pixel strip, then a body of band height times zoom (at least
// 4 pixels), then a 6 pixel gap. Zoom is 2 for pages narrower than 420 units. Example: content
// width 300 gives zoom 2 and width 600; bands 40 and 20 high give bodies 26–106 and 128–168, and
// the widget becomes 640 by 194. m_bands must be rebuilt after any change to the page, its bands
// or their heights, since painting and hit tests read only it.
void ReportDesignCanvas::relayout()
{
    m_bands.clear();
    double y = 10;
    double width = 400;
    if (!m_designer->m_layout.pages.isEmpty()) {
        const ReportPage &page = std::as_const(*m_designer).page();
        m_zoom = page.contentWidth() < 420 ? 2.0 : 1.0;
        width = page.contentWidth() * m_zoom;
        for (const Band &band : page.bands) {
            const QRectF body(CanvasLeft, y + BandStrip, width, qMax(4.0, band.height * m_zoom));
            m_bands.append({band.name, body});
            y = body.bottom() + BandGap;
        }
    }
    setFixedSize(int(CanvasLeft * 2 + width), int(y + 20));
    update();
}

// Returns an empty rectangle for a band that is not on the shown page.
QRectF ReportDesignCanvas::bandBody(const QString &bandName) const
{
    for (const auto &band : m_bands) {
        if (band.first == bandName)
            return band.second;
    }
    return {};
}

// The object's rectangle is in band units: it is offset by the band body and scaled by the zoom.
// For example, zoom 2, a body at (20, 26) and an object at (8, 0, 120, 16) give (36, 26, 240, 32).
// The result is empty when the object or its band is not found.
QRect ReportDesignCanvas::objectRect(const QString &objectName) const
{
    const Band *band = const_cast<ReportLayout &>(m_designer->m_layout).bandOfObject(objectName);
    const ReportObject *object = m_designer->m_layout.findObject(objectName);
    if (!band || !object)
        return {};
    const QRectF body = bandBody(band->name);
    const QRectF r = object->rect;
    return QRectF(body.left() + r.left() * m_zoom,
                  body.top() + r.top() * m_zoom,
                  r.width() * m_zoom,
                  r.height() * m_zoom)
        .toAlignedRect();
}

void ReportDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xe8, 0xe8, 0xe8));
    if (m_designer->m_layout.pages.isEmpty())
        return;
    const ReportPage &page = std::as_const(*m_designer).page();
    QFont stripFont = font();
    stripFont.setPointSize(8);
    for (const Band &band : page.bands) {
        const QRectF body = bandBody(band.name);
        const QRectF strip(body.left(), body.top() - BandStrip, body.width(), BandStrip);
        // The strip of the selected band is drawn in blue, the others in grey.
        const bool chosen = band.name == m_designer->m_band;
        painter.fillRect(strip, chosen ? QColor(0x9c, 0xc3, 0xe6) : QColor(0xc8, 0xd0, 0xd8));
        painter.setPen(Qt::black);
        painter.setFont(stripFont);
        QString caption = band.name + QStringLiteral("  (") + BandKindName(band.kind);
        if (!band.dataSlot.isEmpty())
            caption += QStringLiteral(": ") + band.dataSlot;
        caption += u')';
        painter.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        painter.fillRect(body, Qt::white);
        painter.setPen(QColor(0xee, 0xee, 0xee));
        // Grid lines are spaced Grid × 4 canvas pixels apart, without the zoom.
        for (double x = body.left(); x < body.right(); x += Grid * 4)
            painter.drawLine(QPointF(x, body.top()), QPointF(x, body.bottom()));
        painter.save();
        // Objects are drawn in band units after this translate and scale, so their own rectangles
        // are used unchanged.
        painter.translate(body.topLeft());
        painter.scale(m_zoom, m_zoom);
        for (const ReportObject &o : band.objects) {
            const QRectF r = o.rect;
            switch (o.kind) {
            case ObjectKind::Line:
                painter.setPen(QPen(o.color, qMax(1.0, o.lineWidth)));
                // A line runs from the top-left to the bottom-right corner, so height 0 draws a
                // horizontal line.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ObjectKind::Picture: {
                QImage image;
                // The image is decoded at each paint. Empty or undecodable data draws a pale
                // placeholder.
                if (!o.picture.isEmpty() && image.loadFromData(o.picture))
                    painter.drawImage(r, image);
                else
                    painter.fillRect(r, QColor(0xf4, 0xf0, 0xd0));
                painter.setPen(Qt::darkGray);
                painter.drawText(r, Qt::AlignCenter, o.name);
                break;
            }
            // Text objects draw a background only when one is set, use black when no color is set,
            // and get a dotted frame showing their bounds.
            default:
                if (o.background.isValid())
                    painter.fillRect(r, o.background);
                painter.setPen(o.color.isValid() ? o.color : QColor(Qt::black));
                painter.setFont(ToQFont(o.font));
                painter.drawText(r.adjusted(2, 0, -2, 0),
                                 int(o.align == HAlign::Right    ? Qt::AlignRight
                                     : o.align == HAlign::Center ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft)
                                     | Qt::AlignTop,
                                 o.text);
                painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DotLine));
                painter.drawRect(r);
                break;
            }
        }
        painter.restore();
        // The selection is drawn after restore, in widget pixels. The 10 pixel square at the
        // bottom-right corner is the resize handle that hitTest finds with a 12 pixel area.
        for (const ReportObject &o : band.objects) {
            if (o.name != m_designer->m_object)
                continue;
            const QRectF r = objectRect(o.name);
            painter.setPen(QPen(QColor(0x1f, 0x6f, 0xd0), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(-1, -1, 1, 1));
            painter.fillRect(QRectF(r.right() - 5, r.bottom() - 5, 10, 10),
                             QColor(0x1f, 0x6f, 0xd0));
        }
    }
}

// Finds the first band whose body or caption strip holds the point. Its objects are tried from
// last to first, so the one drawn on top wins. The selected object's resize handle is checked
// before its body, and each body is grown by 3 pixels so zero-height lines can be picked. Inside a
// band but off any object, the hit holds only the band; outside all bands it is empty.
ReportDesignCanvas::Hit ReportDesignCanvas::hitTest(const QPointF &point) const
{
    Hit hit;
    if (m_designer->m_layout.pages.isEmpty())
        return hit;
    const ReportPage &page = std::as_const(*m_designer).page();
    for (const Band &band : page.bands) {
        const QRectF body = bandBody(band.name);
        const QRectF strip(body.left(), body.top() - BandStrip, body.width(), BandStrip);
        if (!body.contains(point) && !strip.contains(point))
            continue;
        hit.band = band.name;
        for (qsizetype i = band.objects.size() - 1; i >= 0; --i) {
            const ReportObject &o = band.objects.at(i);
            const QRectF r = objectRect(o.name);
            const QRectF handle(r.right() - 6, r.bottom() - 6, 12, 12);
            if (o.name == m_designer->m_object && handle.contains(point)) {
                hit.object = o.name;
                hit.resize = true;
                return hit;
            }
            if (r.adjusted(-3, -3, 3, 3).contains(point)) {
                hit.object = o.name;
                return hit;
            }
        }
        return hit;
    }
    return hit;
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitTest(event->position());
    // A press on empty band area or a strip only selects the band; no drag starts.
    if (hit.object.isEmpty()) {
        if (!hit.band.isEmpty())
            m_designer->selectBand(hit.band);
        return;
    }
    if (hit.object != m_designer->m_object)
        m_designer->selectObject(hit.object);
    const ReportObject *object = m_designer->m_layout.findObject(hit.object);
    // The whole layout is kept before the drag starts, so release can push one undo step for the
    // complete move.
    m_before = m_designer->m_layout;
    m_dragging = true;
    m_resizing = hit.resize;
    m_pressAt = event->position();
    m_startRect = object->rect;
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        const Hit hit = hitTest(event->position());
        setCursor(hit.resize             ? Qt::SizeFDiagCursor
                  : hit.object.isEmpty() ? Qt::ArrowCursor
                                         : Qt::SizeAllCursor);
        return;
    }
    ReportObject *object = m_designer->m_layout.findObject(m_designer->m_object);
    if (!object)
        return;
    // The mouse delta is divided by the zoom to get layout units, then snapped to the grid. At
    // zoom 2, a 30 pixel move becomes 15 units before snapping to the nearest multiple of Grid.
    const QPointF delta = (event->position() - m_pressAt) / m_zoom;
    const auto snap = [](double v) { return std::round(v / Grid) * Grid; };
    QRectF r = m_startRect;
    if (m_resizing) {
        // Resizing keeps other objects at least one Grid step in each direction, while a line may
        // go down to 0 to stay straight.
        r.setWidth(qMax(object->kind == ObjectKind::Line ? 0.0 : Grid,
                        snap(m_startRect.width() + delta.x())));
        r.setHeight(qMax(object->kind == ObjectKind::Line ? 0.0 : Grid,
                         snap(m_startRect.height() + delta.y())));
    } else {
        // Moving clamps left and top at 0; the right and bottom edges are not clamped here.
        r.moveTo(qMax(0.0, snap(m_startRect.left() + delta.x())),
                 qMax(0.0, snap(m_startRect.top() + delta.y())));
    }
    object->rect = r;
    update();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    const QString name = m_designer->m_object;
    const ReportObject *object = m_designer->m_layout.findObject(name);
    const Band *from = m_designer->m_layout.bandOfObject(name);
    if (!object || !from)
        return;
    // Dropped over another band: the object goes into that band, where it was let go.
    const Hit target = m_resizing ? Hit() : hitTest(event->position());
    if (!target.band.isEmpty() && target.band.compare(from->name, Qt::CaseInsensitive) != 0) {
        // The object's top stays where it was under the finger, inside the new band.
        const double grabbedAt
            = m_pressAt.y() - (bandBody(from->name).top() + m_startRect.top() * m_zoom);
        const double canvasTop = event->position().y() - grabbedAt;
        const Band *to = m_designer->m_layout.findBand(target.band);
        const double room = qMax(0.0, to->height - object->rect.height());
        const double top
            = qBound(0.0,
                     std::round((canvasTop - bandBody(target.band).top()) / m_zoom / Grid) * Grid,
                     room);
        m_designer->m_layout.moveObject(name, target.band, QPointF(object->rect.left(), top));
        // The tree is rebuilt and the object selected again so the selected band follows it into
        // its new band.
        m_designer->rebuildTree();
        m_designer->selectObject(name);
    }
    // A press without any change adds no undo step.
    if (m_designer->m_layout != m_before) {
        m_designer->m_undo.append(m_before);
        if (m_designer->m_undo.size() > UndoDepth)
            m_designer->m_undo.removeFirst();
        m_designer->changed();
    }
}

// ---------------------------------------------------------------- designer

TFReportDesigner::TFReportDesigner(const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("FReportDesigner"));
    setWindowTitle(QStringLiteral("Rapor Tasarımı - ") + QFileInfo(path).fileName());
    QString error;
    // A file counts as loaded only if it reads and has at least one page. Otherwise a blank
    // one-page layout is edited so the canvas and page() have a page, but save() refuses it.
    m_loaded = LoadLayout(path, &m_layout, &error) && !m_layout.pages.isEmpty();
    if (!m_loaded) {
        m_layout = ReportLayout();
        m_layout.pages << ReportPage();
    }

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Adds a touch-sized toolbar button to the bar, in the order of the calls.
    const auto button = [this, bar](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        MakeTouchTargets({b});
        bar->addWidget(b);
        return b;
    };
    connect(button("BtnMemo", QStringLiteral("&Yazı Ekle")),
            &QPushButton::clicked,
            this,
            &TFReportDesigner::BtnMemoClick);
    connect(button("BtnCizgi", QStringLiteral("Çi&zgi Ekle")),
            &QPushButton::clicked,
            this,
            &TFReportDesigner::BtnCizgiClick);
    connect(button("BtnResim", QStringLiteral("&Resim Ekle")),
            &QPushButton::clicked,
            this,
            &TFReportDesigner::BtnResimClick);
    connect(button("BtnSil", QStringLiteral("&Sil")),
            &QPushButton::clicked,
            this,
            &TFReportDesigner::BtnSilClick);
    connect(button("BtnGeriAl", QStringLiteral("&Geri Al")),
            &QPushButton::clicked,
            this,
            &TFReportDesigner::undo);
    connect(button("BtnOnizle", QStringLiteral("Ö&nizle")),
            &QPushButton::clicked,
            this,
            &TFReportDesigner::BtnOnizleClick);
    bar->addStretch();
    connect(button("BtnKaydet", QStringLiteral("&Kaydet")),
            &QPushButton::clicked,
            this,
            &TFReportDesigner::save);
    // Closing does not save and does not ask about unsaved changes.
    connect(button("BtnKapat", QStringLiteral("Ka&pat")),
            &QPushButton::clicked,
            this,
            &QDialog::reject);
    layout->addLayout(bar);

    auto *splitter = new QSplitter(this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("DesignTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(200);
    auto *scroll = new QScrollArea(splitter);
    // The canvas reads m_layout in its constructor, so the layout and any fallback page must be
    // set before this. The scroll area takes it over as its widget.
    m_canvas = new ReportDesignCanvas(this);
    scroll->setWidget(m_canvas);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *properties = new QWidget(splitter);
    auto *form = new QFormLayout(properties);
    m_text = new QPlainTextEdit(properties);
    m_text->setObjectName(QStringLiteral("EdText"));
    m_text->setMaximumHeight(90);
    form->addRow(QStringLiteral("Metin"), m_text);
    m_left = spin(properties, 3000);
    m_top = spin(properties, 3000);
    m_width = spin(properties, 3000);
    m_height = spin(properties, 3000);
    form->addRow(QStringLiteral("Sol"), m_left);
    form->addRow(QStringLiteral("Üst"), m_top);
    form->addRow(QStringLiteral("Genişlik"), m_width);
    form->addRow(QStringLiteral("Yükseklik"), m_height);
    m_font = new QFontComboBox(properties);
    form->addRow(QStringLiteral("Yazı tipi"), m_font);
    m_fontSize = spin(properties, 72);
    m_fontSize->setMinimum(4);
    form->addRow(QStringLiteral("Punto"), m_fontSize);
    m_bold = new QCheckBox(QStringLiteral("Kalın"), properties);
    form->addRow(QString(), m_bold);
    m_align = new QComboBox(properties);
    // The index is cast to and from HAlign, so these items follow that enum's order; the display
    // combo does the same with DisplayKind.
    m_align->addItems({QStringLiteral("Sola"), QStringLiteral("Ortaya"), QStringLiteral("Sağa")});
    form->addRow(QStringLiteral("Hizalama"), m_align);
    m_display = new QComboBox(properties);
    m_display->addItems({QStringLiteral("Metin"),
                         QStringLiteral("Sayı"),
                         QStringLiteral("Tarih"),
                         QStringLiteral("Saat"),
                         QStringLiteral("Tarih ve saat")});
    form->addRow(QStringLiteral("Gösterim"), m_display);
    m_format = new QLineEdit(properties);
    m_format->setPlaceholderText(QStringLiteral("%2.2f, ###,###.##, dd.mm.yyyy, HH:MM"));
    form->addRow(QStringLiteral("Biçim"), m_format);
    m_stretch = new QCheckBox(QStringLiteral("İçeriğe göre uzasın"), properties);
    form->addRow(QString(), m_stretch);
    m_slot = new QComboBox(properties);
    m_slot->setObjectName(QStringLiteral("CbVeri"));
    // The empty first entry is a band without data. A band slot not in this list is shown, and
    // then applied, as empty.
    m_slot->addItems({QString(),
                      QStringLiteral("frDB"),
                      QStringLiteral("frDB2"),
                      QStringLiteral("frDB3"),
                      QStringLiteral("frDB4"),
                      QStringLiteral("frDB5"),
                      QStringLiteral("frDB6")});
    form->addRow(QStringLiteral("Bant verisi"), m_slot);
    m_bandHeight = spin(properties, 2000);
    form->addRow(QStringLiteral("Bant yüksekliği"), m_bandHeight);
    m_paper = new QComboBox(properties);
    m_paper->addItems(papers());
    form->addRow(QStringLiteral("Kağıt"), m_paper);
    m_orientation = new QComboBox(properties);
    m_orientation->addItems({QStringLiteral("Dikey"), QStringLiteral("Yatay")});
    form->addRow(QStringLiteral("Yön"), m_orientation);
    auto *apply = new QPushButton(QStringLiteral("&Uygula"), properties);
    apply->setObjectName(QStringLiteral("BtnUygula"));
    MakeTouchTargets({apply});
    form->addRow(QString(), apply);
    connect(apply, &QPushButton::clicked, this, &TFReportDesigner::BtnUygulaClick);

    splitter->addWidget(m_tree);
    splitter->addWidget(scroll);
    splitter->addWidget(properties);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // Items carry their kind in UserRole and the name or page index in UserRole + 1, as set by
    // rebuildTree.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString kind = item->data(0, Qt::UserRole).toString();
        const QString name = item->data(0, Qt::UserRole + 1).toString();
        if (kind == u"object")
            selectObject(name);
        else if (kind == u"band")
            selectBand(name);
        else if (kind == u"page")
            selectPage(item->data(0, Qt::UserRole + 1).toInt());
    });
    resize(1200, 760);
    rebuildTree();
    showProperties();
    // The load error is shown once the window is built, over the blank layout.
    if (!m_loaded)
        QMessageBox::warning(this, windowTitle(), error);
}

TFReportDesigner::~TFReportDesigner() = default;

QRect TFReportDesigner::canvasRectOf(const QString &objectName) const
{
    return m_canvas->objectRect(objectName);
}

Band *TFReportDesigner::currentBand()
{
    // Null when no band is chosen or its name is no longer in the layout.
    return m_band.isEmpty() ? nullptr : m_layout.findBand(m_band);
}

void TFReportDesigner::selectObject(const QString &name)
{
    m_object = name;
    // Selecting an object also selects its band and shows that band's page. An unknown name leaves
    // the band and page as they were.
    if (const Band *band = m_layout.bandOfObject(name)) {
        m_band = band->name;
        showPageOfBand(m_band);
    }
    showProperties();
    m_canvas->update();
}

void TFReportDesigner::selectBand(const QString &name)
{
    m_object.clear();
    m_band = name;
    showPageOfBand(name);
    showProperties();
    m_canvas->update();
}

void TFReportDesigner::selectPage(int index)
{
    // Out-of-range indexes and the page already shown are ignored. A page change clears the
    // selection, since the old names belong to another page.
    if (index < 0 || index >= m_layout.pages.size() || index == m_pageIndex)
        return;
    m_pageIndex = index;
    m_object.clear();
    m_band.clear();
    m_canvas->relayout();
    showProperties();
}

void TFReportDesigner::showPageOfBand(const QString &bandName)
{
    const int index = m_layout.pageOfBand(bandName);
    // The canvas is laid out again only when the band lives on another page.
    if (index < 0 || index == m_pageIndex)
        return;
    m_pageIndex = index;
    m_canvas->relayout();
}

void TFReportDesigner::beginChange()
{
    // The whole layout is copied before a change. Past 50 copies the oldest is dropped.
    m_undo.append(m_layout);
    if (m_undo.size() > UndoDepth)
        m_undo.removeFirst();
}

void TFReportDesigner::changed()
{
    m_dirty = true;
    m_canvas->relayout();
    showProperties();
}

void TFReportDesigner::undo()
{
    if (m_undo.isEmpty())
        return;
    m_layout = m_undo.takeLast();
    // The restored layout may have fewer pages, so the page index is kept in range. Selected names
    // that no longer exist are cleared.
    m_pageIndex = qBound(0, m_pageIndex, int(m_layout.pages.size()) - 1);
    if (!m_layout.findObject(m_object))
        m_object.clear();
    if (!m_layout.findBand(m_band))
        m_band.clear();
    rebuildTree();
    changed();
}

void TFReportDesigner::rebuildTree()
{
    m_tree->clear();
    for (qsizetype p = 0; p < m_layout.pages.size(); ++p) {
        const ReportPage &page = m_layout.pages.at(p);
        // A page without a name is listed as "Page"; its index is stored for selectPage.
        auto *pageItem = new QTreeWidgetItem(
            m_tree, {page.name.isEmpty() ? QStringLiteral("Page") : page.name});
        pageItem->setData(0, Qt::UserRole, QStringLiteral("page"));
        pageItem->setData(0, Qt::UserRole + 1, int(p));
        for (const Band &band : page.bands) {
            auto *bandItem = new QTreeWidgetItem(pageItem, {band.name});
            bandItem->setData(0, Qt::UserRole, QStringLiteral("band"));
            bandItem->setData(0, Qt::UserRole + 1, band.name);
            for (const ReportObject &o : band.objects) {
                auto *item = new QTreeWidgetItem(bandItem, {o.name});
                item->setData(0, Qt::UserRole, QStringLiteral("object"));
                item->setData(0, Qt::UserRole + 1, o.name);
            }
        }
    }
    m_tree->expandAll();
}

void TFReportDesigner::showProperties()
{
    const ReportObject *o = m_object.isEmpty() ? nullptr : m_layout.findObject(m_object);
    // Object fields are enabled only while an object is selected. Without one, they keep showing
    // the last values, disabled.
    for (QWidget *w : {static_cast<QWidget *>(m_text),
                       static_cast<QWidget *>(m_left),
                       static_cast<QWidget *>(m_top),
                       static_cast<QWidget *>(m_width),
                       static_cast<QWidget *>(m_height),
                       static_cast<QWidget *>(m_font),
                       static_cast<QWidget *>(m_fontSize),
                       static_cast<QWidget *>(m_bold),
                       static_cast<QWidget *>(m_align),
                       static_cast<QWidget *>(m_display),
                       static_cast<QWidget *>(m_format),
                       static_cast<QWidget *>(m_stretch)})
        w->setEnabled(o != nullptr);
    if (o) {
        m_text->setPlainText(o->text);
        m_left->setValue(o->rect.left());
        m_top->setValue(o->rect.top());
        m_width->setValue(o->rect.width());
        m_height->setValue(o->rect.height());
        m_font->setCurrentFont(QFont(ResolveFontFamily(o->font.family)));
        m_fontSize->setValue(o->font.size);
        m_bold->setChecked(o->font.bold);
        m_align->setCurrentIndex(int(o->align));
        m_display->setCurrentIndex(int(o->display));
        m_format->setText(o->format);
        m_stretch->setChecked(o->stretch);
    }
    const Band *band = currentBand();
    m_slot->setEnabled(band != nullptr);
    m_bandHeight->setEnabled(band != nullptr);
    if (band) {
        m_slot->setCurrentIndex(qMax(0, m_slot->findText(band->dataSlot)));
        m_bandHeight->setValue(band->height);
    }
    if (!m_layout.pages.isEmpty()) {
        // A paper not in the list selects the first entry.
        m_paper->setCurrentIndex(qMax(0, m_paper->findText(page().paper)));
        m_orientation->setCurrentIndex(page().orientation == Orientation::Landscape ? 1 : 0);
    }
}

void TFReportDesigner::BtnUygulaClick()
{
    // A snapshot is pushed on every apply, before any field is written.
    beginChange();
    if (ReportObject *o = m_object.isEmpty() ? nullptr : m_layout.findObject(m_object)) {
        o->text = m_text->toPlainText();
        o->rect = QRectF(m_left->value(), m_top->value(), m_width->value(), m_height->value());
        // The combo shows the resolved family, so the stored family is replaced only when the user
        // picked another font. A stored name that resolves to a substitute stays as written.
        if (m_font->currentFont().family() != ResolveFontFamily(o->font.family))
            o->font.family = m_font->currentFont().family();
        o->font.size = m_fontSize->value();
        o->font.bold = m_bold->isChecked();
        o->align = HAlign(m_align->currentIndex());
        o->display = DisplayKind(m_display->currentIndex());
        o->format = m_format->text().trimmed();
        o->stretch = m_stretch->isChecked();
    }
    if (Band *band = currentBand()) {
        band->dataSlot = m_slot->currentText();
        band->height = m_bandHeight->value();
    }
    ReportPage &p = page();
    const QString paper = m_paper->currentText();
    // A new paper is applied when PaperSizeMm gives a positive size or a height of 0; otherwise
    // the page keeps its paper. Millimetres become layout units through UnitsPerMm, and
    // orientation is reset to portrait.
    if (paper != p.paper) {
        const QSizeF mm = PaperSizeMm(paper);
        if (!mm.isEmpty() || mm.height() == 0) {
            p.paper = paper;
            p.orientation = Orientation::Portrait;
            p.width = mm.width() * UnitsPerMm;
            p.height = mm.height() * UnitsPerMm;
        }
    }
    // The orientation is applied after the paper, so choosing "Yatay" together with a new paper
    // turns the new size.
    m_layout.setOrientation(
        p, m_orientation->currentIndex() == 1 ? Orientation::Landscape : Orientation::Portrait);
    rebuildTree();
    changed();
}

void TFReportDesigner::addObject(ObjectKind kind, const QByteArray &picture)
{
    if (page().bands.isEmpty())
        return;
    beginChange(); // before taking pointers into the layout: the copy shares its data
    // Without a chosen band, the object goes into the first band of the shown page.
    Band *band = currentBand();
    if (!band)
        band = &page().bands.first();
    ReportObject o;
    o.kind = kind;
    o.name = m_layout.uniqueName(kind == ObjectKind::Line      ? QStringLiteral("Line")
                                 : kind == ObjectKind::Picture ? QStringLiteral("Picture")
                                                               : QStringLiteral("Memo"));
    // Default rectangles: a 200-wide line of height 0, an 80 by 40 picture, a 120 by 16 text.
    o.rect = kind == ObjectKind::Line      ? QRectF(0, 2, 200, 0)
             : kind == ObjectKind::Picture ? QRectF(0, 0, 80, 40)
                                           : QRectF(8, 0, 120, 16);
    o.picture = picture;
    if (kind == ObjectKind::Memo)
        o.text = QStringLiteral("Yazı");
    band->objects.append(o);
    // The name is copied before rebuildTree and selectObject, which look the object up by name.
    const QString name = o.name;
    rebuildTree();
    selectObject(name);
    changed();
}

void TFReportDesigner::BtnMemoClick()
{
    addObject(ObjectKind::Memo);
}

void TFReportDesigner::BtnCizgiClick()
{
    addObject(ObjectKind::Line);
}

void TFReportDesigner::BtnResimClick()
{
    const QString file
        = QFileDialog::getOpenFileName(this,
                                       QStringLiteral("Resim"),
                                       QString(),
                                       QStringLiteral("Resim (*.png *.jpg *.jpeg *.bmp)"));
    // A cancelled dialog or an unreadable file adds nothing and pushes no undo step.
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    addObject(ObjectKind::Picture, f.readAll());
}

void TFReportDesigner::BtnSilClick()
{
    if (m_object.isEmpty())
        return;
    beginChange();
    m_layout.removeObject(m_object);
    // The band stays selected after its object is deleted.
    m_object.clear();
    rebuildTree();
    changed();
}

bool TFReportDesigner::save()
{
    QString error;
    // A layout that did not load is never written, so the blank fallback cannot replace the file.
    // Without a message from SaveLayout, a generic text naming the path is shown.
    if (!m_loaded || !SaveLayout(m_path, m_layout, &error)) {
        QMessageBox::warning(this,
                             windowTitle(),
                             error.isEmpty() ? m_path + QStringLiteral(" Tasarımı Kaydedilemedi")
                                             : error);
        return false;
    }
    // Only a successful write clears the dirty flag.
    m_dirty = false;
    return true;
}

void TFReportDesigner::BtnOnizleClick()
{
    // The layout over sample rows: each field shows its own name, numbers show numbers.
    const auto samples = SampleDataFor(m_layout);
    // The preparer is built with default options. It binds raw pointers into samples, which stays
    // alive until the preview closes.
    ReportPreparer preparer(m_layout, {});
    for (const auto &[slot, set] : samples)
        preparer.bind(slot, set.get());
    TFReportPreview preview(preparer.prepare(), windowTitle(), this);
    preview.exec();
}
