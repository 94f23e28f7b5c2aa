/*
 * Shows a prepared report's pages one at a time in a scroll area, at a zoom held between 0.25 and
 * 6, with buttons to page through, zoom, fit to width, print and save as PDF. ReportPageView only
 * draws the page it is handed, while TFReportPreview keeps the page index and the zoom. Every page
 * or zoom change goes through showPage, which clamps the index, hands the page to the view and
 * refreshes the "n / total" label. Printing uses the action set with setPrintAction, or else
 * PrintOnPagePrinter with the printer dialog, which paints each page scaled from 96 units per inch
 * to the printer's resolution.
 */
#include "TFReportPreview.h"

#include "ReportLayout.h"
#include "ReportOutput.h"
#include "TouchTargets.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// One page drawn at the preview's zoom, white on the grey of the scroll area.
class ReportPageView : public QWidget
{
public:
    explicit ReportPageView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("PageView"));
    }
    // Only the pointer is kept, so the page must stay alive while the view shows it. The fixed
    // size is the page size times zoom times screen DPI over 96, at least 1 pixel a side: a page
    // 794 units wide at zoom 1 on a 96 DPI screen is 794 pixels wide.
    void setPage(const Report::PreparedPage *page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        const double scale = zoom * logicalDpiX() / 96.0;
        setFixedSize(qMax(1, int(page->width * scale)), qMax(1, int(page->height * scale)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Nothing is drawn until setPage has given a page.
        if (!m_page)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The same factor as in setPage, so PaintPage draws in page units and fills exactly the
        // widget's fixed size.
        const double scale = m_zoom * logicalDpiX() / 96.0;
        painter.scale(scale, scale);
        Report::PaintPage(painter, *m_page);
    }

private:
    const Report::PreparedPage *m_page = nullptr;
    double m_zoom = 1;
};

TFReportPreview::TFReportPreview(Report::PreparedReport report,
                                 const QString &title,
                                 QWidget *parent)
    : QDialog(parent)
    , m_report(std::move(report))
{
    setObjectName(QStringLiteral("FReportPreview"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Each button gets an object name, is made a touch target and is added to the bar in call
    // order; BtnYazdirClick finds the print button again by its name.
    const auto button = [this, bar](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        MakeTouchTargets({b});
        bar->addWidget(b);
        return b;
    };
    QPushButton *first = button("BtnIlk", QStringLiteral("|◀"));
    QPushButton *previous = button("BtnOnceki", QStringLiteral("◀"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LblSayfa"));
    m_pageLabel->setMinimumWidth(120);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    QPushButton *next = button("BtnSonraki", QStringLiteral("▶"));
    QPushButton *last = button("BtnSon", QStringLiteral("▶|"));
    bar->addSpacing(20);
    QPushButton *zoomOut = button("BtnUzaklas", QStringLiteral("−"));
    QPushButton *zoomIn = button("BtnYakinlas", QStringLiteral("+"));
    QPushButton *fit = button("BtnSigdir", QStringLiteral("Sığdır"));
    bar->addStretch();
    QPushButton *print = button("BtnYazdir", QStringLiteral("&Yazdır"));
    QPushButton *pdf = button("BtnPdf", QStringLiteral("&PDF Kaydet"));
    QPushButton *close = button("BtnKapat", QStringLiteral("&Kapat"));
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new ReportPageView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    // The navigation buttons pass unchecked indexes and showPage clamps them, so "previous" on the
    // first page stays on page 0.
    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(
        last, &QPushButton::clicked, this, [this] { showPage(int(m_report.pages.size()) - 1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(m_zoom * 1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(m_zoom / 1.25); });
    // Sets the zoom so the current page's width fills the viewport less a 20-pixel margin: a
    // viewport 814 pixels wide and a page 794 units wide at 96 DPI give zoom 1.0. setZoom still
    // clamps the result.
    connect(fit, &QPushButton::clicked, this, [this] {
        if (m_report.pages.isEmpty())
            return;
        const double width = m_scroll->viewport()->width() - 20;
        setZoom(width / (m_report.pages.at(m_page).width * logicalDpiX() / 96.0));
    });
    connect(print, &QPushButton::clicked, this, &TFReportPreview::BtnYazdirClick);
    connect(pdf, &QPushButton::clicked, this, &TFReportPreview::BtnPdfClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 760);
    // Called last, because showPage uses m_view and m_pageLabel, which must already exist.
    showPage(0);
}

void TFReportPreview::showPage(int page)
{
    // An empty report keeps m_page unchanged and only sets the label, which then reads "0 / 0".
    if (m_report.pages.isEmpty()) {
        updateLabel();
        return;
    }
    m_page = qBound(0, page, int(m_report.pages.size()) - 1);
    m_view->setPage(&m_report.pages.at(m_page), m_zoom);
    updateLabel();
}

void TFReportPreview::setZoom(double zoom)
{
    // Clamped, then the page is shown again so the view resizes to the new zoom.
    m_zoom = qBound(0.25, zoom, 6.0);
    showPage(m_page);
}

void TFReportPreview::updateLabel()
{
    m_pageLabel->setText(QStringLiteral("%1 / %2")
                             .arg(m_report.pages.isEmpty() ? 0 : m_page + 1)
                             .arg(m_report.pages.size()));
}

void TFReportPreview::BtnYazdirClick()
{
    auto *button = findChild<QPushButton *>(QStringLiteral("BtnYazdir"));
    // One print at a time: the button waits for the printer's answer.
    button->setEnabled(false);
    // With no action set, prints through the dialog with no printer name given.
    const Report::PrintResult result
        = m_print ? m_print(m_report) : ReportWindows::PrintOnPagePrinter(m_report, {}, true, this);
    button->setEnabled(true);
    // Only a delivered print sets printed, and nothing clears it again; a cancelled print changes
    // nothing and shows no message, and only a failure warns.
    if (result.status == Report::PrintResult::Status::Delivered)
        m_printed = true;
    if (result.status == Report::PrintResult::Status::Failed)
        QMessageBox::warning(this, windowTitle(), result.error);
}

void TFReportPreview::BtnPdfClick()
{
    const QString path = QFileDialog::getSaveFileName(this,
                                                      QStringLiteral("PDF Kaydet"),
                                                      windowTitle() + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    // Cancelling the file dialog gives an empty path, so nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    if (!Report::WritePdf(m_report, path, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

namespace ReportWindows {

Report::PrintResult PrintOnPagePrinter(const Report::PreparedReport &report,
                                       const QString &printerName,
                                       bool dialog,
                                       QWidget *parent)
{
    using Report::PrintResult;
    if (report.pages.isEmpty())
        return {PrintResult::Status::Failed, QStringLiteral("no pages")};
    QPrinter printer(QPrinter::HighResolution);
    // A named printer that is not found fails only when no dialog follows; with the dialog, the
    // dialog opens without that name set.
    if (!printerName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
        if (info.isNull() && !dialog)
            return {PrintResult::Status::Failed, printerName + QStringLiteral(": no such printer")};
        if (!info.isNull())
            printer.setPrinterName(info.printerName());
    }
    // The paper size comes from the first page only and is converted from layout units to
    // millimetres. Full-page mode lets the painting start at the paper's corner rather than inside
    // the margins.
    const Report::PreparedPage &first = report.pages.first();
    printer.setFullPage(true);
    printer.setPageSize(
        QPageSize(QSizeF(first.width / Report::UnitsPerMm, first.height / Report::UnitsPerMm),
                  QPageSize::Millimeter));
    if (dialog) {
        QPrintDialog chooser(&printer, parent);
        if (chooser.exec() != QDialog::Accepted)
            return {PrintResult::Status::Cancelled, {}};
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return {PrintResult::Status::Failed,
                printer.printerName() + QStringLiteral(": the printer did not start")};
    // Page units are 96 per inch, so a 1200 DPI printer gives a scale of 12.5.
    const double scale = printer.resolution() / 96.0;
    for (int i = 0; i < report.pages.size(); ++i) {
        // A new sheet is requested between pages, never before the first one.
        if (i > 0 && !printer.newPage())
            return {PrintResult::Status::Failed,
                    printer.printerName() + QStringLiteral(": page not taken")};
        // Saving and restoring around the scale keeps it from compounding from page to page.
        painter.save();
        painter.scale(scale, scale);
        Report::PaintPage(painter, report.pages.at(i));
        painter.restore();
    }
    if (!painter.end())
        return {PrintResult::Status::Failed,
                printer.printerName() + QStringLiteral(": the job did not end")};
    return {PrintResult::Status::Delivered, {}};
}

} // namespace ReportWindows
