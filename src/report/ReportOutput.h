#pragma once

#include "ReportPreparer.h"

#include <QByteArray>
#include <QImage>

class QPainter;

// Drawing prepared pages: onto any painter (preview, page printer), into a PDF file, and as
// the raster image a receipt printer prints.
namespace Report {

// Draws one page; the painter's coordinates are layout units (the caller scales).
void PaintPage(QPainter &painter, const PreparedPage &page);

// Writes every page into a PDF file; false with the reason in error.
bool WritePdf(const PreparedReport &report, const QString &path, QString *error);
QByteArray PdfBytes(const PreparedReport &report);

// The page drawn black on white at a receipt printer's dot width (576 dots for 80 mm at
// 203 dpi, 384 for 58 mm); the height follows the page.
QImage RasterPage(const PreparedPage &page, int dotWidth);

// The dots across a receipt printer's paper at 203 dpi: 576 for 80 mm, 384 for 58 mm.
int ReceiptDotWidth(double paperWidthMm);

// The paper cut of ESC/POS printers: feed to the cutter and cut (GS V 66 0).
QByteArray EscPosCut();

// The bytes of a receipt printer job: each page as ESC/POS raster images (GS v 0, in slices
// the printers accept), then the paper cut (a site's own cut code where it has one).
QByteArray
EscPosRasterJob(const PreparedReport &report, int dotWidth, const QByteArray &cut = EscPosCut());

} // namespace Report
