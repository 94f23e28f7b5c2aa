#pragma once

#include "ReportLayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class ReportDesignCanvas;

// The report designer: the pages' bands and objects in a tree, one page on a canvas where
// objects are moved (also into another band) and resized with the mouse on a grid; the
// properties of the chosen object, band or page beside them; add and remove memos, lines and
// pictures; undo; save.
class TFReportDesigner : public QDialog
{
    Q_OBJECT

public:
    explicit TFReportDesigner(const QString &path, QWidget *parent = nullptr);
    ~TFReportDesigner() override;

    // False with the reason shown when the file is not a layout of this program.
    bool loaded() const { return m_loaded; }
    bool save();
    const Report::ReportLayout &layout() const { return m_layout; }

    // The canvas and the place of an object on it (for touch and for tests).
    ReportDesignCanvas *canvas() const { return m_canvas; }
    QRect canvasRectOf(const QString &objectName) const;
    void selectObject(const QString &name);
    void selectBand(const QString &name);
    // The page shown on the canvas (index into the layout's pages).
    int currentPage() const { return m_pageIndex; }
    void selectPage(int index);
    QString selectedObject() const { return m_object; }
    void undo();
    // Records the layout before a change, so that undo brings it back.
    void beginChange();

private:
    friend class ReportDesignCanvas;
    void BtnMemoClick();
    void BtnCizgiClick();
    void BtnResimClick();
    void BtnSilClick();
    void BtnUygulaClick();
    void BtnOnizleClick();
    void addObject(Report::ObjectKind kind, const QByteArray &picture = {});
    void rebuildTree();
    void showProperties();
    void changed();
    Report::ReportPage &page() { return m_layout.pages[m_pageIndex]; }
    const Report::ReportPage &page() const { return m_layout.pages.at(m_pageIndex); }
    // Shows the page that holds the band.
    void showPageOfBand(const QString &bandName);
    Report::Band *currentBand();

    QString m_path;
    bool m_loaded = false;
    bool m_dirty = false;
    Report::ReportLayout m_layout;
    QList<Report::ReportLayout> m_undo;
    QString m_object; // the chosen object
    QString m_band;   // the chosen band (or the band of the chosen object)
    int m_pageIndex = 0;

    QTreeWidget *m_tree = nullptr;
    ReportDesignCanvas *m_canvas = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QDoubleSpinBox *m_left = nullptr;
    QDoubleSpinBox *m_top = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QFontComboBox *m_font = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QComboBox *m_align = nullptr;
    QComboBox *m_display = nullptr;
    QLineEdit *m_format = nullptr;
    QCheckBox *m_stretch = nullptr;
    QComboBox *m_slot = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_paper = nullptr;
    QComboBox *m_orientation = nullptr;
};

// The drawing of one page's bands and objects, where the mouse moves and resizes objects and
// drops them into another band.
class ReportDesignCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit ReportDesignCanvas(TFReportDesigner *designer);

    static constexpr double Grid = 4;
    // Screen pixels per layout unit: narrow receipt layouts are drawn larger.
    double zoom() const { return m_zoom; }
    QRectF bandBody(const QString &bandName) const;
    QRect objectRect(const QString &objectName) const;
    void relayout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Hit
    {
        QString band;
        QString object;
        bool resize = false;
    };
    Hit hitTest(const QPointF &point) const;

    TFReportDesigner *m_designer;
    double m_zoom = 1;
    QList<QPair<QString, QRectF>> m_bands; // band name, body on the canvas
    bool m_dragging = false;
    bool m_resizing = false;
    QPointF m_pressAt;
    QRectF m_startRect;
    Report::ReportLayout m_before;
};
