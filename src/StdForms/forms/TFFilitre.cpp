/*
 * Provides the modal filter form of a query report: condition rows, sort, grouping, lines per page
 * and one of eight output kinds, then the run. A QueryReportSession loads the report given to the
 * constructor. fillFromFile copies the report's fields and initial rows into the widgets, and
 * Request reads them back. BtnRaporlaClick has the session prepare the data under a progress
 * window, then deliver routes it by output kind to Excel, a chart, XML, the FR2 or FR3 runner, a
 * template preview, form letters, a text file or the text window. A second tab shows and saves the
 * report's text for users above level 5.
 */
#include "TFFilitre.h"

#include "ExcelOutput.h"
#include "FormLetterPrint.h"
#include "FormOpener.h"
#include "PrintJobRunner.h"
#include "QtOutputWindows.h"
#include "QueryBuilder.h"
#include "QueryReportWindows.h"
#include "ReportRunner.h"
#include "ReportServices.h"
#include "ReportWindows.h"
#include "SystemPrinterService.h"
#include "TFSDM.h"
#include "TemplateReport.h"
#include "TextOutput.h"
#include "TouchTargets.h"
#include "WorkProgress.h"
#include "charts/TFGrafik.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The index is the button id in RGCiktiSekli and the value OutputKind returns, which deliver
// switches on; e.g. index 2 is the Excel export and 4 the chart.
const char *const outputCaptions[] = {"&1 Ekran I",
                                      "&2 Ekran II",
                                      "&3 Excele Gönder",
                                      "&4 Dosyaya Ekle",
                                      "&5 Grafik Çiz",
                                      "&6 XML Oluştur",
                                      "&7 Fast Report",
                                      "&8 Fast Report3"};

} // namespace

