/*
 * Shows rendered report lines in a text box with a bar of function-key buttons. From there the
 * user can save to a text file, change and keep the preview font, open a file, print on a page
 * printer through the print dialog, print raw on a chosen printer, mail the text and edit the
 * settings. The raw print ends through a callback from the runner this window owns; while that
 * runner has a job pending, closing and Escape are refused. Settings are read when the window
 * opens, again after the settings dialog is saved, and at each print.
 */
#include "TFCikti.h"

#include "PagePrintLayout.h"
#include "PrintJobRunner.h"
#include "PrinterChoice.h"
#include "RawOutput.h"
#include "ReportContext.h"
#include "SystemPrinterService.h"
#include "TFDosCikti.h"
#include "TFPrnSetup.h"
#include "TFSDM.h"
#include "TextOutput.h"
#include "TextPreviewSettings.h"
#include "TouchTargets.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TFCikti::TFCikti(TFSDM &sdm,
                 const QString &title,
                 const QStringList &lines,
                 PrinterService *service,
                 QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FCikti"));
    setWindowTitle(title.isEmpty() ? sdm.Translate(QStringLiteral("Rapor Çiktisi")) : title);
    // Without a given service the window makes its own for the computer's printers. m_ownService
    // is declared before m_runner, so the runner that uses it is destroyed first.
    if (!service) {
        m_ownService = std::make_unique<SystemPrinterService>();
        service = m_ownService.get();
    }
    m_runner = std::make_unique<PrintJobRunner>(*service);
    // The read-only flag, the preview font and the raw page length come from the stored settings
    // at opening.
    const TextPreviewSettings settings = TextPreviewSettings::Read(sdm);
    m_dosLines = settings.dosLinesPerPage;

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Buttons take no focus, so the text box keeps it and the function keys reach keyPressEvent.
    // They are not auto-default, so Enter never presses a button.
    const auto button = [this, bar, &sdm](const char *name, const QString &caption) {
        auto *b = new QPushButton(sdm.Translate(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        MakeTouchTargets({b});
        bar->addWidget(b);
        return b;
    };
    BtnKaydet = button("BtnKaydet", QStringLiteral("F1 : Kaydet"));
    BtnBuyut = button("BtnBuyut", QStringLiteral("F2 : Büyüt"));
    BtnAc = button("BtnAc", QStringLiteral("F3 : Aç"));
    BtnGrafik = button("BtnGrafik", QStringLiteral("F4 : Grafik"));
    BtnText = button("BtnText", QStringLiteral("F5 : Text"));
    BtnMail = button("BtnMail", QStringLiteral("F7 EMail..."));
    BtnAyarlar = button("BtnAyarlar", QStringLiteral("F8 : Ayarlar"));
    BtnKapat = button("BtnKapat", QStringLiteral("F9 : Kapat"));
    bar->addStretch(1);
    layout->addLayout(bar);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // With wrapping off, each text block is one report line and the columns stay as rendered.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setReadOnly(settings.readOnly);
    QFont font(settings.fontName, settings.fontSize);
    font.setStyleHint(QFont::TypeWriter);
    Memo->setFont(font);
    Memo->setPlainText(lines.join(u'\n'));
    layout->addWidget(Memo, 1);

    LblSatir = new QLabel(this);
    LblSatir->setObjectName(QStringLiteral("LblSatir"));
    layout->addWidget(LblSatir);
    updateLineCount();

    connect(BtnKaydet, &QPushButton::clicked, this, &TFCikti::BtnKaydetClick);
    connect(BtnBuyut, &QPushButton::clicked, this, &TFCikti::BtnBuyutClick);
    connect(BtnAc, &QPushButton::clicked, this, &TFCikti::BtnAcClick);
    connect(BtnText, &QPushButton::clicked, this, &TFCikti::BtnTextClick);
    connect(BtnMail, &QPushButton::clicked, this, &TFCikti::BtnMailClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnAyarlar, &QPushButton::clicked, this, &TFCikti::BtnAyarlarClick);
    connect(BtnGrafik, &QPushButton::clicked, this, &TFCikti::BtnGrafikClick);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TFCikti::updateLineCount);

    // The default choice is the printer dialog over this window, and an empty string means
    // cancelled. Tests may replace this function.
    choosePrinter = [this](const QStringList &printers) {
        TFDosCikti dialog(m_sdm, printers, this);
        return dialog.exec() == QDialog::Accepted ? dialog.SelectedPrinter() : QString();
    };
    resize(1000, 700);
}

TFCikti::~TFCikti() = default;

