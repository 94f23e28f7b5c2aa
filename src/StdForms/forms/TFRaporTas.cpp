#include "TFRaporTas.h"

#include "ExcelOutput.h"
#include "MemoryDataSet.h"
#include "QueryReportFile.h"
#include "QueryReportWindows.h"
#include "TFAlanSec.h"
#include "TFSDM.h"
#include "TemplateRenderer.h"
#include "TemplateReport.h"
#include "TextOutput.h"
#include "TouchTargets.h"
#include "WorkProgress.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

TFRaporTas::TFRaporTas(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_service(sdm)
{
    setObjectName(QStringLiteral("FRaporTas"));
    setWindowTitle(sdm.Translate(QStringLiteral("Rapor Tasarim ")));
    // build() must come first because fillTables() fills CBTablo and updateTableButtons() enables
    // buttons that build() creates.
    build();
    fillTables();
    // Replaceable hooks. BtnRaporGosterClick calls showReport with the scratch report name, and
    // both field-choice handlers call chooseFields to show the TFAlanSec dialog. A replacement
    // that returns false for chooseFields cancels the SQL change.
    showReport
        = [this](const QString &name) { QueryReportWindows::RunQueryReport(m_sdm, name, this); };
    chooseFields = [](TFAlanSec &dialog) { return dialog.exec() == QDialog::Accepted; };
    resize(1280, 800);
}

TFRaporTas::~TFRaporTas() = default;

void TFRaporTas::build()
{
    TFSDM &sdm = m_sdm;
    // Every button goes through this helper, so each gets a translated caption, an object name and
    // touch-target sizing. The lambda captures sdm by reference and is only used while build()
    // runs.
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(sdm.Translate(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        MakeTouchTargets({b});
        return b;
    };
    BtnRaporSec = button("BtnRaporSec", QStringLiteral("F1 Raporu Seç"));
    BtnSqlCalistir = button("BtnSqlCalistir", QStringLiteral("F2 SQL Çalıştır"));
    BtnSablon = button("BtnSablon", QStringLiteral("F3 Şablonu Oluştur"));
    BtnRaporGoster = button("BtnRaporGoster", QStringLiteral("F4 Raporu Göster"));
    BtnTasarimKaydetF5 = button("BtnTasarimKaydetF5", QStringLiteral("F5 Tasarımı Kaydet"));
    // F1 to F5 trigger the five main buttons by shortcut, matching the numbers in their captions.
    BtnRaporSec->setShortcut(Qt::Key_F1);
    BtnSqlCalistir->setShortcut(Qt::Key_F2);
    BtnSablon->setShortcut(Qt::Key_F3);
    BtnRaporGoster->setShortcut(Qt::Key_F4);
    BtnTasarimKaydetF5->setShortcut(Qt::Key_F5);
    BtnYeniRapor = button("BtnYeniRapor", QStringLiteral("Yeni Rapora Basla"));
    BtnKapat = button("BtnKapat", QStringLiteral("Kapat"));

    CBTablo = new QComboBox(this);
    CBTablo->setObjectName(QStringLiteral("CBTablo"));
    // The user may type a table name, but NoInsert keeps typed text out of the list.
    // updateTableButtons can then tell a typed name from a listed one.
    CBTablo->setEditable(true);
    CBTablo->setInsertPolicy(QComboBox::NoInsert);
    BtnAlanSec = button("BtnAlanSec", QStringLiteral("Alanları Seç"));
    BtnSqlOlustur = button("BtnSqlOlustur", QStringLiteral("SQL Olustur"));
    BtnTabloYapisi = button("BtnTabloYapisi", QStringLiteral("Tablo Yapısı "));
    // The visual query builder is not part of this program; the field choice builds the SQL.
    BtnSqlSihirbazi = button("BtnSqlSihirbazi", QStringLiteral("SQL Sihirbazı"));
    // It stays disabled for good. No handler is connected to it below.
    BtnSqlSihirbazi->setEnabled(false);

    EBaslik = new QLineEdit(this);
    EBaslik->setObjectName(QStringLiteral("EBaslik"));
    EBaslik->setPlaceholderText(sdm.Translate(QStringLiteral("Rapor Adı/Başlığı")));
    BtnTasarimiKaydet = button("BtnTasarimiKaydet", QStringLiteral("Tasarımı Kaydet"));
    BtnTasarimiAc = button("BtnTasarimiAc", QStringLiteral("Tasarımı Aç"));
    BtnListeDegistir = button("BtnListeDegistir", QStringLiteral("Liste Değişiklik Yapılabilir"));
    BtnListeDegistir->setCheckable(true);
    BtnDuzen = button("BtnDuzen", QStringLiteral("Düzen"));
    BtnDisaAktar = button("BtnDisaAktar", QStringLiteral("Dışa Aktar"));
    MakeTouchTargets({CBTablo, EBaslik});

    auto *edit = new QMenu(BtnDuzen);
    edit->setObjectName(QStringLiteral("MnDuzen"));
    const auto entry = [&](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(sdm.Translate(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(entry(edit, "MnBirlestir", QStringLiteral("Seçili Satirlari Birlestir")),
            &QAction::triggered,
            this,
            &TFRaporTas::JoinSelectedLines);
    connect(entry(edit, "MnBuyukHarf", QStringLiteral("Seçili Satirlari Büyük Harfe Çevir")),
            &QAction::triggered,
            this,
            &TFRaporTas::UpperCaseSelection);
    // The chosen font is stored per station under "Printer", in the same two keys that build()
    // reads below. The next opening of the dialog starts with it.
    connect(
        entry(edit, "MnFont", QStringLiteral("Font Degistir")), &QAction::triggered, this, [this] {
            bool ok = false;
            const QFont font = QFontDialog::getFont(&ok, MemoSQL->font(), this);
            if (!ok)
                return;
            MemoSQL->setFont(font);
            m_sdm.WriteStationSetting(
                QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Adı"), font.family());
            m_sdm.WriteStationSetting(QStringLiteral("Printer"),
                                      QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                                      QString::number(font.pointSize()));
        });
    BtnDuzen->setMenu(edit);

    auto *exports = new QMenu(BtnDisaAktar);
    exports->setObjectName(QStringLiteral("MnDisaAktar"));
    connect(entry(exports, "MnExcel", QStringLiteral("Excel")), &QAction::triggered, this, [this] {
        ExportExcel(false);
    });
    connect(entry(exports, "MnVelmoraExcel", QStringLiteral("Velmora Excel")),
            &QAction::triggered,
            this,
            [this] { ExportExcel(true); });
    connect(entry(exports, "MnXml", QStringLiteral("XML Olarak Kaydet")),
            &QAction::triggered,
            this,
            &TFRaporTas::SaveXml);
    // HTML and text exports come with the generic form's list exports.
    entry(exports, "MnHtml", QStringLiteral("HTML"))->setEnabled(false);
    entry(exports, "MnText", QStringLiteral("Text"))->setEnabled(false);
    BtnDisaAktar->setMenu(exports);

    MemoSQL = new QPlainTextEdit(this);
    MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
    MemoSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The editor font comes from the station settings and defaults to Courier 9. The size has a
    // floor of 6: a stored "4" gives 6, and an unreadable value gives toInt() 0, which also
    // becomes 6.
    QFont font(sdm.ReadStationSetting(QStringLiteral("Printer"),
                                      QStringLiteral("Ekran Çıktı Font Adı"),
                                      QStringLiteral("Courier")));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(std::max(6,
                               sdm.ReadStationSetting(QStringLiteral("Printer"),
                                                      QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                                                      QStringLiteral("9"))
                                   .toInt()));
    MemoSQL->setFont(font);

    m_model = new QStandardItemModel(this);
    GridSonuc = new QTableView(this);
    GridSonuc->setObjectName(QStringLiteral("GridSonuc"));
    GridSonuc->setModel(m_model);
    // The grid starts read-only. Only BtnListeDegistirClick turns editing on.
    GridSonuc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSonuc->verticalHeader()->setDefaultSectionSize(36);
    LblDurum = new QLabel(this);
    LblDurum->setObjectName(QStringLiteral("LblDurum"));

    auto *keys = new QHBoxLayout;
    for (QPushButton *b : {BtnRaporSec,
                           BtnSqlCalistir,
                           BtnSablon,
                           BtnRaporGoster,
                           BtnTasarimKaydetF5,
                           BtnYeniRapor,
                           BtnKapat})
        keys->addWidget(b);
    auto *tables = new QHBoxLayout;
    tables->addWidget(new QLabel(sdm.Translate(QStringLiteral("Tablo")), this));
    tables->addWidget(CBTablo, 1);
    for (QPushButton *b : {BtnAlanSec, BtnSqlOlustur, BtnTabloYapisi, BtnSqlSihirbazi})
        tables->addWidget(b);
    auto *design = new QHBoxLayout;
    design->addWidget(new QLabel(sdm.Translate(QStringLiteral("Başlık")), this));
    design->addWidget(EBaslik, 1);
    for (QPushButton *b :
         {BtnTasarimiKaydet, BtnTasarimiAc, BtnListeDegistir, BtnDuzen, BtnDisaAktar})
        design->addWidget(b);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(MemoSQL);
    split->addWidget(GridSonuc);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(keys);
    v->addLayout(tables);
    v->addLayout(design);
    v->addWidget(split, 1);
    v->addWidget(LblDurum);

    connect(BtnRaporSec, &QPushButton::clicked, this, &TFRaporTas::BtnRaporSecClick);
    connect(BtnSqlCalistir, &QPushButton::clicked, this, &TFRaporTas::BtnSqlCalistirClick);
    connect(BtnSablon, &QPushButton::clicked, this, &TFRaporTas::BtnSablonClick);
    connect(BtnRaporGoster, &QPushButton::clicked, this, &TFRaporTas::BtnRaporGosterClick);
    connect(BtnTasarimKaydetF5, &QPushButton::clicked, this, &TFRaporTas::BtnTasarimKaydetF5Click);
    connect(BtnTasarimiKaydet, &QPushButton::clicked, this, &TFRaporTas::BtnTasarimiKaydetClick);
    connect(BtnTasarimiAc, &QPushButton::clicked, this, &TFRaporTas::BtnTasarimiAcClick);
    connect(BtnAlanSec, &QPushButton::clicked, this, &TFRaporTas::BtnAlanSecClick);
    connect(BtnSqlOlustur, &QPushButton::clicked, this, &TFRaporTas::BtnSqlOlusturClick);
    connect(BtnTabloYapisi, &QPushButton::clicked, this, &TFRaporTas::BtnTabloYapisiClick);
    // This is connected to toggled, not clicked, so the handler gets the new checked state. The
    // QSignalBlocker inside it stops the handler's own setChecked(false) from calling it again.
    connect(BtnListeDegistir, &QPushButton::toggled, this, &TFRaporTas::BtnListeDegistirClick);
    connect(BtnYeniRapor, &QPushButton::clicked, this, &TFRaporTas::BtnYeniRaporClick);
    connect(BtnKapat, &QPushButton::clicked, this, &TFRaporTas::BtnKapatClick);
    // The buttons are re-enabled on every keystroke in the editable combo, not only when an item
    // is picked.
    connect(CBTablo, &QComboBox::currentTextChanged, this, &TFRaporTas::updateTableButtons);
}

void TFRaporTas::fillTables()
{
    CBTablo->clear();
    // The blank item at index 0 lets the combo show no table. That is why updateTableButtons
    // requires an index above 0 and SetTable falls back to 0.
    CBTablo->addItem(QString());
    CBTablo->addItems(m_service.Tables());
    updateTableButtons();
}

void TFRaporTas::updateTableButtons()
{
    // Only a table the database lists is offered to the field choice and the structure.
    const QString table = CBTablo->currentText().trimmed();
    // MatchFixedString matches without case. Typing "musteri" finds a listed "MUSTERI" at, say,
    // index 3, and the buttons are enabled. A blank text, or a name not in the list (-1), leaves
    // them disabled.
    const bool listed = !table.isEmpty() && CBTablo->findText(table, Qt::MatchFixedString) > 0;
    for (QPushButton *b : {BtnAlanSec, BtnSqlOlustur, BtnTabloYapisi})
        b->setEnabled(listed);
}

void TFRaporTas::SetSql(const QString &sql)
{
    // Line 1 holds the whole statement.
    MemoSQL->setPlainText(ReportWorkbench::WithSqlLine(MemoSQL->toPlainText(),
                                                       ReportWorkbench::JoinLines(sql).trimmed()));
}

void TFRaporTas::SetTable(const QString &table)
{
    // An unknown name (-1) or the blank entry (0) both select index 0, the empty table.
    const int index = CBTablo->findText(table.trimmed(), Qt::MatchFixedString);
    CBTablo->setCurrentIndex(index > 0 ? index : 0);
}

// A bare file name is resolved through QueryReportFiles::Resolve, with the database kind passed as
// the server flag. Any other path must canonicalise to somewhere under the Rpr folder.
bool TFRaporTas::LoadReport(const QString &nameOrPath)
{
    QString path = nameOrPath;
    if (Report::IsPlainFileName(nameOrPath)) {
        path = QueryReportFiles::Resolve(
            m_sdm.station, nameOrPath, m_sdm.DB.kind() == SqlDialect::Kind::Server);
    } else {
        // Paths come only from the program; they stay in Rpr/.
        const QString rpr = QDir(m_sdm.station.path(QStringLiteral("Rpr"))).canonicalPath();
        // canonicalFilePath() is empty for a file that does not exist, so such a path fails the
        // prefix test below. The added '/' stops a sibling folder from passing: with rpr "/x/Rpr",
        // the file "/x/RprOld/a.rpr" is rejected.
        const QString canonical = QFileInfo(nameOrPath).canonicalFilePath();
        if (rpr.isEmpty() || !canonical.startsWith(rpr + u'/'))
            path.clear();
    }
    QueryReportFile file;
    QString error;
    // When the path was refused or Load gave no message, the user sees the name plus a not-found
    // text. Otherwise Load's own error is shown.
    if (path.isEmpty() || !QueryReportFiles::Load(path, &file, &error)) {
        m_sdm.ShowError(error.isEmpty() ? nameOrPath + QStringLiteral(" Rapor Dosyasi Bulunamadi")
                                        : error);
        return false;
    }
    // CRLF line ends are reduced to LF before display. Loading switches the editor to Lucida
    // Console but keeps the current point size.
    MemoSQL->setPlainText(file.Text().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QFont font(QStringLiteral("Lucida Console"), MemoSQL->font().pointSize());
    font.setStyleHint(QFont::TypeWriter);
    MemoSQL->setFont(font);
    EBaslik->setText(file.title);
    // The loaded file name is remembered as the default name that BtnTasarimKaydetF5Click offers.
    setProperty("reportFile", file.fileName);
    return true;
}

void TFRaporTas::BtnRaporSecClick()
{
    const QDir folder(m_sdm.station.path(QStringLiteral("Rpr")));
    // entryList returns bare names sorted without case. A picked name is handed to LoadReport as a
    // plain name.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    const int chosen
        = m_sdm.ui.pickFromList(m_sdm.Translate(QStringLiteral("Rapor Dosyaları")), files, 0);
    // pickFromList's result is range-checked, so a cancel (assumed negative) or any out-of-range
    // index loads nothing.
    if (chosen >= 0 && chosen < files.size())
        LoadReport(files.at(chosen));
}

// The bool result lets the chained steps in BtnSqlOlusturClick and BtnTasarimiAcClick stop when
// the run fails. An empty SQL line returns false without touching the database.
bool TFRaporTas::BtnSqlCalistirClick()
{
    const QString sql = ReportWorkbench::SqlLine(MemoSQL->toPlainText());
    if (sql.isEmpty())
        return false;
    WorkProgress progress(m_sdm.Translate(QStringLiteral("Rapor hazırlanıyor...")),
                          m_sdm.Translate(QStringLiteral("&Vazgeç")),
                          this);
    // Each progress step reports the rows read so far. Whatever goOn() returns is handed back to
    // the service, which lets the user's Vazgeç answer reach the running query.
    const auto step = [&progress](int rowsRead) { return progress.goOn(rowsRead); };
    ReportWorkbenchService::RunOutcome outcome = m_service.Run(sql, step);
    progress.finish();
    // The grid changes only when the run succeeded and produced a query. A failed run leaves the
    // previous result and m_rows as they were.
    if (!outcome.ok || !outcome.query)
        return false;
    showResult(*outcome.result.data);
    return true;
}

// The whole model is rebuilt from the data set: headers from the field names, and one row of
// EditRole values per record. m_rows ends up holding the record count, so it is 0 or more after
// any successful run.
void TFRaporTas::showResult(MemoryDataSet &data)
{
    m_model->clear();
    m_kinds.clear();
    QStringList headers;
    for (int i = 0; i < data.fieldCount(); ++i)
        headers.append(data.fieldName(i));
    // The file database reports table columns by their declared type: the catalog says more.
    m_kinds = ReportWorkbench::ResultKinds(data,
                                           m_service.Fields(ReportWorkbench::FromTable(
                                               ReportWorkbench::SqlLine(MemoSQL->toPlainText()))));
    m_model->setColumnCount(int(headers.size()));
    m_model->setHorizontalHeaderLabels(headers);
    m_rows = 0;
    for (data.first(); !data.atEnd(); data.next()) {
        QList<QStandardItem *> row;
        for (int i = 0; i < data.fieldCount(); ++i) {
            auto *item = new QStandardItem;
            item->setData(data.value(i), Qt::EditRole);
            row.append(item);
        }
        m_model->appendRow(row);
        ++m_rows;
    }
    GridSonuc->resizeColumnsToContents();
    // Auto-sized widths are capped at 240 pixels, so a 500-pixel column becomes 240 and a 90-pixel
    // column stays 90.
    for (int i = 0; i < m_model->columnCount(); ++i)
        GridSonuc->setColumnWidth(i, std::min(GridSonuc->columnWidth(i), 240));
    LblDurum->setText(QStringLiteral(" Listelenen  : ") + QString::number(m_rows));
    // A default title is derived from the SQL only when the title box is blank. A title the user
    // typed is kept.
    if (EBaslik->text().trimmed().isEmpty())
        EBaslik->setText(
            ReportWorkbench::DefaultTitle(ReportWorkbench::SqlLine(MemoSQL->toPlainText())));
}

int TFRaporTas::ResultRows() const
{
    return m_rows;
}

// Columns come out in the order the user arranged them by dragging headers (visual order), with
// each mapped back to its model column. Width and hidden state are read from the grid.
QList<ReportWorkbench::GridColumn> TFRaporTas::GridColumns() const
{
    QList<ReportWorkbench::GridColumn> out;
    const QHeaderView *header = GridSonuc->horizontalHeader();
    // In the order the user arranged them.
    for (int visual = 0; visual < m_model->columnCount(); ++visual) {
        const int i = header->logicalIndex(visual);
        ReportWorkbench::GridColumn c;
        c.name = m_model->headerData(i, Qt::Horizontal).toString();
        c.caption = c.name;
        // When m_kinds is shorter than the model, the kind falls back to Text instead of indexing
        // past the end.
        c.kind = i < m_kinds.size() ? m_kinds.at(i) : ColumnKind::Text;
        c.pixels = GridSonuc->columnWidth(i);
        c.visible = !GridSonuc->isColumnHidden(i);
        out.append(c);
    }
    return out;
}

// Copies the grid's current values into a new data set that the caller owns. If grid editing was
// allowed, the copy includes the user's edits. Fields are in model (logical) order, not visual
// order.
std::unique_ptr<MemoryDataSet> TFRaporTas::GridData() const
{
    auto data = std::make_unique<MemoryDataSet>();
    for (int i = 0; i < m_model->columnCount(); ++i)
        data->addField(m_model->headerData(i, Qt::Horizontal).toString(),
                       i < m_kinds.size() ? m_kinds.at(i) : ColumnKind::Text);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QVariantList row;
        for (int i = 0; i < m_model->columnCount(); ++i)
            row.append(m_model->item(r, i)->data(Qt::EditRole));
        data->appendRow(row);
    }
    return data;
}

// Restores a saved column layout. Each saved column is found by header name without case and moved
// to the next visual position. With saved [B, A] over model columns A, B, B moves to position 0
// and A to 1.
void TFRaporTas::applyColumns(const QList<ReportWorkbench::GridColumn> &columns)
{
    QHeaderView *header = GridSonuc->horizontalHeader();
    int to = 0;
    for (const ReportWorkbench::GridColumn &c : columns) {
        int logical = -1;
        for (int i = 0; i < m_model->columnCount(); ++i) {
            if (m_model->headerData(i, Qt::Horizontal)
                    .toString()
                    .compare(c.name, Qt::CaseInsensitive)
                == 0)
                logical = i;
        }
        // A saved name with no matching column is skipped and uses up no position, so later
        // columns move up.
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), to++);
        GridSonuc->setColumnHidden(logical, !c.visible);
        // A saved width is applied only to visible columns and only when it is positive. Otherwise
        // the auto-sized width stays.
        if (c.visible && c.pixels > 0)
            GridSonuc->setColumnWidth(logical, c.pixels);
    }
}

// Appends template lines built from the grid's visible layout under the existing editor text. It
// returns false when no SQL has been run or the user declines.
bool TFRaporTas::BtnSablonClick()
{
    if (m_rows < 0) {
        m_sdm.ShowWarning(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız."));
        return false;
    }
    // Four or more lines suggest an earlier template is still in the editor, so the user must
    // confirm before another is appended below it.
    if (MemoSQL->blockCount() >= 4
        && !m_sdm.AskYesNo(QStringLiteral("Önceki Tasarım Silinmemiş ; Emin misiniz ?  ")))
        return false;
    QStringList lines = TemplateRenderer::splitLines(MemoSQL->toPlainText());
    lines.append(ReportWorkbench::TemplateLines(GridColumns()));
    MemoSQL->setPlainText(lines.join(u'\n'));
    return true;
}

void TFRaporTas::BtnRaporGosterClick()
{
    if (ReportWorkbench::SqlLine(MemoSQL->toPlainText()).isEmpty())
        return;
    // The editor text is saved as the scratch report first. An empty return means the save failed
    // and nothing is shown.
    if (m_service.SaveScratch(MemoSQL->toPlainText()).isEmpty())
        return;
    if (showReport)
        showReport(m_service.ScratchName());
}

void TFRaporTas::BtnTasarimKaydetF5Click()
{
    // The name offered is the last loaded or saved file name. It is empty after a new report.
    QString name = property("reportFile").toString();
    if (!m_sdm.ui.inputText(
            QStringLiteral("Velmora"), m_sdm.Translate(QStringLiteral("Rapor Adı")), &name))
        return;
    // Only a successful save (non-empty name) becomes the new default name.
    const QString saved = m_service.SaveAs(name, MemoSQL->toPlainText());
    if (!saved.isEmpty())
        setProperty("reportFile", saved);
}

void TFRaporTas::BtnTasarimiKaydetClick()
{
    // A design stores the title, only the SQL line, and the current column layout, not the
    // template lines.
    m_service.SaveDesign(
        EBaslik->text(), ReportWorkbench::SqlLine(MemoSQL->toPlainText()), GridColumns());
}

// Opening a design replaces the SQL line and title, then reruns the SQL. The saved layout is
// applied only after a successful run, because applyColumns needs the result's headers.
void TFRaporTas::BtnTasarimiAcClick()
{
    const QStringList designs = m_service.SavedDesigns();
    const int chosen
        = m_sdm.ui.pickFromList(m_sdm.Translate(QStringLiteral("Tasarımı Aç")), designs, 0);
    if (chosen < 0 || chosen >= designs.size())
        return;
    QString sql;
    QList<ReportWorkbench::GridColumn> columns;
    if (!m_service.OpenDesign(designs.at(chosen), &sql, &columns))
        return;
    SetSql(sql);
    EBaslik->setText(designs.at(chosen));
    if (BtnSqlCalistirClick())
        applyColumns(columns);
}

void TFRaporTas::BtnAlanSecClick()
{
    TFAlanSec dialog(m_sdm, CBTablo->currentText(), this);
    if (dialog.FieldCount() == 0 || !chooseFields || !chooseFields(dialog))
        return;
    SetSql(dialog.SelectLine());
}

void TFRaporTas::BtnSqlOlusturClick()
{
    // The clicked signal cannot fire on a disabled button, so this guard covers direct calls made
    // while the typed table is not a listed one.
    if (!BtnSqlOlustur->isEnabled())
        return;
    if (!MemoSQL->toPlainText().trimmed().isEmpty()
        && !m_sdm.AskYesNo(QStringLiteral("SQL Yeniden Oluşturulacaktır ; Emin misiniz ?")))
        return;
    // Unlike BtnAlanSecClick, this replaces the whole editor text, so any template lines are
    // dropped. The result, row count and title are reset as well.
    TFAlanSec dialog(m_sdm, CBTablo->currentText(), this);
    if (dialog.FieldCount() == 0 || !chooseFields || !chooseFields(dialog))
        return;
    MemoSQL->setPlainText(dialog.SelectLine());
    m_model->clear();
    m_rows = -1;
    EBaslik->clear();
    // A guided chain: run, then build the template, then show a sample. Each step asks first and
    // stops on "No" or on failure. The editor now holds a single line, so BtnSablonClick does not
    // ask its four-line question.
    if (!m_sdm.AskYesNo(QStringLiteral("SQL Oluşturuldu, Çalıştırılacaktır ; Devam Edilsin mi ?"))
        || !BtnSqlCalistirClick())
        return;
    if (!m_sdm.AskYesNo(
            QStringLiteral("SQL Çalıştırıldı, Rapor Şablonu Oluşturulacaktır ; Devam Edilsin mi ?"))
        || !BtnSablonClick())
        return;
    if (!m_sdm.AskYesNo(
            QStringLiteral("Rapor Tasarımı Tamamlandı , Rapor Örneğini Görmek İster misiniz ?")))
        return;
    BtnRaporGosterClick();
    m_sdm.ShowInfo(
        QStringLiteral("Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız"));
}

void TFRaporTas::BtnTabloYapisiClick()
{
    // No fields (for example an unknown table) means nothing is written. Otherwise the structure
    // lines are appended below the existing text after a confirmation.
    const QList<ColumnInfo> fields = m_service.Fields(CBTablo->currentText());
    if (fields.isEmpty())
        return;
    if (!m_sdm.AskYesNo(CBTablo->currentText().trimmed().toUpper()
                        + QStringLiteral(" Tablo Yapısı Editöre Yazılacaktır ; Emin misiniz ?")))
        return;
    QStringList lines = TemplateRenderer::splitLines(MemoSQL->toPlainText());
    lines.append(ReportWorkbench::TableStructure(fields));
    MemoSQL->setPlainText(lines.join(u'\n'));
}

void TFRaporTas::BtnListeDegistirClick(bool on)
{
    // The service can refuse grid editing. The button is then unchecked with its signals blocked,
    // so this slot is not entered again.
    if (on && !m_service.AllowGridEditing()) {
        const QSignalBlocker block(BtnListeDegistir);
        BtnListeDegistir->setChecked(false);
        on = false;
    }
    // The grid holds a copy of the result: edits change what is exported, never the database.
    GridSonuc->setEditTriggers(on ? QAbstractItemView::DoubleClicked
                                        | QAbstractItemView::SelectedClicked
                                        | QAbstractItemView::EditKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

void TFRaporTas::BtnYeniRaporClick()
{
    if (!m_sdm.AskYesNo(
            QStringLiteral("Değişiklikleri Kaydetmediyseniz Kaybolacaktır  ; Emin misiniz ?")))
        return;
    MemoSQL->clear();
    m_model->clear();
    m_kinds.clear();
    // Resetting m_rows to -1 makes the template and export steps refuse until SQL is run again.
    // Clearing reportFile makes the next F5 save ask with an empty name.
    m_rows = -1;
    EBaslik->clear();
    LblDurum->clear();
    setProperty("reportFile", QVariant());
}

void TFRaporTas::BtnKapatClick()
{
    reject();
}

// The Kapat button and the Escape key both reach this override, so every close of this kind asks
// for confirmation first.
void TFRaporTas::reject()
{
    if (!m_sdm.AskYesNo(QStringLiteral(
            "Kapatılınca Kaydetmediğiniz Değişiklikler Kaybolacaktır  ; Emin misiniz ?")))
        return;
    QDialog::reject();
}

void TFRaporTas::JoinSelectedLines()
{
    QTextCursor cursor = MemoSQL->textCursor();
    if (!cursor.hasSelection())
        return;
    // The selection is replaced by the same text joined into one line, as SetSql does for the
    // statement.
    cursor.insertText(ReportWorkbench::JoinLines(cursor.selectedText()));
}

void TFRaporTas::UpperCaseSelection()
{
    QTextCursor cursor = MemoSQL->textCursor();
    if (!cursor.hasSelection())
        return;
    // Plain upper case: SQL words must stay SQL words ("inner" is not "İNNER").
    QString text = cursor.selectedText();
    // selectedText() marks line breaks with U+2029. Turning them into '\n' means insertText()
    // recreates them as real lines.
    text.replace(QChar(QChar::ParagraphSeparator), u'\n');
    cursor.insertText(text.toUpper());
}

void TFRaporTas::ExportExcel(bool detail)
{
    if (m_rows < 0) {
        m_sdm.ShowWarning(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız."));
        return;
    }
    std::unique_ptr<MemoryDataSet> data = GridData();
    ExcelOutput excel(m_sdm);
    // The openExportedFile hook, when set, replaces how ExcelOutput opens the finished file.
    if (openExportedFile)
        excel.openFile = openExportedFile;
    const QString title
        = EBaslik->text().trimmed().isEmpty() ? QStringLiteral("Rapor") : EBaslik->text().trimmed();
    // The detail export writes the whole data set. The plain export below writes only the visible
    // columns, in the user's visual order.
    if (detail) {
        excel.ExportDetailToExcel(*data, title);
        return;
    }
    QList<ExcelExport::Column> columns;
    for (const ReportWorkbench::GridColumn &c : GridColumns()) {
        if (c.visible)
            columns.append({data->fieldIndex(c.name), c.caption, c.kind});
    }
    excel.ExportToExcel(*data, columns, title);
}

void TFRaporTas::SaveXml()
{
    if (m_rows < 0) {
        m_sdm.ShowWarning(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız."));
        return;
    }
    std::unique_ptr<MemoryDataSet> data = GridData();
    // The file always has the name Rapor.XML in the station's writable path, so each export
    // replaces the last one there. The path is shown in the status after success.
    const QString path = m_sdm.station.pathForWriting(QStringLiteral("Rapor.XML"));
    QString error;
    if (!TextOutput::SaveXmlFile(path, *data, &error)) {
        m_sdm.ShowError(error);
        return;
    }
    m_sdm.ShowStatus(path);
}