TFFilitre::TFFilitre(TFSDM &sdm, const QString &reportNameOrPath, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_session(sdm)
{
    setObjectName(QStringLiteral("FFilitre"));
    setWindowTitle(sdm.Translate(QStringLiteral("Sorgu")));
    build();
    // build runs first, so the widgets exist before fillFromFile fills them. When Load fails the
    // widgets stay empty, and the report, menu, design and rights buttons return at their m_loaded
    // check.
    m_loaded = m_session.Load(reportNameOrPath);
    if (m_loaded)
        fillFromFile();
    // Default hooks that deliver calls, with this window as parent. Assigning other functions to
    // showText or showChart replaces them.
    showText = [this](const QString &title, const QStringList &lines) {
        ::ShowTextOutput(m_sdm, title, lines, this);
    };
    showChart = [this](OutputDataSet &data, const QString &title) {
        TFGrafik chart(m_sdm, data, title, this);
        chart.exec();
    };
}

TFFilitre::~TFFilitre()
{
    // Letters still on their way are waited for: their results come back to this window.
    if (m_runner)
        m_runner->waitForDone();
    m_session.Clear();
}

void TFFilitre::build()
{
    resize(1100, 860);
    auto *outer = new QVBoxLayout(this);
    LblBaslik = new QLabel(this);
    LblBaslik->setObjectName(QStringLiteral("LblBaslik"));
    QFont headingFont = LblBaslik->font();
    headingFont.setPointSize(headingFont.pointSize() + 4);
    headingFont.setBold(true);
    LblBaslik->setFont(headingFont);
    LblBaslik->setAlignment(Qt::AlignCenter);
    outer->addWidget(LblBaslik);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    outer->addWidget(Pages, 1);

    auto *filterPage = new QWidget(Pages);
    auto *grid = new QGridLayout(filterPage);
    const QStringList ops = QStringList{QString()} + QueryBuilder::Operators();
    for (int i = 0; i < rows; ++i) {
        const QString n = QString::number(i);
        auto *joinBox = new QWidget(filterPage);
        auto *joinLayout = new QHBoxLayout(joinBox);
        joinLayout->setContentsMargins(0, 0, 0, 0);
        RGBaglac[i] = new QButtonGroup(joinBox);
        RGBaglac[i]->setObjectName(QStringLiteral("RGBaglac") + n);
        auto *ve = new QRadioButton(m_sdm.Translate(QStringLiteral("Ve")), joinBox);
        ve->setObjectName(QStringLiteral("RGBaglac") + n + QStringLiteral("Ve"));
        RGBaglacVeya[i] = new QRadioButton(m_sdm.Translate(QStringLiteral("Veya")), joinBox);
        RGBaglacVeya[i]->setObjectName(QStringLiteral("RGBaglac") + n + QStringLiteral("Veya"));
        ve->setChecked(true);
        // Ids 0 and 1 are And and Or. Request reads only whether the Or button is checked.
        RGBaglac[i]->addButton(ve, 0);
        RGBaglac[i]->addButton(RGBaglacVeya[i], 1);
        joinLayout->addWidget(ve);
        joinLayout->addWidget(RGBaglacVeya[i]);
        // The first row has nothing to join to, so its box is hidden, but it still stays on And
        // and is read by Request.
        joinBox->setVisible(i > 0);

        TableCB[i] = new QComboBox(filterPage);
        TableCB[i]->setObjectName(QStringLiteral("TableCB") + n);
        KosulCB[i] = new QComboBox(filterPage);
        KosulCB[i]->setObjectName(QStringLiteral("KosulCB") + n);
        KosulCB[i]->addItems(ops);
        KosulCB[i]->setMinimumWidth(110);
        EDeger[i] = new QLineEdit(filterPage);
        EDeger[i]->setObjectName(QStringLiteral("EDeger") + n);
        EDegers[i] = new QLineEdit(filterPage);
        EDegers[i]->setObjectName(QStringLiteral("EDeger") + n + u's');
        BtnCopy[i] = new QPushButton(QStringLiteral(">"), filterPage);
        BtnCopy[i]->setObjectName(QStringLiteral("BtnCopy") + n);
        BtnCopy[i]->setAutoDefault(false);
        EDegeradi[i] = new QLabel(filterPage);
        EDegeradi[i]->setObjectName(QStringLiteral("EDeger") + n + QStringLiteral("adi"));
        EDegersadi[i] = new QLabel(filterPage);
        EDegersadi[i]->setObjectName(QStringLiteral("EDeger") + n + QStringLiteral("sadi"));
        MakeTouchTargets(
            {TableCB[i], KosulCB[i], EDeger[i], EDegers[i], BtnCopy[i], ve, RGBaglacVeya[i]});
        for (QLineEdit *e : {EDeger[i], EDegers[i]})
            e->installEventFilter(this);
        // Copies the row's first value box into its second one.
        connect(BtnCopy[i], &QPushButton::clicked, this, [this, i] {
            EDegers[i]->setText(EDeger[i]->text());
        });
        grid->addWidget(joinBox, i * 2, 0);
        grid->addWidget(TableCB[i], i * 2, 1);
        grid->addWidget(KosulCB[i], i * 2, 2);
        grid->addWidget(EDeger[i], i * 2, 3);
        grid->addWidget(BtnCopy[i], i * 2, 4);
        grid->addWidget(EDegers[i], i * 2, 5);
        grid->addWidget(EDegeradi[i], i * 2 + 1, 3);
        grid->addWidget(EDegersadi[i], i * 2 + 1, 5);
    }
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);
    grid->setColumnStretch(1, 2);

    auto *options = new QGridLayout;
    CBSirala = new QComboBox(filterPage);
    CBSirala->setObjectName(QStringLiteral("CBSirala"));
    CBGrupla = new QComboBox(filterPage);
    CBGrupla->setObjectName(QStringLiteral("CBGrupla"));
    ESatirSayisi = new QSpinBox(filterPage);
    ESatirSayisi->setObjectName(QStringLiteral("ESatirSayisi"));
    ESatirSayisi->setRange(1, 1000);
    EEkKosul = new QLineEdit(filterPage);
    EEkKosul->setObjectName(QStringLiteral("EEkKosul"));
    EEkKosul->setPlaceholderText(
        m_sdm.Translate(QStringLiteral("Örnek : AND KODU LIKE 'AHMET*' AND YASI>21")));
    MakeTouchTargets({CBSirala, CBGrupla, ESatirSayisi, EEkKosul});
    EEkKosul->installEventFilter(this);
    // Labels with a buddy: "&S" of "Göre &Sırala" moves to the sort choice.
    const auto label = [this, filterPage](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(m_sdm.Translate(text), filterPage);
        l->setBuddy(buddy);
        return l;
    };
    options->addWidget(label(QStringLiteral("Göre &Sırala"), CBSirala), 0, 0);
    options->addWidget(CBSirala, 0, 1);
    options->addWidget(label(QStringLiteral("Göre Grupla"), CBGrupla), 0, 2);
    options->addWidget(CBGrupla, 0, 3);
    options->addWidget(label(QStringLiteral("Sayfadaki Satır Sayısı"), ESatirSayisi), 0, 4);
    options->addWidget(ESatirSayisi, 0, 5);
    options->addWidget(label(QStringLiteral("Ek Koşullar"), EEkKosul), 1, 0);
    options->addWidget(EEkKosul, 1, 1, 1, 5);
    // The options sit below the last row's label line, at grid line rows*2. The output kinds go on
    // the line after.
    grid->addLayout(options, rows * 2, 0, 1, 6);

    auto *kinds = new QGroupBox(m_sdm.Translate(QStringLiteral("Çıktı Şekli")), filterPage);
    kinds->setObjectName(QStringLiteral("GBCiktiSekli"));
    auto *kindGrid = new QGridLayout(kinds);
    RGCiktiSekli = new QButtonGroup(kinds);
    RGCiktiSekli->setObjectName(QStringLiteral("RGCiktiSekli"));
    for (int k = 0; k < 8; ++k) {
        const QString caption = QString::fromUtf8(outputCaptions[k]);
        auto *b = new QRadioButton(
            m_sdm.language == QLatin1String("TURKISH") ? caption : m_sdm.Translate(caption), kinds);
        b->setObjectName(QStringLiteral("RGCiktiSekli") + QString::number(k));
        MakeTouchTargets({b});
        RGCiktiSekli->addButton(b, k);
        kindGrid->addWidget(b, k / 4, k % 4);
    }
    grid->addWidget(kinds, rows * 2 + 1, 0, 1, 6);
    Pages->addTab(filterPage, m_sdm.Translate(QStringLiteral("Sorgu")));

    auto *designPage = new QWidget(Pages);
    auto *designLayout = new QVBoxLayout(designPage);
    MemoTasarim = new QPlainTextEdit(designPage);
    MemoTasarim->setObjectName(QStringLiteral("MemoTasarim"));
    MemoTasarim->setFont(QFont(QStringLiteral("Monospace")));
    MemoTasarim->setLineWrapMode(QPlainTextEdit::NoWrap);
    CBSatirKaydir = new QCheckBox(m_sdm.Translate(QStringLiteral("Satır Kaydır")), designPage);
    CBSatirKaydir->setObjectName(QStringLiteral("CBSatirKaydir"));
    MakeTouchTargets({CBSatirKaydir});
    connect(CBSatirKaydir, &QCheckBox::toggled, this, [this](bool on) {
        MemoTasarim->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    designLayout->addWidget(MemoTasarim, 1);
    designLayout->addWidget(CBSatirKaydir);
    Pages->addTab(designPage, m_sdm.Translate(QStringLiteral("Dizayn")));
    // Only users who may change reports see their text.
    Pages->setTabVisible(1, m_sdm.userLevel > 5);

    auto *buttons = new QHBoxLayout;
    BtnRaporla = new QPushButton(m_sdm.Translate(QStringLiteral("&Raporla")), this);
    BtnRaporla->setObjectName(QStringLiteral("BtnRaporla"));
    BtnMenuyeEkle = new QPushButton(m_sdm.Translate(QStringLiteral("&Menüye Ekle")), this);
    BtnMenuyeEkle->setObjectName(QStringLiteral("BtnMenuyeEkle"));
    BtnDizayn = new QPushButton(m_sdm.Translate(QStringLiteral("&Dizayn")), this);
    BtnDizayn->setObjectName(QStringLiteral("BtnDizayn"));
    BtnYetkiler = new QPushButton(m_sdm.Translate(QStringLiteral("Yetkiler")), this);
    BtnYetkiler->setObjectName(QStringLiteral("BtnYetkiler"));
    BtnKapat = new QPushButton(m_sdm.Translate(QStringLiteral("&Kapat")), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    for (QPushButton *b : {BtnRaporla, BtnMenuyeEkle, BtnDizayn, BtnYetkiler, BtnKapat}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    BtnRaporla->setDefault(true);
    MakeTouchTargets({BtnRaporla, BtnMenuyeEkle, BtnDizayn, BtnYetkiler, BtnKapat});
    outer->addLayout(buttons);

    connect(BtnRaporla, &QPushButton::clicked, this, &TFFilitre::BtnRaporlaClick);
    connect(BtnMenuyeEkle, &QPushButton::clicked, this, &TFFilitre::BtnMenuyeEkleClick);
    connect(BtnDizayn, &QPushButton::clicked, this, &TFFilitre::BtnDizaynClick);
    connect(BtnYetkiler, &QPushButton::clicked, this, &TFFilitre::BtnYetkilerClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    // On the design tab the default button saves instead of reporting. BtnRaporlaClick checks the
    // current tab the same way.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
        BtnRaporla->setText(
            m_sdm.Translate(page == 1 ? QStringLiteral("Kayde&t") : QStringLiteral("&Raporla")));
    });
    connect(RGCiktiSekli, &QButtonGroup::idToggled, this, [this](int, bool) {
        // The design button shows only for kind 7 and a user level above 5. fillFromFile applies
        // the same rule to the initial kind.
        BtnDizayn->setVisible(m_sdm.userLevel > 5 && OutputKind() == 7);
    });
}

void TFFilitre::fillFromFile()
{
    const QueryReportFile &file = m_session.File();
    LblBaslik->setText(file.title);
    if (!file.title.isEmpty())
        setWindowTitle(m_sdm.Translate(QStringLiteral("Sorgu")) + QStringLiteral(" - ")
                       + file.title);
    QStringList names{QString()};
    for (const QueryField &f : file.fields)
        names.append(f.name);
    // Every row's combo gets the same list, headed by an empty entry.
    for (QComboBox *c : TableCB)
        c->addItems(names);
    CBSirala->addItems(names);
    CBGrupla->addItems(names);
    // The session's lines per page is shown within the spin box range of 1 to 1000.
    ESatirSayisi->setValue(m_session.LinesPerPage());
    MemoTasarim->setPlainText(file.Text());

    // Kept for Request, which puts locked rows back exactly as the session gave them.
    m_initial = m_session.InitialRows();
    for (int i = 0; i < rows; ++i) {
        const FilterRow &r = m_initial[i];
        if (r.field.isEmpty())
            continue;
        // A field that is not in the file's list is added, so the row can still show it.
        if (TableCB[i]->findText(r.field) < 0)
            TableCB[i]->addItem(r.field);
        TableCB[i]->setCurrentText(r.field);
        EDeger[i]->setText(r.first);
        EDegers[i]->setText(r.second);
        // A locked row is disabled as a whole. Request restores its values from m_initial,
        // whatever the widgets hold.
        if (r.locked) {
            for (QWidget *w : std::initializer_list<QWidget *>{
                     TableCB[i], KosulCB[i], EDeger[i], EDegers[i], BtnCopy[i]})
                w->setEnabled(false);
        }
    }
    const int kind = m_session.InitialOutputKind();
    // The initial kind has to be one of the ids 0 to 7, because button() gives nullptr for any
    // other id.
    RGCiktiSekli->button(kind)->setChecked(true);
    BtnDizayn->setVisible(m_sdm.userLevel > 5 && kind == 7);
}

QueryRequest TFFilitre::Request() const
{
    QueryRequest r;
    for (int i = 0; i < rows; ++i) {
        FilterRow row;
        row.field = TableCB[i]->currentText();
        row.op = KosulCB[i]->currentText();
        row.first = EDeger[i]->text();
        row.second = EDegers[i]->text();
        row.orJoin = RGBaglacVeya[i]->isChecked();
        // m_initial is empty when no report was loaded, so the size check leaves every row
        // unlocked then.
        row.locked = i < m_initial.size() && m_initial[i].locked;
        if (row.locked) {
            // A locked row keeps what the program put there.
            row = m_initial[i];
        }
        r.rows.append(row);
    }
    r.extraCondition = EEkKosul->text();
    r.sortField = CBSirala->currentText();
    r.groupField = CBGrupla->currentText();
    return r;
}

// With no button checked, checkedId is -1, which is read as kind 0.
int TFFilitre::OutputKind() const
{
    const int id = RGCiktiSekli->checkedId();
    return id < 0 ? 0 : id;
}

void TFFilitre::BtnRaporlaClick()
{
    if (!m_loaded)
        return;
    if (Pages->currentIndex() == 1) {
        saveDesign();
        return;
    }
    // Stored in the session before preparing, so this run gets the spin box value.
    m_session.SetLinesPerPage(ESatirSayisi->value());
    // A long report shows how far it got and can be stopped.
    WorkProgress progress(m_sdm.Translate(QStringLiteral("Rapor hazırlanıyor...")),
                          m_sdm.Translate(QStringLiteral("&Vazgeç")),
                          this);
    // Prepare reports the rows read so far through step. goOn's answer decides whether reading
    // continues, which lets Cancel stop the preparation.
    const auto step = [&progress](int rowsRead) { return progress.goOn(rowsRead); };
    QueryReportSession::Outcome outcome = m_session.Prepare(Request(), step);
    progress.finish();
    // A failed or stopped preparation shows nothing more.
    if (!outcome.ok)
        return;
    deliver(outcome);
}

void TFFilitre::deliver(QueryReportSession::Outcome &outcome)
{
    const QueryReportFile &file = m_session.File();
    // The report's title heads every output, or its file name when the file has no title.
    const QString title = file.title.isEmpty() ? file.fileName : file.title;
    MemoryDataSet &data = *outcome.data;
    const int kind = OutputKind();
    switch (kind) {
    case 2: {
        ExcelOutput excel(m_sdm);
        // The hook replaces ExcelOutput's own opener only when one was given.
        if (openExportedFile)
            excel.openFile = openExportedFile;
        QList<ExcelExport::Column> columns;
        // Every field is exported in data-set order, keeping its name and kind.
        for (int i = 0; i < data.fieldCount(); ++i)
            columns.append({i, data.fieldName(i), data.fieldKind(i)});
        excel.ExportToExcel(data, columns, title);
        return;
    }
    case 4:
        if (showChart)
            showChart(data, title);
        return;
    case 5: {
        // A cancelled dialog gives an empty path, so nothing is written and no error is shown.
        const QString path
            = QFileDialog::getSaveFileName(this, title, QString(), QStringLiteral("XML (*.xml)"));
        QString error;
        if (!path.isEmpty() && !TextOutput::SaveXmlFile(path, data, &error))
            m_sdm.ShowError(error);
        return;
    }
    case 6:
    case 7: {
        Report::RunnerServices services = Report::RunnerServicesFor(m_sdm, &m_session.Context());
        ReportWindows::InstallWindows(services, this);
        services.filterFormOpen = true;
        Report::ReportRunner runner(services);
        const QString layout = Report::ReportLayoutFileName(file.fileName);
        const Report::RunResult result
            = kind == 6 ? runner.RunFr2Report(layout, &data) : runner.RunFr3Report(layout, &data);
        // A failure that carries no message shows nothing.
        if (result.outcome == Report::RunResult::Outcome::Failed && !result.message.isEmpty())
            m_sdm.ShowError(result.message);
        return;
    }
    case 1: {
        Report::RunnerServices services = Report::RunnerServicesFor(m_sdm, &m_session.Context());
        ReportWindows::InstallWindows(services, this);
        Report::TemplateReportRequest request;
        request.templateName = file.fileName;
        request.data = &data;
        // The template receives the description of the conditions built by Prepare, the company
        // name when a provider is set, and the current user.
        request.values.conditions = outcome.build.description;
        request.values.companyName = services.companyName ? services.companyName() : QString();
        request.values.userName = m_sdm.currentUser;
        request.prepare = services.prepare;
        request.ui = &m_sdm.ui;
        request.preview = services.preview;
        // outcome and title are captured by reference, so this lambda is usable only while
        // PreviewTemplateAsReport runs inside this call.
        request.textPreview = [this, &outcome, &title](const QString &) {
            QString renderError;
            showText(title, m_session.RenderLines(outcome, &renderError));
        };
        const Report::TemplateReportResult result
            = Report::PreviewTemplateAsReport(m_sdm.station, request);
        if (!result.ok && !result.error.isEmpty())
            m_sdm.ShowError(result.error);
        return;
    }
    default:
        break;
    }
    // Only kinds 0 and 3 reach here. Form letters are used only for kind 0; every other case falls
    // through to plain lines.
    if (file.formLetter && kind == 0) {
        QString error;
        const QList<QStringList> letters = m_session.RenderLetters(outcome, &error);
        if (!error.isEmpty()) {
            m_sdm.ShowError(error);
            return;
        }
        printLetters(letters, title);
        return;
    }
    QString error;
    const QStringList lines = m_session.RenderLines(outcome, &error);
    if (!error.isEmpty()) {
        m_sdm.ShowError(error);
        return;
    }
    if (kind == 3) {
        const QString path = QFileDialog::getSaveFileName(
            this, title, QString(), QStringLiteral("Text (*.txt);;* (*)"));
        if (path.isEmpty())
            return;
        QFile f(path);
        // Append mode adds to an existing file. Each line ends with CRLF, the last one included,
        // e.g. lines "a" and "b" give "a\r\nb\r\n".
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)
            || f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0)
            m_sdm.ShowError(f.errorString());
        return;
    }
    // Kind 0 of an ordinary report ends in the text window.
    if (showText)
        showText(title, lines);
}

void TFFilitre::printLetters(const QList<QStringList> &letters, const QString &title)
{
    if (letters.isEmpty()) {
        m_sdm.ShowWarning(QStringLiteral("Yazdırılacak Kayıt Yok ! "));
        return;
    }
    // The printing objects are created once, on first use, and reused for later runs. The runner
    // lives on in a member, so the destructor can wait for it.
    if (!m_output) {
        // A system printer service is made only when none was supplied, and m_ownService owns it.
        if (!printerService) {
            m_ownService = std::make_unique<SystemPrinterService>();
            printerService = m_ownService.get();
        }
        m_runner = std::make_unique<PrintJobRunner>(*printerService);
        m_windows = std::make_unique<QtOutputWindows>(m_sdm, *printerService, this);
        m_output
            = std::make_unique<TextOutput>(m_sdm, m_session.Context(), *m_runner, m_windows.get());
    }
    // The button waits for the last letter; a letter is counted only when the printer took it.
    BtnRaporla->setEnabled(false);
    // -1 marks that no result has come back yet. The callback sets the real count.
    lettersPrinted = -1;
    FormLetterPrint::Print(
        *m_output,
        m_session.File().fileName,
        letters,
        FormLetterPrint::TemplatePrinter(m_sdm),
        [this, count = letters.size(), title](int printed, const PrintResult &last) {
            BtnRaporla->setEnabled(true);
            lettersPrinted = printed;
            if (last.delivered())
                m_sdm.ui.setStatus(0, title + QStringLiteral(" : %1 / %2").arg(printed).arg(count));
            // An optional hook told after each print run.
            if (lettersDone)
                lettersDone();
        });
}

void TFFilitre::BtnMenuyeEkleClick()
{
    if (m_loaded)
        m_session.Service().AddToMenu(m_session.File());
}

void TFFilitre::BtnDizaynClick()
{
    if (!m_loaded)
        return;
    // Opens the layout designer on the same layout file that kinds 6 and 7 run.
    ReportWindows::OpenDesigner(
        m_sdm, Report::ReportLayoutFileName(m_session.File().fileName), this);
}

void TFFilitre::BtnYetkilerClick()
{
    // Who may run this report: the rights editor on the report's file name.
    if (!m_loaded || !m_sdm.AskSystemPassword())
        return;
    // Only a FormOpener can show the rights editor; with any other form service nothing opens.
    if (auto *opener = dynamic_cast<FormOpener *>(m_sdm.forms))
        opener->ShowFormModal(QStringLiteral("TFYetkiT"), 0, m_session.File().fileName, this);
}

void TFFilitre::saveDesign()
{
    // When saving fails, the window keeps the old report and the edited text.
    if (!m_session.Service().SaveReport(m_session.File(), MemoTasarim->toPlainText()))
        return;
    // The saved file is the report from now on.
    const QString path = m_session.File().path;
    // The field lists are cleared before reloading, because fillFromFile appends to them.
    for (QComboBox *c : TableCB)
        c->clear();
    CBSirala->clear();
    CBGrupla->clear();
    // Reloading rebuilds the widgets from the saved file. A failed load leaves the field lists
    // empty and m_loaded false.
    m_loaded = m_session.Load(path);
    if (m_loaded)
        fillFromFile();
}

bool TFFilitre::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the extra condition opens the report's design in the workbench.
    if (watched == EEkKosul && event->type() == QEvent::MouseButtonDblClick && m_loaded) {
        if (m_sdm.AskNamedPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
            QueryReportWindows::OpenReportDesign(
                m_sdm, this, QString(), QString(), m_session.File().fileName);
        // The double click is consumed even when the password is refused.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Up and Down in a value box step its value instead of moving focus, with Up meaning
            // previous.
            for (int i = 0; i < rows; ++i) {
                if (watched == EDeger[i] || watched == EDegers[i]) {
                    browse(i, watched == EDegers[i], key == Qt::Key_Up);
                    return true;
                }
            }
        }
    }
    // Every other event goes on to the base class.
    return QDialog::eventFilter(watched, event);
}

