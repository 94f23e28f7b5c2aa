#pragma once

#include "ReportPreparer.h"
#include "ReportRunner.h"

#include <QDialog>

#include <functional>

class QLabel;
class QScrollArea;
class ReportPageView;

// The preview of a prepared report: the pages at a zoom, page by page, printed through the
// printer dialog or saved as PDF.
class TFReportPreview : public QDialog
{
    Q_OBJECT

public:
    TFReportPreview(Report::PreparedReport report, const QString &title, QWidget *parent = nullptr);

    // The print button prints through this instead of the printer dialog (when set).
    void setPrintAction(std::function<Report::PrintResult(const Report::PreparedReport &)> print)
    {
        m_print = std::move(print);
    }
    // True once the print button delivered the pages.
    bool printed() const { return m_printed; }
    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    void showPage(int page);
    void setZoom(double zoom);

private:
    void BtnYazdirClick();
    void BtnPdfClick();
    void updateLabel();

    Report::PreparedReport m_report;
    std::function<Report::PrintResult(const Report::PreparedReport &)> m_print;
    bool m_printed = false;
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

namespace ReportWindows {
// Prints the pages on a page printer: the named one without a dialog, else through the
// printer dialog. The result says delivered, cancelled or failed and why.
Report::PrintResult PrintOnPagePrinter(const Report::PreparedReport &report,
                                       const QString &printerName,
                                       bool dialog,
                                       QWidget *parent);
} // namespace ReportWindows
