/*
 * Shows the plain text of an XReportSession in a read-only memo under a heading and routes the
 * buttons, menu and popup to building, printing, saving, opening old Z reports and the Z run. The
 * window owns the session, built from sdm, the general flag and the window. Build fills its
 * report, and Save writes whatever lines the memo holds. The page printer, cut, file chooser and
 * preview are std::function hooks given defaults in the constructor; zReport and sendPageCut start
 * unset. updateButtons recomputes what is enabled from the session's permission, whether the memo
 * has text and whether zReport is set; each method that changes the memo calls it.
 */
#include "TFXRaporu.h"

#include "TFCikti.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The pages on the system's default printer, one font per line as marked.
bool printOnDefaultPrinter(const XReportPrintLayout &layout, QString *error)
{
    // A missing default printer and a printer the painter cannot open both give the same message.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        *error = QStringLiteral("Yazıcı bulunamadı");
        return false;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter());
    printer.setDocName(QStringLiteral("X RAPORU"));
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("Yazıcı bulunamadı");
        return false;
    }
    // The printable area in device pixels matches the painter's coordinates, so its height bounds
    // y.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    int y = 0;
    for (const XReportPrintLine &line : layout.lines) {
        // A fixed-pitch font keeps report columns aligned; size and weight come from each line.
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSize(line.fontSize);
        f.setBold(line.bold);
        painter.setFont(f);
        // Spacing is measured on the printer, so it follows the line's own font size.
        const int step = QFontMetrics(f, &printer).lineSpacing();
        // Breaks before a line would overflow. For example, with a page height of 1000 and a step
        // of 60, sixteen lines bring y to 960; the seventeenth needs 1020, so it starts a new
        // page.
        if (y + step > page.height()) {
            printer.newPage();
            y = 0;
        }
        // y is advanced first because drawText places text on its baseline at y.
        y += step;
        painter.drawText(0, y, line.text);
        // A marked line forces the following lines onto a new page.
        if (line.newPageAfter) {
            printer.newPage();
            y = 0;
        }
    }
    return painter.end();
}

} // namespace