void TFFilitre::browse(int row, bool second, bool previous)
{
    QLineEdit *edit = second ? EDegers[row] : EDeger[row];
    QLabel *name = second ? EDegersadi[row] : EDegeradi[row];
    const QString field = TableCB[row]->currentText();
    // Nothing happens for a row without a field, or for a locked row whose box is disabled.
    if (field.isEmpty() || !edit->isEnabled())
        return;
    const QueryField *f = m_session.File().Field(field);
    // For a date field, an empty box asks StepDate for step 0 instead of ±1, and the program date
    // is passed along as the third argument.
    if (f && f->kind == QueryField::Kind::Date) {
        const QDate d = QueryReportSession::StepDate(
            edit->text(),
            edit->text().trimmed().isEmpty() ? 0 : (previous ? -1 : 1),
            m_sdm.ProgramDate());
        edit->setText(m_sdm.regional.formatDate(d));
        // The label below shows the date with its Turkish day name, whatever the program language
        // is.
        name->setText(m_sdm.regional.formatDate(d) + u' '
                      + QLocale(QLocale::Turkish).dayName(d.dayOfWeek()));
        return;
    }
    QString value, label;
    // Other fields take the previous or next value from the session. When none is found, the box
    // and label keep their text.
    if (m_session.BrowseValue(field, edit->text(), previous, &value, &label)) {
        edit->setText(value);
        name->setText(label);
    }
}