// An empty text gives one empty line, and a final line break adds an empty last line.
QStringList TFCikti::Lines() const
{
    return Memo->toPlainText().split(u'\n');
}

bool TFCikti::Printing() const
{
    // True while the runner has a job it has not finished; closing and Escape are refused while it
    // is.
    return m_runner->pending() > 0;
}

void TFCikti::updateLineCount()
{
    // blockCount counts text blocks, which are the lines since wrapping is off. An empty text
    // still counts 1.
    LblSatir->setText(TextPreviewSettings::LineCountText(m_sdm, Memo->blockCount(), m_dosLines));
}

void TFCikti::keyPressEvent(QKeyEvent *event)
{
    // Alt combinations are not taken as function keys, so Alt+F9 is not read as F9.
    if (event->modifiers() & Qt::AltModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Each function key presses its button, so key and click take one path. F5 does nothing while
    // its button is disabled during a raw print.
    switch (event->key()) {
    case Qt::Key_F1:
        BtnKaydet->click();
        return;
    case Qt::Key_F2:
        BtnBuyut->click();
        return;
    case Qt::Key_F3:
        BtnAc->click();
        return;
    case Qt::Key_F4:
        BtnGrafik->click();
        return;
    case Qt::Key_F5:
        BtnText->click();
        return;
    // F6 has no button and only shows a hint.
    case Qt::Key_F6:
        m_sdm.ShowInfo(QStringLiteral("Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"));
        return;
    // F7 opens an empty mail message through the desktop's mail handler.
    case Qt::Key_F7:
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:")));
        return;
    case Qt::Key_F8:
        BtnAyarlar->click();
        return;
    case Qt::Key_F9:
        close();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFCikti::closeEvent(QCloseEvent *event)
{
    // A job on its way keeps the window (and its runner) until it has ended.
    if (Printing()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFCikti::reject()
{
    // Returning without calling QDialog::reject keeps the window open, as closeEvent does.
    if (Printing())
        return;
    QDialog::reject();
}

void TFCikti::BtnKaydetClick()
{
    // The folder is created first so the dialog can start in it.
    const QString folder = m_sdm.station.path(QStringLiteral("Text"));
    QDir().mkpath(folder);
    const QString file = QFileDialog::getSaveFileName(
        this, m_sdm.Translate(QStringLiteral("Kaydet")), folder, QStringLiteral("Text (*.txt)"));
    if (file.isEmpty())
        return;
    // A name with no suffix gets ".TXT": "rapor" is saved as "rapor.TXT", while "rapor.log" stays
    // as it is.
    const QString path = QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".TXT") : file;
    // The user confirms the full path before anything is written. A failed write shows the error
    // that SaveTextFile reports.
    if (!m_sdm.AskYesNo(path + u' ' + m_sdm.Translate(QStringLiteral("Kaydedilsin mi ?"))))
        return;
    QString error;
    if (!TextOutput::SaveTextFile(path, Lines(), &error))
        m_sdm.ShowError(error);
}

void TFCikti::BtnBuyutClick()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, Memo->font(), this);
    if (!ok)
        return;
    // The chosen font applies here at once and is stored as the preview font, which later previews
    // read when they open.
    Memo->setFont(font);
    TextPreviewSettings::WriteFont(m_sdm, font.family(), font.pointSize());
}

void TFCikti::BtnAcClick()
{
    const QString file = QFileDialog::getOpenFileName(
        this, m_sdm.Translate(QStringLiteral("Aç")), m_sdm.station.path(QStringLiteral("Text")));
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        m_sdm.ShowError(file + QStringLiteral(" : ") + f.errorString());
        return;
    }
    // The whole file is read as UTF-8 and replaces the text. The line count updates through
    // textChanged.
    Memo->setPlainText(QString::fromUtf8(f.readAll()));
}

void TFCikti::BtnTextClick()
{
    // The raw settings are read anew at each print, so saved changes apply. Their network printers
    // go to AvailablePrinters along with the runner's service.
    const RawPrintSettings settings = RawPrintSettings::Read(m_sdm);
    const QStringList printers
        = PrinterChoice::AvailablePrinters(m_runner->service(), settings.networkPrinters);
    const QString printer = choosePrinter(printers);
    if (printer.isEmpty())
        return;
    // One job at a time from this window: the button waits for the result.
    BtnText->setEnabled(false);
    // The callback holds a guarded pointer, so it does nothing if the window is gone when the job
    // ends.
    RawOutput raw(*m_runner, settings);
    QPointer<TFCikti> self(this);
    raw.PrintRawLines(printer, Lines(), {}, {}, [self](const PrintResult &r) {
        if (!self)
            return;
        self->BtnText->setEnabled(true);
        // Only a failed result is shown, as the printer name and the reason. Any other status just
        // enables the button again.
        if (r.status == PrintResult::Status::Failed)
            self->m_sdm.ShowError(QString::fromStdString(r.printer) + QStringLiteral(" : ")
                                  + QString::fromStdString(r.reason));
    });
}

void TFCikti::BtnMailClick()
{
    QUrl url(QStringLiteral("mailto:"));
    // The text is percent-encoded so line breaks, spaces and ampersands survive in the mailto
    // query.
    url.setQuery(QStringLiteral("body=")
                 + QString::fromLatin1(QUrl::toPercentEncoding(Memo->toPlainText())));
    QDesktopServices::openUrl(url);
}

void TFCikti::BtnAyarlarClick()
{
    // Settings are reloaded only when the dialog is accepted through its save button.
    TFPrnSetup dialog(m_sdm, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new preview font and page length apply to this window at once.
    const TextPreviewSettings settings = TextPreviewSettings::Read(m_sdm);
    QFont font(settings.fontName, settings.fontSize);
    font.setStyleHint(QFont::TypeWriter);
    Memo->setFont(font);
    m_dosLines = settings.dosLinesPerPage;
    updateLineCount();
}

void TFCikti::BtnGrafikClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TextPreviewSettings settings = TextPreviewSettings::Read(m_sdm);
    const QStringList lines = Lines();
    const int width = PagePrintLayout::ReportWidth(lines);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    // The report's width is compared with the landscape limit. With a limit of 105, a width of 132
    // on portrait paper asks to turn the page. A width of 80 on landscape paper with a font under
    // 10 points asks to turn it back. A width of exactly 105 asks nothing.
    if (!landscape && width > settings.landscapeLimit
        && m_sdm.AskYesNo(QString::number(width) + QStringLiteral(" : ")
                          + m_sdm.Translate(QStringLiteral(
                              "Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"))))
        printer.setPageOrientation(QPageLayout::Landscape);
    else if (landscape && width < settings.landscapeLimit && settings.windowsFontSize < 10
             && m_sdm.AskYesNo(QString::number(width) + QStringLiteral(" : ")
                               + m_sdm.Translate(QStringLiteral(
                                   "Rapor genişliği dikey baskı için uygun , dikey baskı "
                                   "yapılsın mı ? "))))
        printer.setPageOrientation(QPageLayout::Portrait);
    // With this flag, the text box prints itself as shown, without going through PrintPages.
    if (settings.printEditDirectly) {
        printer.setDocName(QStringLiteral("Ekrandan Yazıcıya"));
        Memo->print(&printer);
        return;
    }
    // Pages use the page printer's line count, font and pitch settings, not the preview's font.
    PrintPages(printer,
               lines,
               settings.windowsLines,
               settings.windowsFontName,
               settings.windowsFontSize,
               settings.fixedPitch);
}

bool TFCikti::PrintPages(QPrinter &printer,
                         const QStringList &lines,
                         int lineCount,
                         const QString &fontName,
                         int fontSize,
                         bool fixedPitch)
{
    // The orientation is read from the printer as the caller left it, since the layout differs for
    // landscape.
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const QList<PagePrintLayout::Line> layout
        = PagePrintLayout::Layout(lines, lineCount, landscape);
    QPainter painter;
    // When the painter cannot start on the printer, false is returned and nothing is printed.
    if (!painter.begin(&printer))
        return false;
    QFont regular(fontName, fontSize);
    regular.setStyleHint(QFont::TypeWriter);
    regular.setFixedPitch(fixedPitch);
    QFont bold = regular;
    bold.setBold(true);
    // Page height and line spacing are both in the printer's own pixels, so y and the overflow
    // check share one unit.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int step = QFontMetrics(regular, &printer).lineSpacing();
    // drawText takes y as the baseline, so the first line sits one step down. With a step of 50,
    // baselines fall at 50, 100, 150 and so on.
    int y = step;
    for (const PagePrintLayout::Line &line : layout) {
        // A page that is full before its form feed goes on on the next sheet.
        if (y > page.height()) {
            printer.newPage();
            y = step;
        }
        painter.setFont(line.bold ? bold : regular);
        painter.drawText(0, y, line.text);
        y += step;
        // A line marked for a page break ends its page after it is drawn, even when room is left.
        if (line.newPageAfter) {
            printer.newPage();
            y = step;
        }
    }
    // The result is that of ending the painter, which finishes the print job.
    return painter.end();
}