TFXRaporu::TFXRaporu(TFSDM &sdm, bool general, const XReportWindow &window, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_session(std::make_unique<XReportSession>(sdm, general, window))
{
    setObjectName(QStringLiteral("FXRaporu"));
    resize(900, 760);
    auto *layout = new QVBoxLayout(this);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu *operations = MainMenu->addMenu(sdm.Translate(QStringLiteral("İşlemler")));
    operations->setObjectName(QStringLiteral("MnIslemler"));
    // Translates the caption and gives each action an object name, so it can be found by name.
    const auto entry = [&](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(sdm.Translate(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MnXRaporuAc = entry(operations, "MnXRaporuAc", QStringLiteral("X Raporu Ac"));
    MnXRaporuYazdir = entry(operations, "MnXRaporuYazdir", QStringLiteral("X Raporu Yazdır"));
    MnDosyayaKaydet = entry(operations, "MnDosyayaKaydet", QStringLiteral("Dosyaya kaydet"));
    MnZRaporuAl = entry(operations, "MnZRaporuAl", QStringLiteral("Z Raporu Al"));
    MnKapat = entry(operations, "MnKapat", QStringLiteral("Kapat"));
    layout->setMenuBar(MainMenu);

    PnlBaslik = new QLabel(sdm.Translate(QStringLiteral("X Raporu")), this);
    PnlBaslik->setObjectName(QStringLiteral("PnlBaslik"));
    PnlBaslik->setAlignment(Qt::AlignCenter);
    QFont heading = PnlBaslik->font();
    heading.setPointSize(18);
    heading.setBold(true);
    PnlBaslik->setFont(heading);
    layout->addWidget(PnlBaslik);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(12);
    Memo->setFont(fixed);
    // A right click opens PopupMenu, whose only entry is "Eski Z Raporu", instead of the standard
    // edit menu.
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    MnEskiZRaporu = entry(PopupMenu, "MnEskiZRaporu", QStringLiteral("Eski Z Raporu"));
    connect(Memo, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu->popup(Memo->mapToGlobal(at));
    });
    layout->addWidget(Memo, 1);

    auto *buttons = new QGridLayout;
    const auto button = [&](const char *name, const QString &caption, int row, int column) {
        auto *b = new QPushButton(sdm.Translate(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        MakeTouchTargets({b});
        buttons->addWidget(b, row, column);
        return b;
    };
    BtnXRaporu = button("BtnXRaporu", QStringLiteral("&X Raporu"), 0, 0);
    BtnYazdir = button("BtnYazdir", QStringLiteral("&Yazdır"), 0, 1);
    BtnDosyala = button("BtnDosyala", QStringLiteral("&Dosyala"), 0, 2);
    BtnZRaporu = button("BtnZRaporu", QStringLiteral("&Z Raporu"), 1, 0);
    // Both Z buttons and MnZRaporuAl lead to runZ.
    BtnZRaporu2 = button("BtnZRaporu2", QStringLiteral("Z Raporu"), 1, 1);
    BtnKapat = button("BtnKapat", QStringLiteral("&Kapat"), 1, 2);
    layout->addLayout(buttons);

    connect(BtnXRaporu, &QPushButton::clicked, this, &TFXRaporu::BuildXReport);
    connect(BtnYazdir, &QPushButton::clicked, this, &TFXRaporu::PrintXReport);
    connect(BtnDosyala, &QPushButton::clicked, this, &TFXRaporu::SaveReportFile);
    connect(BtnZRaporu, &QPushButton::clicked, this, &TFXRaporu::runZ);
    connect(BtnZRaporu2, &QPushButton::clicked, this, &TFXRaporu::runZ);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(MnXRaporuAc, &QAction::triggered, this, &TFXRaporu::MnXRaporuAcClick);
    connect(MnXRaporuYazdir, &QAction::triggered, this, &TFXRaporu::MnXRaporuYazdirClick);
    connect(MnDosyayaKaydet, &QAction::triggered, this, &TFXRaporu::SaveReportFile);
    connect(MnZRaporuAl, &QAction::triggered, this, &TFXRaporu::runZ);
    connect(MnKapat, &QAction::triggered, this, &QDialog::reject);
    connect(MnEskiZRaporu, &QAction::triggered, this, &TFXRaporu::MnEskiZRaporuClick);

    // Default hooks; zReport and sendPageCut stay unset, so the Z controls are disabled and no cut
    // is sent.
    printPages = printOnDefaultPrinter;
    chooseReportFile = [this](const QString &folder) {
        return QFileDialog::getOpenFileName(this,
                                            m_sdm.Translate(QStringLiteral("Eski Z Raporu")),
                                            folder,
                                            QStringLiteral("Z Raporlari (*.ZRP *.zrp)"));
    };
    showTextOutput = [this](const QString &title, const QStringList &lines) {
        // Runs the preview modally, parented to this window.
        TFCikti preview(m_sdm, title, lines, nullptr, this);
        preview.exec();
    };
    // The memo is empty and zReport is unset here, so only "&X Raporu" can be enabled.
    updateButtons();
}

TFXRaporu::~TFXRaporu() = default;

bool TFXRaporu::general() const
{
    return m_session->general();
}

QStringList TFXRaporu::Lines() const
{
    const QString text = Memo->toPlainText();
    // An empty memo gives no lines, because splitting an empty string would give one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TFXRaporu::updateButtons()
{
    const bool allowed = m_session->allowed();
    const bool hasText = !Memo->toPlainText().isEmpty();
    BtnXRaporu->setEnabled(allowed);
    for (QPushButton *b : {BtnYazdir, BtnDosyala})
        b->setEnabled(allowed && hasText);
    for (QAction *a : {MnXRaporuAc, MnXRaporuYazdir, MnDosyayaKaydet})
        a->setEnabled(allowed && hasText);
    // Z needs both the session's permission and a zReport hook.
    const bool z = allowed && bool(zReport);
    BtnZRaporu->setEnabled(z);
    BtnZRaporu2->setEnabled(z);
    MnZRaporuAl->setEnabled(z);
}

void TFXRaporu::BuildXReport()
{
    // Clearing first means a failed build leaves an empty memo, and updateButtons then disables
    // printing and saving.
    Memo->clear();
    PnlBaslik->setText(m_sdm.Translate(QStringLiteral("X Raporu")));
    if (m_session->Build()) {
        Memo->setPlainText(m_session->report().text());
        Memo->moveCursor(QTextCursor::Start);
        // A report with skipped blocks is still shown; the status line only warns.
        if (!m_session->report().skippedBlocks.isEmpty())
            m_sdm.ShowStatus(m_sdm.Translate(QStringLiteral("Raporun bazı bölümleri alınamadı")));
    }
    updateButtons();
}

void TFXRaporu::ShowReport(const QStringList &lines, const QString &heading)
{
    PnlBaslik->setText(heading);
    // Joining with '\n' lets Lines() split the text back into the same list.
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    Memo->moveCursor(QTextCursor::Start);
    updateButtons();
}

void TFXRaporu::PrintXReport()
{
    const XReportPrintSettings settings = ReadXReportPrintSettings(m_sdm);
    // Uses the memo's lines, so a Z report shown with ShowReport is printed the same way as an X
    // report.
    const XReportPrintLayout layout
        = LayoutXReportPrint(Lines(), settings.linesPerPage, settings.fontSize);
    // Layout warnings are shown but do not stop the print.
    for (const QString &warning : layout.warnings)
        m_sdm.ShowInfo(warning);
    QString error;
    // A missing hook counts as a failure, reported with an empty error text.
    if (!printPages || !printPages(layout, &error)) {
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("X Raporu yazdırılamadı"))
                        + QStringLiteral(" : ") + error);
        return;
    }
    // The cut is only sent after a successful print, and only when the settings ask for it and a
    // hook is set.
    if (settings.cut && sendPageCut) {
        sendPageCut(settings.cutPrinter);
        sendPageCut(settings.cutPrinter);
    }
}

void TFXRaporu::SaveReportFile()
{
    m_session->Save(Lines());
}

void TFXRaporu::MnXRaporuAcClick()
{
    if (showTextOutput)
        showTextOutput(QStringLiteral("X RAPORU"), Lines());
}

void TFXRaporu::MnXRaporuYazdirClick()
{
    // The text as it stands, without font marks or pages.
    XReportPrintLayout layout;
    const XReportPrintSettings settings = ReadXReportPrintSettings(m_sdm);
    for (const QString &line : Lines())
        layout.lines.append({line, false, settings.fontSize, false});
    QString error;
    if (!printPages || !printPages(layout, &error))
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("X Raporu yazdırılamadı"))
                        + QStringLiteral(" : ") + error);
}

void TFXRaporu::MnEskiZRaporuClick()
{
    // The old-reports password comes first; cancelling it, or having no chooser, does nothing.
    if (!m_session->AskOldReportsPassword() || !chooseReportFile)
        return;
    // Creates the folder so the chooser always opens in an existing ZRAP folder.
    m_sdm.station.ensureFolder(QStringLiteral("ZRAP"));
    const QString path = chooseReportFile(m_sdm.station.path(QStringLiteral("ZRAP")));
    // An empty path means the chooser was cancelled, and the memo keeps its text.
    if (path.isEmpty())
        return;
    const QStringList lines = ReadReportFile(path);
    // Replaces the memo and heading; ShowReport also refreshes the buttons.
    ShowReport(lines, m_sdm.Translate(QStringLiteral("Z Raporu")));
}

void TFXRaporu::runZ()
{
    // Guarded again here, independent of button state, so a call with no hook or no permission
    // does nothing.
    if (zReport && m_session->allowed())
        zReport(*this);
}
