/*
 * Draws prepared page objects with a `QPainter` and turns whole reports into PDF or ESC/POS
 * receipt bytes. `PaintPage` is the single drawing path: the PDF writer, the raster image and any
 * caller painter all go through it in layout units. Receipt output first renders each page to an
 * image at the printer's dot width, then packs its mono scanlines into sliced raster commands,
 * with the cut appended once at the very end.
 */
#include "ReportOutput.h"

#include "ReportFonts.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

namespace Report {

namespace {

constexpr int SliceHeight = 256; // rows per GS v 0 command: small enough for every printer

Qt::Alignment alignmentOf(HAlign align)
{
    switch (align) {
    case HAlign::Right:
        return Qt::AlignRight;
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

void paintObject(QPainter &painter, const PreparedObject &o)
{
    switch (o.kind) {
    // The line runs corner to corner of its rect: a zero-height rect gives a horizontal line and a
    // zero-width rect a vertical one.
    case ObjectKind::Line: {
        QPen pen(o.color.isValid() ? o.color : QColor(Qt::black));
        pen.setWidthF(o.lineWidth);
        painter.setPen(pen);
        painter.drawLine(o.rect.topLeft(), o.rect.bottomRight());
        return;
    }
    case ObjectKind::Rectangle: {
        QPen pen(o.color.isValid() ? o.color : QColor(Qt::black));
        pen.setWidthF(o.lineWidth);
        painter.setPen(pen);
        painter.setBrush(o.background.isValid() ? QBrush(o.background) : QBrush());
        painter.drawRect(o.rect);
        // The brush is cleared again so this fill does not carry into the objects painted after it
        // on the same painter.
        painter.setBrush(QBrush());
        return;
    }
    case ObjectKind::Picture: {
        QImage image;
        if (!o.picture.isEmpty() && image.loadFromData(o.picture)) {
            // The picture is scaled to fit inside the rect with its aspect ratio kept and anchored
            // top-left. Data that fails to load draws only the frame, if any.
            const QSizeF fitted = QSizeF(image.size()).scaled(o.rect.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(o.rect.topLeft(), fitted), image);
        }
        if (o.frame) {
            painter.setPen(QPen(Qt::black, o.lineWidth));
            painter.drawRect(o.rect);
        }
        return;
    }
    // Memo and barcode objects both fall through to the text drawing below, so a barcode is
    // painted as its text.
    case ObjectKind::Memo:
    case ObjectKind::Barcode:
        break;
    }
    if (o.background.isValid())
        painter.fillRect(o.rect, o.background);
    if (o.frame) {
        painter.setPen(QPen(Qt::black, o.lineWidth));
        painter.drawRect(o.rect);
    }
    if (o.text.isEmpty())
        return;
    // The painter works in layout units (96 per inch) on every device: a font is sized for
    // 96 dpi, whatever resolution the device has, so its scale comes from the painter alone.
    QFont font = ToQFont(o.font);
    // The point size is shrunk by 96/dpi. For example, on a 192 dpi device a 12 pt font becomes 6
    // pt, so that the painter's own scaling brings it back to layout size.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    if (dpi > 0 && dpi != 96)
        font.setPointSizeF(font.pointSizeF() * 96.0 / dpi);
    painter.setFont(font);
    painter.setPen(o.color.isValid() ? o.color : QColor(Qt::black));
    QTextOption option(alignmentOf(o.align) | Qt::AlignTop);
    option.setWrapMode(o.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    painter.save();
    // Clipping to the rect, grown by one unit at the right and bottom, keeps long text inside its
    // object; save and restore limit the clip to this object.
    painter.setClipRect(o.rect.adjusted(0, 0, 1, 1));
    painter.drawText(o.rect.adjusted(2, 1, -2, 0), o.text, option);
    painter.restore();
}

bool writePdf(const PreparedReport &report, QIODevice *device)
{
    if (report.pages.isEmpty())
        return false;
    QPdfWriter writer(device);
    // At 96 dpi one PDF device unit equals one layout unit, so `PaintPage` draws without any extra
    // scaling.
    writer.setResolution(96);
    writer.setCreator(QStringLiteral("Velmora POS"));
    QPainter painter;
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages.at(i);
        const QSizeF mm(page.width / UnitsPerMm, page.height / UnitsPerMm);
        // The size and margins are set before `begin` or `newPage`, which start the next page, so
        // pages of different sizes each keep their own.
        writer.setPageSize(QPageSize(mm, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (i == 0) {
            if (!painter.begin(&writer))
                return false;
        } else {
            writer.newPage();
        }
        PaintPage(painter, page);
    }
    painter.end();
    return true;
}

} // namespace

void PaintPage(QPainter &painter, const PreparedPage &page)
{
    // Save and restore return the caller's painter state, including the render hint turned off
    // here.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PreparedObject &object : page.objects)
        paintObject(painter, object);
    painter.restore();
}

bool WritePdf(const PreparedReport &report, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (!writePdf(report, &file)) {
        *error = path + QStringLiteral(": the report has no pages");
        return false;
    }
    return true;
}

QByteArray PdfBytes(const PreparedReport &report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of `writePdf` is not checked: an empty report writes nothing and yields an empty
    // byte array.
    writePdf(report, &buffer);
    buffer.close();
    return bytes;
}

QImage RasterPage(const PreparedPage &page, int dotWidth)
{
    // For example, a page 288 units wide at 576 dots gives a scale of 2, and a page height of 500
    // becomes 1000 rows. The `qMax` keeps a zero width from dividing by zero.
    const double scale = dotWidth / qMax(1.0, page.width);
    const int height = qMax(1, int(std::ceil(page.height * scale)));
    QImage image(dotWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fonts are measured in layout units (96 per inch) and scaled with the painter, as on the
    // preview and the PDF; a higher resolution here would enlarge the text a second time.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintPage(painter, page);
    painter.end();
    return image;
}

int ReceiptDotWidth(double paperWidthMm)
{
    // The printable width of the usual rolls: 72 mm of an 80 mm roll, 48 mm of a 58 mm one.
    return paperWidthMm <= 60 ? 384 : 576;
}

QByteArray EscPosCut()
{
    return QByteArray("\x1d\x56\x42\x00", 4);
}

QByteArray EscPosRasterJob(const PreparedReport &report, int dotWidth, const QByteArray &cut)
{
    QByteArray job;
    // The row width is rounded up to whole bytes: 576 dots give 72 bytes and 500 dots give 63.
    const int bytesPerRow = (dotWidth + 7) / 8;
    for (const PreparedPage &page : report.pages) {
        const QImage image
            = RasterPage(page, dotWidth).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        // A mono image's palette may put black or white at index 0. When white is not index 0,
        // every byte is inverted so that white is always a clear bit in the output.
        const bool whiteIsZero = qGray(image.color(0)) > 128;
        // A 1000-row page is sent in slices of 256, 256, 256 and 232 rows.
        for (int top = 0; top < image.height(); top += SliceHeight) {
            const int rows = qMin(SliceHeight, image.height() - top);
            job += QByteArray("\x1d\x76\x30\x00", 4);
            // The byte width and the row count each follow the command as two bytes, low byte
            // first.
            job += char(bytesPerRow & 0xff);
            job += char(bytesPerRow >> 8);
            job += char(rows & 0xff);
            job += char(rows >> 8);
            for (int y = top; y < top + rows; ++y) {
                const uchar *line = image.constScanLine(y);
                for (int b = 0; b < bytesPerRow; ++b) {
                    uchar value = line[b];
                    if (!whiteIsZero)
                        value = ~value;
                    // With 500 dots, 500 % 8 is 4, so the mask keeps the top four bits of the last
                    // byte and clears the bits beyond the image edge.
                    if (b == bytesPerRow - 1 && dotWidth % 8) // bits past the edge stay white
                        value &= uchar(0xff << (8 - dotWidth % 8));
                    job += char(value);
                }
            }
        }
    }
    // The cut is appended once, after every page, so a multi-page report prints as one strip.
    job += cut;
    return job;
}

} // namespace Report
