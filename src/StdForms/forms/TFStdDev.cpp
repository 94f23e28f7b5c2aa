/*
 * Generic list-and-record form over two data sets: tDBG feeds the list grid and the record page,
 * TDBD the detail grid with rows whose detail key equals the current row's master key. Initialize
 * reads or stores the form definition, builds group tabs, finds a branch field, opens the list and
 * applies rights and column layouts; OpenInMode then chooses a page or starts a record. Date
 * range, group tab, branch codes, grid filter and sort each end in ReloadList, which joins them
 * and reopens the set only on a change. The record page holds one editor per field and writes back
 * only what changed.
 */
#include "TFStdDev.h"

#include "ColumnLayoutStore.h"
#include "FormOpener.h"
#include "RecordRules.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TDDSetTableModel.h"
#include "TFSDM.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The no-date marker: both pickers start at it and cannot go below it, and pickerHoldsDate treats
// it as no date at all.
const QDate emptyDate(1900, 1, 1);

// Reads an editor in the same text form setFieldText writes, so loaded and current texts compare
// directly: a check box gives "1" or "0", a combo box its item data rather than its shown text,
// and any other widget type an empty string.
QString fieldText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *b = qobject_cast<QComboBox *>(w))
        return b->currentData().toString();
    return QString();
}

// Refills a combo box while keeping its selection by item data. Signals are blocked so the refill
// does not look like a user change; when the old value is not among the new choices findData gives
// -1 and the box ends with no selection.
void fillChoices(QComboBox *box, const QList<QPair<QString, QString>> &choices)
{
    const QString current = box->currentData().toString();
    const QSignalBlocker block(box);
    box->clear();
    for (const auto &c : choices)
        box->addItem(c.second, c.first);
    box->setCurrentIndex(box->findData(current));
}

// Check boxes count both "1" and "-1" as checked and any other text as unchecked.
void setFieldText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(text);
    else if (auto *c = qobject_cast<QCheckBox *>(w))
        c->setChecked(text == QLatin1String("1") || text == QLatin1String("-1"));
    else if (auto *b = qobject_cast<QComboBox *>(w)) {
        // A stored value the list does not offer (a removed group) is still shown as it is.
        int at = b->findData(text);
        if (at < 0) {
            b->addItem(text, text);
            at = b->count() - 1;
        }
        b->setCurrentIndex(at);
    }
}

} // namespace

// Builds every widget, action and connection but reads no data; Initialize, called from OpenInMode
// or the first show, does the reading. Both data sets and their table models are children of the
// dialog and live as long as it.
TFStdDev::TFStdDev(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FStdDev"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    resize(900, 600);
    tDBG = new TDDSet(sdm, this);
    tDBG->setObjectName(QStringLiteral("tDBG"));
    TDBD = new TDDSet(sdm, this);
    TDBD->setObjectName(QStringLiteral("TDBD"));
    dsDBG = new TDDSetTableModel(*tDBG, this);
    dsDBG->setObjectName(QStringLiteral("dsDBG"));
    dsDBD = new TDDSetTableModel(*TDBD, this);

    auto *layout = new QVBoxLayout(this);
    StdMenu = new QMenuBar(this);
    StdMenu->setObjectName(QStringLiteral("StdMenu"));
    layout->setMenuBar(StdMenu);
    MenuKayit = StdMenu->addMenu(QStringLiteral("&Kayıt"));
    MenuKayit->setObjectName(QStringLiteral("MenuKayit"));
    MenuListe = StdMenu->addMenu(QStringLiteral("Li&ste"));
    MenuListe->setObjectName(QStringLiteral("MenuListe"));
    MenuYazdir = StdMenu->addMenu(QStringLiteral("&Yazdır"));
    MenuYazdir->setObjectName(QStringLiteral("MenuYazdir"));
    MenuForm = StdMenu->addMenu(QStringLiteral("&Form"));
    MenuForm->setObjectName(QStringLiteral("MenuForm"));

    AEkle = makeAction("AEkle", QStringLiteral("&Ekle "), MenuKayit);
    AYenile = makeAction("AYenile", QStringLiteral("&Yenile"), MenuKayit);
    ASil = makeAction("ASil", QStringLiteral("&Sil"), MenuKayit);
    ASec = makeAction("ASec", QStringLiteral("Se&ç"), MenuKayit);
    ACogalt = makeAction("ACogalt", QStringLiteral("Ç&oğalt"), MenuKayit);
    ADetay = makeAction("ADetay", QStringLiteral("&Detay"), MenuKayit);
    AGor = makeAction("AGor", QStringLiteral("Gör"), MenuKayit);
    AKaydet = makeAction("AKaydet", QStringLiteral("&Kaydet"), MenuKayit);
    AVazgec = makeAction("AVazgec", QStringLiteral("Vazgeç"), MenuKayit);
    MenuKayit->addSeparator();
    AIlkKayit = makeAction("AIlkKayit", QStringLiteral("İlk Kayıt"), MenuKayit);
    AOnceki = makeAction("AOnceki", QStringLiteral("Önceki"), MenuKayit);
    ASonraki = makeAction("ASonraki", QStringLiteral("Sonraki"), MenuKayit);
    ASonKayit = makeAction("ASonKayit", QStringLiteral("Son Kayıt"), MenuKayit);
    MenuKayit->addSeparator();
    Kapat = makeAction("Kapat", QStringLiteral("Kapa&t"), MenuKayit);

    AFilitre = makeAction("AFilitre", QStringLiteral("&Filitrele"), MenuListe);
    ATumunuSec = makeAction("ATumunuSec", QStringLiteral("Tümünü Seç"), MenuListe);
    ATumBirak = makeAction("ATumBirak", QStringLiteral("Tüm Seçimleri Kaldır"), MenuListe);
    AOtoKolonGenis
        = makeAction("AOtoKolonGenis", QStringLiteral("Otomatik Kolon Genişliği Ver"), MenuListe);
    AFormTasKaydet
        = makeAction("AFormTasKaydet", QStringLiteral("Kolon Tasarımını Kaydet"), MenuListe);
    AKolonTasSifirla = makeAction(
        "AKolonTasSifirla", QStringLiteral("Kolon Tasarımını Orjinale Çevir"), MenuListe);

    AYazdir = makeAction("AYazdir", QStringLiteral("Ya&zdır"), MenuYazdir);
    AListele = makeAction("AListele", QStringLiteral("&Listele"), MenuYazdir);
    AExceleGonder
        = makeAction("AExceleGonder", QStringLiteral("Listeyi Excel e Gonder"), MenuYazdir);
    AHTMLGonder = makeAction("AHTMLGonder", QStringLiteral("Listeyi HTML Gönder"), MenuYazdir);
    AXMLGonder = makeAction("AXMLGonder", QStringLiteral("Listeyi XML e Gönder"), MenuYazdir);
    ATextGonder
        = makeAction("ATextGonder", QStringLiteral("Listeyi Text Olarak Gönder"), MenuYazdir);
    AElExcel = makeAction("AElExcel", QStringLiteral("Velmora Excele Aktarym"), MenuYazdir);
    ADexcel = makeAction("ADexcel", QStringLiteral("Excel"), MenuYazdir);
    ARaporlama = makeAction("ARaporlama", QStringLiteral("Rapor Tasarım"), MenuYazdir);

    AYetkiler = makeAction("AYetkiler", QStringLiteral("Form Yetki Tanımları"), MenuForm);
    AKayitGecmisi = makeAction("AKayitGecmisi", QStringLiteral("Kayıt Geçmişi"), MenuForm);
    AZorunlu = makeAction("AZorunlu", QStringLiteral("Zorunlu Alanları Seç"), MenuForm);
    AFormDizayn = makeAction("AFormDizayn", QStringLiteral("Form Dizayn Aktif"), MenuForm);
    AFormSil = makeAction("AFormSil", QStringLiteral("Form Tasarımını Orjinale Çevir"), MenuForm);
    AFormTasAc = makeAction("AFormTasAc", QStringLiteral("Form Tasarım  Kaydını Göster"), MenuForm);
    AMenuTasarim = makeAction("AMenuTasarim", QStringLiteral("Menu Oluştur"), MenuForm);
    ADilTablo = makeAction("ADilTablo", QStringLiteral("Language Conversion Table"), MenuForm);
    ATurkish = makeAction("ATurkish", QStringLiteral("Turkish"), MenuForm);
    AEnglish = makeAction("AEnglish", QStringLiteral("English"), MenuForm);
    AGerman = makeAction("AGerman", QStringLiteral("German"), MenuForm);
    ARussian = makeAction("ARussian", QStringLiteral("Russian"), MenuForm);
    // This action sits in no menu; it is added to the dialog itself so that its Ctrl+Alt+S
    // shortcut still works while the window has focus.
    AShowSQL = new QAction(this);
    AShowSQL->setObjectName(QStringLiteral("AShowSQL"));
    AShowSQL->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    addAction(AShowSQL);

    // Printing, export, reports, design, scripts and the rights editor come with their own
    // windows; their actions wait here switched off.
    for (QAction *a : {AHTMLGonder,
                       AXMLGonder,
                       ATextGonder,
                       AZorunlu,
                       AFormDizayn,
                       AFormTasAc,
                       AMenuTasarim,
                       ADilTablo})
        a->setEnabled(false);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("StdToolBar"));
    // The toolbar shares the menu's action objects, so each enable or disable made in
    // UpdateActions shows in both places at once.
    for (QAction *a :
         {AEkle, AYenile, ASil, ASec, ACogalt, ADetay, AFilitre, AKaydet, AVazgec, Kapat})
        toolbar->addAction(a);
    layout->addWidget(toolbar);

    mnuFormCaption = new QLabel(this);
    mnuFormCaption->setObjectName(QStringLiteral("mnuFormCaption"));
    QFont f = mnuFormCaption->font();
    f.setBold(true);
    mnuFormCaption->setFont(f);
    layout->addWidget(mnuFormCaption);

    // Date bar (shown when the definition names a date field).
    PStdT = new QWidget(this);
    PStdT->setObjectName(QStringLiteral("PStdT"));
    auto *dateLayout = new QHBoxLayout(PStdT);
    dateLayout->addWidget(new QLabel(QStringLiteral("İlk Tarih : "), PStdT));
    SDTP1 = new QDateEdit(PStdT);
    SDTP1->setObjectName(QStringLiteral("SDTP1"));
    SDTP1->setCalendarPopup(true);
    SDTP1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dateLayout->addWidget(SDTP1);
    dateLayout->addWidget(new QLabel(QStringLiteral("Son Tarih : "), PStdT));
    SDTP2 = new QDateEdit(PStdT);
    SDTP2->setObjectName(QStringLiteral("SDTP2"));
    SDTP2->setCalendarPopup(true);
    SDTP2->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dateLayout->addWidget(SDTP2);
    // A picker at its minimum date shows blank: "no date", which leaves the date test out.
    for (QDateEdit *picker : {SDTP1, SDTP2}) {
        picker->setMinimumDate(emptyDate);
        picker->setSpecialValueText(QStringLiteral(" "));
        // The minimum date must be set before the date itself, so that the picker shows the blank
        // special text; readDefinition may later replace both dates with a default range.
        picker->setDate(emptyDate);
    }
    auto *filterButton = new QToolButton(PStdT);
    filterButton->setObjectName(QStringLiteral("BtnTarihFiltre"));
    filterButton->setDefaultAction(AFilitre);
    dateLayout->addWidget(filterButton);
    dateLayout->addStretch(1);
    PStdT->hide();
    layout->addWidget(PStdT);
    // Only the first picker is watched: moving it past the second date pulls the second along, so
    // this edit never leaves the range inverted.
    connect(SDTP1, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (d > SDTP2->date())
            SDTP2->setDate(d);
    });

    // Branch selector: the codes come from the branch picker only (the edit is read-only), and
    // the user's own branch list limits the list whatever is chosen.
    PSube = new QWidget(this);
    PSube->setObjectName(QStringLiteral("PSube"));
    auto *branchLayout = new QHBoxLayout(PSube);
    auto *branchLabel = new QLabel(QStringLiteral("Şube :"), PSube);
    branchLabel->setObjectName(QStringLiteral("LblSubeler"));
    branchLayout->addWidget(branchLabel);
    BESubeler = new QLineEdit(PSube);
    BESubeler->setObjectName(QStringLiteral("BESubeler"));
    BESubeler->setReadOnly(true);
    QAction *pickBranches = BESubeler->addAction(
        QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView),
        QLineEdit::TrailingPosition);
    pickBranches->setObjectName(QStringLiteral("BESubelerButton"));
    branchLayout->addWidget(BESubeler, 1);
    branchLayout->addStretch(2);
    PSube->hide();
    layout->addWidget(PSube);
    connect(pickBranches, &QAction::triggered, this, &TFStdDev::BESubelerClick);

    // Filter bar: criteria of the list, filtered by the server.
    PFilter = new QWidget(this);
    PFilter->setObjectName(QStringLiteral("PFilter"));
    auto *filterLayout = new QHBoxLayout(PFilter);
    CBFilterField = new QComboBox(PFilter);
    CBFilterField->setObjectName(QStringLiteral("CBFilterField"));
    CBFilterOp = new QComboBox(PFilter);
    CBFilterOp->setObjectName(QStringLiteral("CBFilterOp"));
    // These texts are turned back into operators by GridFilter::OperatorFromText when a criterion
    // is added.
    for (const char *op : {"=", "<>", "<", "<=", ">", ">=", "LIKE", "NOT LIKE"})
        CBFilterOp->addItem(QString::fromLatin1(op));
    EFilterValue = new QLineEdit(PFilter);
    EFilterValue->setObjectName(QStringLiteral("EFilterValue"));
    BtnFilterAdd = new QPushButton(QStringLiteral("Filtre Ekle"), PFilter);
    BtnFilterAdd->setObjectName(QStringLiteral("BtnFilterAdd"));
    BtnFilterAdd->setAutoDefault(false);
    BtnFilterClear = new QPushButton(QStringLiteral("Filtreyi Temizle"), PFilter);
    BtnFilterClear->setObjectName(QStringLiteral("BtnFilterClear"));
    BtnFilterClear->setAutoDefault(false);
    LblFilter = new QLabel(PFilter);
    LblFilter->setObjectName(QStringLiteral("LblFilter"));
    filterLayout->addWidget(CBFilterField);
    filterLayout->addWidget(CBFilterOp);
    filterLayout->addWidget(EFilterValue, 1);
    filterLayout->addWidget(BtnFilterAdd);
    filterLayout->addWidget(BtnFilterClear);
    filterLayout->addWidget(LblFilter, 2);
    layout->addWidget(PFilter);

    TabG = new QTabBar(this);
    TabG->setObjectName(QStringLiteral("TabG"));
    TabG->hide();
    layout->addWidget(TabG);

    // The page constants are used directly as stack indices, so the order TSG, TSR, TSD in which
    // pages are added must stay matched to ListPage, RecordPage and DetailPage.
    PC = new QStackedWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    TSG = new QWidget(PC);
    TSG->setObjectName(QStringLiteral("TSG"));
    auto *listLayout = new QVBoxLayout(TSG);
    DBG = new QTableView(TSG);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setModel(dsDBG);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->horizontalHeader()->setSectionsClickable(true);
    DBG->horizontalHeader()->setSectionsMovable(true);
    listLayout->addWidget(DBG);
    TSR = new QWidget(PC);
    TSR->setObjectName(QStringLiteral("TSR"));
    auto *recordOuter = new QVBoxLayout(TSR);
    auto *scroll = new QScrollArea(TSR);
    scroll->setWidgetResizable(true);
    PRecord = new QWidget(scroll);
    PRecord->setObjectName(QStringLiteral("PRecord"));
    m_recordLayout = new QFormLayout(PRecord);
    scroll->setWidget(PRecord);
    recordOuter->addWidget(scroll);
    TSD = new QWidget(PC);
    TSD->setObjectName(QStringLiteral("TSD"));
    auto *detailLayout = new QVBoxLayout(TSD);
    DBD = new QTableView(TSD);
    DBD->setObjectName(QStringLiteral("DBD"));
    DBD->setModel(dsDBD);
    DBD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    detailLayout->addWidget(DBD);
    PC->addWidget(TSG);
    PC->addWidget(TSR);
    PC->addWidget(TSD);
    layout->addWidget(PC, 1);

    SBar = new QStatusBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setSizeGripEnabled(false);
    SBarPanel0 = new QLabel(SBar);
    SBarPanel0->setObjectName(QStringLiteral("SBarPanel0"));
    mnuRecInfo = new QLabel(QStringLiteral("0/0"), SBar);
    mnuRecInfo->setObjectName(QStringLiteral("mnuRecInfo"));
    SBar->addWidget(SBarPanel0, 1);
    SBar->addPermanentWidget(mnuRecInfo);
    layout->addWidget(SBar);

    connect(AEkle, &QAction::triggered, this, &TFStdDev::AEkleExecute);
    connect(AYenile, &QAction::triggered, this, &TFStdDev::AYenileExecute);
    connect(ASil, &QAction::triggered, this, &TFStdDev::ASilExecute);
    connect(ASec, &QAction::triggered, this, &TFStdDev::ASecExecute);
    connect(ACogalt, &QAction::triggered, this, &TFStdDev::ACogaltExecute);
    connect(ADetay, &QAction::triggered, this, &TFStdDev::ADetayExecute);
    connect(AYazdir, &QAction::triggered, this, &TFStdDev::AYazdirExecute);
    connect(AListele, &QAction::triggered, this, &TFStdDev::AListeleExecute);
    connect(AKaydet, &QAction::triggered, this, &TFStdDev::AKaydetExecute);
    connect(AVazgec, &QAction::triggered, this, &TFStdDev::AVazgecExecute);
    connect(Kapat, &QAction::triggered, this, &TFStdDev::KapatExecute);
    connect(AFilitre, &QAction::triggered, this, &TFStdDev::AFilitreExecute);
    connect(AGor, &QAction::triggered, this, &TFStdDev::AGorExecute);
    connect(AFormTasKaydet, &QAction::triggered, this, &TFStdDev::AFormTasKaydetExecute);
    connect(AKolonTasSifirla, &QAction::triggered, this, &TFStdDev::AKolonTasSifirlaExecute);
    connect(AFormSil, &QAction::triggered, this, &TFStdDev::AFormSilExecute);
    connect(AShowSQL, &QAction::triggered, this, &TFStdDev::AShowSQLExecute);
    connect(AKayitGecmisi, &QAction::triggered, this, &TFStdDev::AKayitGecmisiExecute);
    connect(AYetkiler, &QAction::triggered, this, &TFStdDev::AYetkilerExecute);
    connect(AExceleGonder, &QAction::triggered, this, &TFStdDev::AExceleGonderExecute);
    // AElExcel shares the export handler of AExceleGonder, so both menu entries send the list the
    // same way.
    connect(AElExcel, &QAction::triggered, this, &TFStdDev::AExceleGonderExecute);
    connect(ADexcel, &QAction::triggered, this, &TFStdDev::ADexcelExecute);
    connect(ARaporlama, &QAction::triggered, this, &TFStdDev::ARaporlamaExecute);
    connect(BtnFilterAdd, &QPushButton::clicked, this, &TFStdDev::BtnFilterAddClick);
    connect(BtnFilterClear, &QPushButton::clicked, this, &TFStdDev::BtnFilterClearClick);
    connect(TabG, &QTabBar::currentChanged, this, &TFStdDev::TabGChange);
    connect(ATumunuSec, &QAction::triggered, DBG, &QTableView::selectAll);
    connect(ATumBirak, &QAction::triggered, DBG, &QTableView::clearSelection);
    connect(AOtoKolonGenis, &QAction::triggered, DBG, &QTableView::resizeColumnsToContents);
    // Wraps a navigation step: if CheckBrowseMode returns false nothing moves; otherwise the step
    // runs, the grid selection follows the set's new current row, and the record editors are
    // reloaded from that row.
    auto move = [this](auto step) {
        return [this, step]() {
            if (!tDBG->CheckBrowseMode())
                return;
            step();
            DBG->clearSelection();
            DBG->selectRow(tDBG->CurrentRow());
            loadEditors();
        };
    };
    connect(AIlkKayit, &QAction::triggered, this, move([this]() { tDBG->First(); }));
    connect(AOnceki, &QAction::triggered, this, move([this]() { tDBG->Prior(); }));
    connect(ASonraki, &QAction::triggered, this, move([this]() { tDBG->Next(); }));
    connect(ASonKayit, &QAction::triggered, this, move([this]() { tDBG->Last(); }));
    // Each language action passes its index as text: 0 Turkish, 1 English, 2 German, 3 Russian,
    // the same indices Initialize derives from the language setting.
    for (auto [action, index] : {std::pair{ATurkish, "0"},
                                 std::pair{AEnglish, "1"},
                                 std::pair{AGerman, "2"},
                                 std::pair{ARussian, "3"}}) {
        const QString idx = QString::fromLatin1(index);
        connect(action, &QAction::triggered, this, [this, idx]() {
            m_sdm.TranslateFormCaptions(this, idx);
        });
    }
    // A double-click takes the same path as the Yenile action, rights check and edit start
    // included.
    connect(DBG, &QTableView::doubleClicked, this, &TFStdDev::AYenileExecute);
    connect(DBG->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFStdDev::headerClicked);
    // Keeps the grid and the set in step: a new grid row becomes the set's current row, the
    // counter is refreshed, and while the detail page is up its child rows are reread for the new
    // master row.
    connect(DBG->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() != tDBG->CurrentRow())
                    tDBG->SetCurrentRow(current.row());
                refreshCounter();
                if (CurrentPage() == DetailPage)
                    ADetayExecute();
            });
    // On a reset of the set, labels and hidden columns are applied again before the actions and
    // the counter are refreshed.
    connect(tDBG, &TDDSet::reset, this, [this]() {
        applyLabels();
        UpdateActions();
        refreshCounter();
    });
    connect(tDBG, &TDDSet::stateChanged, this, [this]() {
        refreshStatus();
        UpdateActions();
    });
    connect(tDBG, &TDDSet::rowInserted, this, [this]() { refreshCounter(); });
    connect(tDBG, &TDDSet::rowRemoved, this, [this]() {
        refreshCounter();
        UpdateActions();
    });
    buildGridActions();
    PC->setCurrentIndex(ListPage);
}

TFStdDev::~TFStdDev() = default;

QAction *TFStdDev::makeAction(const char *name, const QString &caption, QMenu *menu)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    menu->addAction(a);
    return a;
}

// ---------------------------------------------------------------------------------------------
// Creation

void TFStdDev::Initialize()
{
    // Runs once only; OpenInMode calls it first, and showEvent calls it again only when it has not
    // yet run.
    if (m_initialized)
        return;
    m_initialized = true;
    readDefinition();
    buildGroupTabs();
    // The branch selector belongs to lists that can be limited by branch.
    m_branchField = ListConditions::FindBranchField(listColumns(), tDBG->eSubeZorunlu);
    PSube->setVisible(!m_branchField.IsNull());
    ReloadList();
    // Column layouts of this user.
    ColumnLayoutStore store(m_sdm, objectName());
    const QByteArray state = store.Load(QStringLiteral("DBG"));
    if (!state.isEmpty())
        DBG->horizontalHeader()->restoreState(state);
    else
        DBG->resizeColumnsToContents(); // columns start as wide as what they show
    // Rights are refreshed only when security is active; the number of top-level menus is passed
    // so menuItems can hold one flag per menu.
    if (m_sdm.securityActive)
        rights = m_sdm.ApplyFormRights(
            m_sdm.rightsCode, windowTitle(), int(StdMenu->actions().size()));
    // The loop stops at the shorter of the two lists, so any menu without a flag keeps its current
    // state.
    for (int i = 0; i < rights.menuItems.size() && i < StdMenu->actions().size(); ++i)
        StdMenu->actions().at(i)->setEnabled(rights.menuItems.at(i));
    UpdateActions();
    // Captions are translated only for the three known other languages; an empty or unknown
    // language leaves them as built.
    if (m_sdm.language != QLatin1String("TURKISH") && !m_sdm.language.isEmpty()) {
        const QString idx = m_sdm.language == QLatin1String("ENGLISH")   ? QStringLiteral("1")
                            : m_sdm.language == QLatin1String("GERMAN")  ? QStringLiteral("2")
                            : m_sdm.language == QLatin1String("RUSSIAN") ? QStringLiteral("3")
                                                                         : QString();
        if (!idx.isEmpty())
            m_sdm.TranslateFormCaptions(this, idx);
    }
}

void TFStdDev::OpenInMode(int mode, const QString &filter)
{
    // The mode is stored before Initialize because ReloadList's check for an unsaved row applies
    // only in mode 0, and Initialize opens the list.
    openMode = mode;
    Initialize();
    if (mode == -1) {
        // A new record on an empty list: nothing is read.
        tDBG->eFilter = QStringLiteral("1=0");
        tDBG->Close();
        tDBG->SetCommandText(QString());
        tDBG->Open();
        // The row is appended before the page is shown, so loadEditors fills the editors from the
        // new empty row.
        tDBG->Append();
        ShowPage(RecordPage);
        return;
    }
    if (!filter.trimmed().isEmpty()) {
        // Both keep their brackets: an OR in the list's own condition must not take rows
        // past the caller's filter (mode 1 would put another record in edit).
        tDBG->eFilter = tDBG->eFilter.trimmed().isEmpty()
                            ? filter
                            : u'(' + tDBG->eFilter + QStringLiteral(") AND (") + filter + u')';
        tDBG->Close();
        tDBG->SetCommandText(QString());
        ReloadList();
        // The set is opened here when it is still inactive after ReloadList, so the mode checks
        // below always work on an open set.
        if (!tDBG->Active())
            tDBG->Open();
    }
    // Mode 1 edits the record the filter found; when none is found, a new record is appended after
    // an informational message. A set that cannot be modified shows the record without entering
    // edit.
    if (mode == 1) {
        if (tDBG->IsEmpty()) {
            m_sdm.ShowInfo(QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
            tDBG->Append();
        } else if (tDBG->CanModify()) {
            tDBG->Edit();
        }
        ShowPage(RecordPage);
        return;
    }
    // Modes 2 and -2 open the detail page; every other mode opens the list.
    ShowPage(qAbs(mode) == 2 ? DetailPage : ListPage);
}

void TFStdDev::readDefinition()
{
    FormDefinition built;
    built.formName = objectName();
    built.caption = windowTitle();
    built.maxRecords = m_sdm.listRowLimit;
    // With useDefinition the form as designed is matched against the stored definition
    // (ReadOrInsert); without it the built values are used as they are.
    if (useDefinition) {
        // The grids' edit triggers at this point record whether they were built as editable.
        built.listEditable = DBG->editTriggers() != QAbstractItemView::NoEditTriggers;
        built.detailEditable = DBD->editTriggers() != QAbstractItemView::NoEditTriggers;
        built.tableName = tDBG->eTableName;
        built.filter = tDBG->eFilter;
        built.columns = tDBG->eColumns;
        built.order = tDBG->eOrder;
        built.width = width();
        built.height = height();
        definition = FormDefinition::ReadOrInsert(m_sdm, built);
    } else {
        definition = built;
    }
    const FormDefinition &d = definition;
    // The stored table and its filter, columns and order are taken only when the form itself names
    // neither a table nor a command text.
    if (tDBG->eTableName.isEmpty() && tDBG->CommandText().isEmpty() && !d.tableName.isEmpty()) {
        // A table named by the definition is checked against the catalog.
        tDBG->SetTableNameFromOutside(d.tableName);
        tDBG->eFilter = d.filter;
        tDBG->eColumns = d.columns;
        tDBG->eOrder = d.order;
    }
    if (windowTitle().isEmpty())
        setWindowTitle(d.caption);
    // A stored window state of 2 maximizes; otherwise a stored size is applied only when both
    // sides exceed 100, so a zero or tiny record keeps the built 900 x 600.
    if (d.windowState == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (d.width > 100 && d.height > 100)
        resize(d.width, d.height);
    // d refers to definition itself, so the editability, date-field and detail steps below read
    // the values FillDefaults and AdoptDateField have just filled in.
    definition.FillDefaults(windowTitle(), m_sdm.listRowLimit);
    if (d.listEditable)
        DBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    if (d.detailEditable)
        DBD->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // A form built with a date toolbar names its date field in the toolbar's caption.
    if (useDefinition && d.dateField.isEmpty())
        definition.AdoptDateField(m_sdm, PStdT->windowTitle(), listColumns());
    // The date field goes into SQL text, so it must pass isPlainName; a field that fails leaves
    // the date bar hidden and no date condition is ever made.
    if (!d.dateField.isEmpty() && SqlDialect::isPlainName(d.dateField)) {
        PStdT->show();
        QDate first, last;
        // The pickers stay blank unless DefaultDates supplies a range for this form and today's
        // date.
        if (ListConditions::DefaultDates(
                dateDefaultsTag, objectName(), m_sdm.clock.today(), &first, &last)) {
            SDTP1->setDate(first);
            SDTP2->setDate(last);
        }
    }
    // The detail set is named only when the detail table and both key names pass isPlainName;
    // ADetayExecute and loadDetailRows treat an empty table name on TDBD as no detail.
    if (!d.detailTable.isEmpty() && SqlDialect::isPlainName(d.detailKey)
        && SqlDialect::isPlainName(d.masterKey)) {
        TDBD->SetTableNameFromOutside(d.detailTable);
    }
    // Overrides reach a label only when a QLabel child carries the component's name as its object
    // name.
    for (const auto &[component, text] : d.LabelOverrides()) {
        if (auto *label = findChild<QLabel *>(component))
            label->setText(text);
    }
    mnuFormCaption->setText(definition.listTitle);
}

void TFStdDev::buildGroupTabs()
{
    const QStringList tabs = definition.GroupTabs(m_sdm);
    if (tabs.isEmpty())
        return;
    // Signals are blocked while tabs are added, so the first tab does not fire TabGChange and
    // reload the list before Initialize opens it.
    const QSignalBlocker block(TabG);
    for (const QString &t : tabs)
        TabG->addTab(t);
    TabG->show();
}

void TFStdDev::TabGChange(int index)
{
    // An index of -1 comes when the bar has no tab left; the group condition is then left as it
    // was.
    if (index < 0)
        return;
    SetGroupCondition(ListConditions::GroupTabCondition(
        m_sdm.DB.dialect(), definition.groupField, TabG->tabText(index)));
}

void TFStdDev::SetGroupCondition(const QString &condition)
{
    m_groupCondition = condition;
    ReloadList();
}

// ---------------------------------------------------------------------------------------------
// The list

bool TFStdDev::ReloadList()
{
    // In list mode an open set holding an unsaved row must pass CheckBrowseMode first; when that
    // fails the reload stops with the error and the pending edit stays in place.
    if (openMode == 0 && tDBG->Active() && !tDBG->CheckBrowseMode()) {
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Kayıt yapılamadı : ")) + tDBG->LastError());
        return false;
    }
    // The user condition starts from the grid filter, then the date range and the group tab are
    // appended, each joined with AND and skipped when blank: filter KOD='A' and tab condition
    // G='X' with no dates give KOD='A' AND G='X'.
    QString user = m_gridFilterSql;
    auto join = [&user](const QString &part) {
        if (part.trimmed().isEmpty())
            return;
        user = user.trimmed().isEmpty() ? part : user + QStringLiteral(" AND ") + part;
    };
    join(dateCondition());
    join(m_groupCondition);
    // The row limit applies only with no condition at all: maxRecords 500 and no filter give a top
    // of "500", while any condition gives an empty top and every match is read.
    const QString top
        = user.trimmed().isEmpty() ? QString::number(definition.maxRecords) : QString();
    QStringList allowed;
    // Only data fields may be sort keys; GridSortOrder gets this list so no calculated column
    // reaches the order, and an empty result keeps the stored order.
    for (int i = 0; i < tDBG->FieldCount(); ++i)
        if (tDBG->Fields(i).Kind() == TDDField::FieldKind::Data)
            allowed << tDBG->Fields(i).FieldName();
    QString order = tDBG->eOrder;
    if (!m_sort.isEmpty()) {
        const QString sorted = GridSortOrder(m_sort, allowed);
        if (!sorted.isEmpty())
            order = sorted;
    }
    bool ok = openList(user, top, order, branchCondition());
    if (ok && !m_listColumnsKnown && tDBG->Active()) {
        // A list over a query shows its columns only once open: a branch field found now
        // limits it at once.
        listColumns();
        m_branchField = ListConditions::FindBranchField(listColumns(), tDBG->eSubeZorunlu);
        if (!m_branchField.IsNull() && PSube->isHidden())
            PSube->show();
        // Opens again with the branch condition now that the field is known; the result of the
        // first open is replaced by this one.
        ok = openList(user, top, order, branchCondition());
    }
    // The filter field box is filled once, from the first field list the set shows.
    if (CBFilterField->count() == 0)
        fillFilterFields();
    // Editors are built as soon as the set has fields, and checked again whenever editors exist;
    // buildEditors itself returns early when the field names have not changed.
    if (!m_editors.isEmpty() || tDBG->FieldCount() > 0)
        buildEditors();
    applyLabels();
    ListOpened();
    refreshCounter();
    UpdateActions();
    return ok;
}

bool TFStdDev::openList(const QString &user,
                        const QString &top,
                        const QString &order,
                        const QString &branch)
{
    // The list is read again only when a condition, the limit or the order changed.
    const bool changed = user != tDBG->eFilterUser || top != tDBG->eTop || order != tDBG->eOrder
                         || branch != tDBG->eFilterSube;
    // Example: the same filter, top and order with a new branch code list reopen the set;
    // identical values on an open set return true at once without reading.
    if (!changed && tDBG->Active())
        return true;
    tDBG->eFilterUser = user;
    tDBG->eFilterSube = branch;
    tDBG->eTop = top;
    tDBG->eOrder = order;
    tDBG->Close();
    tDBG->SetCommandText(QString());
    // The status panel says what the list is doing while it is read.
    m_activity = user.trimmed().isEmpty() ? DataFormRules::ListActivity::Opening
                                          : DataFormRules::ListActivity::Filtering;
    refreshStatus();
    // The guard clears the activity and refreshes the status panel on every return path, a failed
    // open included.
    const auto done = qScopeGuard([this]() {
        m_activity = DataFormRules::ListActivity::None;
        refreshStatus();
    });
    // With no user condition the list opens through openOrOfferRepair, the same path the fallback
    // below takes.
    if (user.trimmed().isEmpty())
        return openOrOfferRepair();
    if (tDBG->Open())
        return true;
    // A condition the database refused: the list goes back to its base condition. The
    // branch condition stays, so a user limited to branches never sees the others.
    tDBG->eFilterUser.clear();
    // The fallback drops only the user part and restores the row limit; the order and the branch
    // condition just set are kept, and false tells the caller the condition was refused.
    tDBG->eTop = QString::number(definition.maxRecords);
    openOrOfferRepair();
    return false;
}

const QHash<QString, ColumnKind> &TFStdDev::listColumns()
{
    // Column names are cached uppercased with their kinds; once the cache is marked known it is
    // returned without reading again.
    if (m_listColumnsKnown)
        return m_listColumns;
    if (tDBG->Active()) {
        for (int i = 0; i < tDBG->FieldCount(); ++i) {
            const TDDField &f = tDBG->Fields(i);
            if (f.Kind() == TDDField::FieldKind::Data)
                m_listColumns.insert(f.FieldName().toUpper(), f.DataType());
        }
        m_listColumnsKnown = true;
        return m_listColumns;
    }
    // Before the first opening the catalog tells the columns of a plain table or view (read
    // once); a list over a query waits until it is open.
    const QString table
        = tDBG->CommandText().isEmpty() ? tDBG->TableNameFind().toUpper() : QString();
    if (SqlDialect::isPlainName(table)) {
        for (const ColumnInfo &c : m_sdm.DB.columns(table))
            m_listColumns.insert(c.name.toUpper(), c.kind);
        // An empty catalog answer leaves the cache unknown, so a later call tries again, for
        // example once the set is open.
        m_listColumnsKnown = !m_listColumns.isEmpty();
    }
    return m_listColumns;
}

bool TFStdDev::pickerHoldsDate(const QDateEdit *picker) const
{
    // A hidden picker, an invalid date or the 1900-01-01 marker all count as no date.
    return !picker->isHidden() && picker->date().isValid() && picker->date() != emptyDate;
}

QString TFStdDev::dateCondition()
{
    // A condition is made only with a date field, a shown date bar and real dates in both pickers:
    // one blank picker drops the whole range.
    if (definition.dateField.isEmpty() || !PStdT->isVisibleTo(this) || !pickerHoldsDate(SDTP1)
        || !pickerHoldsDate(SDTP2))
        return QString();
    // The current-account analysis window sets its own date range on the lists it opens,
    // unless the balance window is open too.
    auto windowOpen = [](const char *name) {
        // True when a visible top-level window, or a visible descendant of one, carries this
        // object name.
        const QString n = QString::fromLatin1(name);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == n && w->isVisible())
                return true;
            if (QWidget *child = w->findChild<QWidget *>(n); child && child->isVisible())
                return true;
        }
        return false;
    };
    if (windowOpen("FCariIslemAnaliz") && !windowOpen("FBaBs"))
        return QString();
    const QString field = definition.dateField.toUpper();
    // A field the known columns do not list is treated as a date column when the condition is
    // built.
    const ColumnKind kind = listColumns().value(field, ColumnKind::Date);
    return ListConditions::DateCondition(
        m_sdm.DB.dialect(), field, kind, SDTP1->date(), SDTP2->date());
}

QString TFStdDev::branchCondition()
{
    if (m_branchField.IsNull())
        return QString();
    // Chosen branches count only while the selector is shown; the user's own list always.
    const QString chosen = PSube->isVisibleTo(this) ? BESubeler->text() : QString();
    // The user's allowed branches are always passed, so the condition limits the list even when no
    // branch is chosen or the selector is hidden.
    return ListConditions::BranchCondition(
        m_sdm.DB.dialect(), m_branchField, chosen, m_sdm.allowedBranches);
}

void TFStdDev::SetBranchCodes(const QString &codes)
{
    BESubeler->setText(codes);
    ReloadList();
}

void TFStdDev::BESubelerClick()
{
    const QString codes = m_sdm.PickBranches(BESubeler->text());
    // An unchanged choice returns before SetBranchCodes, so the list is not reloaded for nothing.
    if (codes == BESubeler->text())
        return;
    SetBranchCodes(codes);
}

void TFStdDev::fillFilterFields()
{
    for (int i = 0; i < tDBG->FieldCount(); ++i) {
        const TDDField &f = tDBG->Fields(i);
        // Only data fields are offered, and secret fields are left out, so no one can filter on
        // them.
        if (f.Kind() == TDDField::FieldKind::Data && !f.IsSecret())
            CBFilterField->addItem(f.DisplayLabel(), f.FieldName());
    }
}

void TFStdDev::SetGridFilter(const GridFilter &filter)
{
    // A criterion whose value does not fit its column is dropped once refused: kept, it would
    // be refused (and added again) at every later change of the filter.
    QStringList errors;
    m_gridFilter = filter.Accepted(&m_sdm.DB.dialect(), &errors);
    m_gridFilterSql = m_gridFilter.ToSql(&m_sdm.DB.dialect());
    // The label shows the filter rendered without a dialect; the dialect's rendering is the one
    // that reaches the list's condition.
    LblFilter->setText(m_gridFilter.ToSql(nullptr));
    if (!errors.isEmpty())
        m_sdm.ShowWarning(m_sdm.Translate(QStringLiteral("Filtre değeri alana uymuyor: "))
                          + errors.join(QStringLiteral(", ")));
    ReloadList();
}

void TFStdDev::BtnFilterAddClick()
{
    const QString field = CBFilterField->currentData().toString();
    TDDField *f = tDBG->FindField(field);
    // A field the set no longer has adds no criterion.
    if (!f)
        return;
    GridFilter filter = m_gridFilter;
    GridFilter::Criterion c;
    c.field = field;
    c.kind = f->DataType();
    GridFilter::OperatorFromText(CBFilterOp->currentText(), &c.op);
    const QString value = EFilterValue->text();
    // An empty entry always ends as a null value, for text and memo columns too once the second
    // test runs; any typed text is kept as it was typed.
    c.value = value.isEmpty() && c.kind != ColumnKind::Text && c.kind != ColumnKind::Memo
                  ? QVariant()
                  : QVariant(value);
    if (value.isEmpty())
        c.value = QVariant();
    // Each click adds one criterion to those already set; only the clear button empties the
    // filter.
    filter.criteria << c;
    SetGridFilter(filter);
}

void TFStdDev::BtnFilterClearClick()
{
    SetGridFilter(GridFilter());
}

void TFStdDev::SetGridSort(const QList<QPair<QString, bool>> &fieldsDescending)
{
    m_sort = fieldsDescending;
    ReloadList();
}

void TFStdDev::headerClicked(int section)
{
    // sectionClicked gives the logical index, so a column the user has moved still names the field
    // it shows.
    const QString name = tDBG->Fields(section).FieldName();
    if (name.isEmpty() || tDBG->Fields(section).Kind() != TDDField::FieldKind::Data)
        return; // calculated columns are not sorted by the server
    // Shift adds to the current sort and a plain click replaces it; a field already listed flips
    // its direction. Example: with sort [(KOD, asc)], a plain click on KOD gives [(KOD, desc)],
    // and a shift-click on AD gives [(KOD, asc), (AD, asc)].
    const bool add = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    QList<QPair<QString, bool>> sort = add ? m_sort : QList<QPair<QString, bool>>();
    bool found = false;
    for (auto &s : sort) {
        if (s.first == name) {
            s.second = !s.second;
            found = true;
        }
    }
    if (!found) {
        bool descending = false;
        for (const auto &s : std::as_const(m_sort))
            if (s.first == name)
                descending = !s.second;
        sort << qMakePair(name, descending);
    }
    SetGridSort(sort);
}

void TFStdDev::SetFieldLabel(const QString &field, const QString &caption)
{
    // Stored under the uppercase name; the grid label changes on the next reset or reload and the
    // editor label when the editors are next built.
    m_labels.insert(field.toUpper(), caption);
}

void TFStdDev::HideField(const QString &field)
{
    // Hides both the grid column and the record editor, on the next applyLabels call and the next
    // editor rebuild.
    m_hidden.insert(field.toUpper());
}

void TFStdDev::SetFieldChoices(const QString &field, const QList<QPair<QString, QString>> &choices)
{
    m_choices.insert(field.toUpper(), choices);
    // An existing combo box editor is refilled at once; otherwise the choices wait in m_choices
    // until editors are built.
    if (auto *box = qobject_cast<QComboBox *>(Editor(field)))
        fillChoices(box, choices);
}

void TFStdDev::applyLabels()
{
    for (int i = 0; i < tDBG->FieldCount(); ++i) {
        TDDField &f = tDBG->Fields(i);
        const auto it = m_labels.constFind(f.FieldName());
        if (it != m_labels.cend())
            f.SetDisplayLabel(*it);
        // Grid column i is taken as field i, and its hidden state is set on each pass.
        DBG->setColumnHidden(i, m_hidden.contains(f.FieldName()));
    }
}

void TFStdDev::refreshCounter()
{
    const int count = tDBG->RecordCount();
    // While inserting, the new row shows as the last position, e.g. "10 / 10" with 10 records;
    // with no current row CurrentRow gives -1 and the counter reads "0 / count".
    const int pos = tDBG->State() == TDDSet::DataSetState::Insert ? count : tDBG->CurrentRow() + 1;
    mnuRecInfo->setText(QStringLiteral("%1 / %2").arg(qMax(pos, 0)).arg(count));
}

void TFStdDev::refreshStatus()
{
    SBarPanel0->setText(DataFormRules::StatusText(tDBG->State(), m_activity));
}

void TFStdDev::UpdateActions()
{
    const bool active = tDBG->Active();
    // An inactive set counts as empty. Adding needs the add right and insert allowed on a
    // modifiable set; copying, changing and deleting also need a row; selecting, viewing and
    // history need only a row.
    const bool empty = !active || tDBG->IsEmpty();
    const auto kinds = tDBG->eAllowedUpdateKinds;
    const bool writable = tDBG->CanModify();
    const bool insert = writable && kinds.testFlag(TDDSet::ukInsert);
    const bool modify = writable && kinds.testFlag(TDDSet::ukModify);
    const bool remove = writable && kinds.testFlag(TDDSet::ukDelete);
    AEkle->setEnabled(rights.add && insert);
    ACogalt->setEnabled(rights.copy && insert && !empty);
    AYenile->setEnabled(rights.change && modify && !empty);
    ASil->setEnabled(rights.remove && remove && !empty);
    ASec->setEnabled(rights.select && !empty);
    ADetay->setEnabled(rights.detail);
    AYazdir->setEnabled(rights.print && active);
    AListele->setEnabled(rights.report && active);
    AGor->setEnabled(!empty);
    AKaydet->setEnabled(active);
    AKayitGecmisi->setEnabled(!empty);
    updateGridActions();
}

// ---------------------------------------------------------------------------------------------
// The record page

void TFStdDev::buildEditors()
{
    // The editors follow the fields of the list; rebuilt only when the field list changed.
    QStringList names;
    for (int i = 0; i < tDBG->FieldCount(); ++i)
        names << tDBG->Fields(i).FieldName();
    QStringList current = m_editors.keys();
    current.sort();
    QStringList wanted = names;
    wanted.sort();
    if (current == wanted)
        return;
    // Every row is removed before rebuilding; removeRow deletes both the label and the editor
    // widget.
    while (m_recordLayout->rowCount() > 0)
        m_recordLayout->removeRow(0);
    m_editors.clear();
    for (int i = 0; i < tDBG->FieldCount(); ++i) {
        const TDDField &f = tDBG->Fields(i);
        QWidget *editor = nullptr;
        // Registered choices win and give a combo box; otherwise a flag gets a check box, a memo a
        // height-capped text area, and every other kind a line edit limited to the field size and
        // masked when secret.
        if (m_choices.contains(f.FieldName())) {
            auto *box = new QComboBox(PRecord);
            fillChoices(box, m_choices.value(f.FieldName()));
            editor = box;
        } else if (f.DataType() == ColumnKind::Flag) {
            editor = new QCheckBox(PRecord);
        } else if (f.DataType() == ColumnKind::Memo) {
            auto *memo = new QPlainTextEdit(PRecord);
            memo->setMaximumHeight(90);
            editor = memo;
        } else {
            auto *line = new QLineEdit(PRecord);
            if (f.Size() > 0)
                line->setMaxLength(f.Size());
            if (f.IsSecret())
                line->setEchoMode(QLineEdit::Password);
            editor = line;
        }
        editor->setObjectName(QStringLiteral("ed") + f.FieldName());
        // Auto-increment fields, fields outside the table and non-data fields get disabled
        // editors, which editorsChanged and writeEditors both skip.
        const bool readOnly = f.DataType() == ColumnKind::AutoInc || !f.InTable()
                              || f.Kind() != TDDField::FieldKind::Data;
        editor->setEnabled(!readOnly);
        const QString label = m_labels.value(f.FieldName(), f.DisplayLabel());
        auto *lbl = new QLabel(label, PRecord);
        lbl->setObjectName(QStringLiteral("lbl") + f.FieldName());
        m_recordLayout->addRow(lbl, editor);
        if (m_hidden.contains(f.FieldName())) {
            lbl->hide();
            editor->hide();
        }
        m_editors.insert(f.FieldName(), editor);
    }
}

QWidget *TFStdDev::Editor(const QString &field) const
{
    // The name is uppercased for the lookup, so callers may pass any case.
    return m_editors.value(field.toUpper());
}

void TFStdDev::SetEditorText(const QString &field, const QString &text)
{
    if (QWidget *w = Editor(field))
        setFieldText(w, text);
}

void TFStdDev::loadEditors()
{
    buildEditors();
    m_loadedTexts.clear();
    for (int i = 0; i < tDBG->FieldCount(); ++i) {
        const TDDField &f = tDBG->Fields(i);
        QWidget *w = m_editors.value(f.FieldName());
        if (!w)
            continue;
        // Secrets are never shown: the editor stays empty and an empty entry keeps the value.
        const QString text = f.IsSecret() ? QString()
                             : f.DataType() == ColumnKind::Flag
                                 ? (f.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"))
                                 : f.EditText(f.Value());
        setFieldText(w, text);
        // The loaded text is read back from the widget, not from the field, so later comparisons
        // use the widget's own form: "1" or "0" for a check box, item data for a combo box.
        m_loadedTexts.insert(f.FieldName(), fieldText(w));
    }
}

bool TFStdDev::editorsChanged() const
{
    // Only enabled editors count, so a read-only field never marks the record as changed.
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
        if (it.value()->isEnabled() && fieldText(it.value()) != m_loadedTexts.value(it.key()))
            return true;
    return false;
}

bool TFStdDev::writeEditors()
{
    // From browse state the set enters edit only when some editor changed; in edit or insert it is
    // already open, and a refused value then leaves that state as it is.
    const bool began = tDBG->State() == TDDSet::DataSetState::Browse;
    if (began) {
        if (!editorsChanged())
            return true;
        if (!tDBG->Edit())
            return false;
    }
    for (int i = 0; i < tDBG->FieldCount(); ++i) {
        TDDField &f = tDBG->Fields(i);
        QWidget *w = m_editors.value(f.FieldName());
        if (!w || !w->isEnabled())
            continue;
        const QString text = fieldText(w);
        // Editors still showing their loaded text are skipped, so only fields the user changed are
        // written.
        if (text == m_loadedTexts.value(f.FieldName()))
            continue;
        if (f.IsSecret() && text.isEmpty())
            continue;
        // A typed password or card number is kept only as its hash.
        QVariant value(f.IsSecret() ? m_sdm.StoredSecret(f.FieldName(), text) : text);
        // A flag's "1" or "0" text is stored as an integer.
        if (f.DataType() == ColumnKind::Flag)
            value = text.toInt();
        if (!f.SetValue(value)) {
            // A refused value leaves the record as it was; the typed texts stay to be mended.
            if (began)
                tDBG->Cancel();
            return false;
        }
    }
    return true;
}

bool TFStdDev::saveRecord()
{
    // Editors are written only from the record page; from the other pages only a pending edit of
    // the set itself is posted.
    if (CurrentPage() == RecordPage && !writeEditors())
        return false;
    if (tDBG->State() == TDDSet::DataSetState::Edit
        || tDBG->State() == TDDSet::DataSetState::Insert) {
        if (!tDBG->Post())
            return false;
    }
    // Reloading after the post makes the loaded texts match the saved row, so editorsChanged
    // reports false until the next change.
    loadEditors();
    return true;
}

QString TFStdDev::firstFieldValue() const
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return QString();
    // The first field's text is what a selection or a one-record form hands back through
    // selectedRecordValue.
    return tDBG->Fields(0).AsString();
}

void TFStdDev::ShowPage(int page)
{
    page = qBound(0, page, 2);
    // Leaving the detail page offers unsaved child rows first; a refusal keeps the detail page
    // open.
    if (CurrentPage() == DetailPage && page != DetailPage && !offerDetailSave(false))
        return;
    PC->setCurrentIndex(page);
    mnuFormCaption->setText(page == ListPage     ? definition.listTitle
                            : page == RecordPage ? definition.recordTitle
                                                 : definition.detailTitle);
    if (page == RecordPage) {
        loadEditors();
        applyLabelOverrides();
    }
    if (page == DetailPage && !definition.detailTitle.isEmpty()) {
        // ":FIELD" in the detail title shows that field of the current list row.
        QString title = definition.detailTitle;
        // Example: a title "Fatura :NO" with NO = 15 on the current row reads "Fatura 15"; a name
        // that matches no field stays as written.
        static const QRegularExpression ref(QStringLiteral(":([A-Za-z0-9_]+)"));
        auto it = ref.globalMatch(title);
        while (it.hasNext()) {
            const auto m = it.next();
            if (TDDField *f = tDBG->FindField(m.captured(1)))
                title.replace(m.captured(0), f->AsString());
        }
        mnuFormCaption->setText(title);
    }
}

int TFStdDev::CurrentPage() const
{
    return PC->currentIndex();
}

// ---------------------------------------------------------------------------------------------
// Actions

void TFStdDev::AEkleExecute()
{
    // Stops only when the action is off, security is active and the add right is missing; the
    // insert check below applies in every case.
    if (!AEkle->isEnabled() && m_sdm.securityActive && !rights.add)
        return;
    // Unsaved work on the record page is saved first after a confirmation; a refusal or a failed
    // save keeps the current record.
    if (CurrentPage() == RecordPage && (tDBG->Modified() || editorsChanged())) {
        if (!m_sdm.AskYesNo(QStringLiteral("Girdiğiniz bilgiler kaydedilerek yeni bir kayıt "
                                           "açılacaktır. Emin misiniz?")))
            return;
        if (!saveRecord())
            return;
    }
    if (!tDBG->CanModify() || !tDBG->eAllowedUpdateKinds.testFlag(TDDSet::ukInsert)) {
        m_sdm.ShowInfo(QStringLiteral("Sadece Okuma Modu Aktif"));
        return;
    }
    if (!tDBG->Append())
        return;
    ShowPage(RecordPage);
}

void TFStdDev::AYenileExecute()
{
    if (m_sdm.securityActive && !rights.change)
        return;
    if (!tDBG->Active() || tDBG->IsEmpty()) {
        m_sdm.ShowInfo(QStringLiteral("Kayıt Yok!"));
        return;
    }
    if (tDBG->CanModify() && tDBG->eAllowedUpdateKinds.testFlag(TDDSet::ukModify))
        tDBG->Edit();
    ShowPage(RecordPage);
}

void TFStdDev::AGorExecute()
{
    if (!tDBG->Active() || tDBG->IsEmpty()) {
        m_sdm.ShowInfo(QStringLiteral("Kayıt Yok!"));
        return;
    }
    ShowPage(RecordPage);
}

void TFStdDev::ASilExecute()
{
    if ((m_sdm.securityActive && !rights.remove) || !tDBG->Active() || tDBG->IsEmpty())
        return;
    QList<int> rows = selectedOrCurrentRows();
    // Reversing the rows deletes from the end first when they come in ascending order, so a
    // removed row does not shift the rows still to delete.
    std::reverse(rows.begin(), rows.end());
    if (!m_sdm.AskYesNo(
            QString::number(rows.size()) + u' '
            + m_sdm.Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return;
    // Per-row errors are silenced; the first failure shows one translated message and stops the
    // loop, while rows already deleted stay deleted.
    tDBG->SetShowErrors(false);
    for (int row : std::as_const(rows)) {
        if (!tDBG->SetCurrentRow(row) || !tDBG->Delete()) {
            const QString message = RecordRules::DeleteFailureMessage(
                m_sdm.DB, tDBG->UpdateTableName(), tDBG->LastError());
            m_sdm.ShowError(message);
            break;
        }
    }
    tDBG->SetShowErrors(true);
    if (CurrentPage() == RecordPage)
        ShowPage(ListPage);
    refreshCounter();
}

void TFStdDev::ASecExecute()
{
    if (m_sdm.securityActive && !rights.select)
        return;
    // In selection mode the current row's first field goes back through selectedRecordValue and
    // the dialog ends with selectResult; otherwise Seç only shows the record.
    if (selectionMode) {
        m_sdm.selectedRecordValue = firstFieldValue();
        done(selectResult);
        return;
    }
    AGorExecute();
}

void TFStdDev::ACogaltExecute()
{
    if (m_sdm.securityActive && !rights.copy)
        return;
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // Copying starts only once CheckBrowseMode succeeds, and the record page opens only after
    // DuplicateCurrent reports success.
    if (!tDBG->CheckBrowseMode())
        return;
    if (!RecordRules::DuplicateCurrent(*tDBG, TFSDM::programName))
        return;
    ShowPage(RecordPage);
}

void TFStdDev::ADetayExecute()
{
    if (m_sdm.securityActive && !rights.detail)
        return;
    if (definition.detailTable.isEmpty() || TDBD->eTableName.isEmpty()) {
        // A list without child rows has nothing for the detail page: the details of its
        // current row are the record itself, shown at once.
        if (CurrentPage() != RecordPage)
            AGorExecute();
        return;
    }
    // The child rows are reread on every call, so the detail always follows the current list row.
    loadDetailRows();
    if (CurrentPage() != DetailPage)
        ShowPage(DetailPage);
}

bool TFStdDev::loadDetailRows()
{
    if (definition.detailTable.isEmpty() || TDBD->eTableName.isEmpty())
        return false;
    TDDField *master = tDBG->FindField(definition.masterKey);
    TDBD->Close();
    if (master && !tDBG->IsEmpty()) {
        const QVariant v = master->Value();
        // Example: numeric key 42 gives DETAYKEY=042, and text keys go through QuotedSql; a
        // missing master field or an empty list gives 1=0 and an empty detail.
        const QString literal = master->IsNumeric()
                                    ? QStringLiteral("0") + QString::number(v.toLongLong())
                                    : QuotedSql(v.toString());
        TDBD->eFilter = definition.detailKey.toUpper() + u'=' + literal;
    } else {
        TDBD->eFilter = QStringLiteral("1=0");
    }
    return TDBD->Open();
}

void TFStdDev::AKaydetExecute()
{
    if (!saveRecord())
        return;
    // A form opened for one record (mode 1 or -1) finishes after saving and hands back the first
    // field; a list form returns to the list with focus on the grid.
    if (openMode == 1 || openMode == -1) {
        finishRecordMode(QDialog::Accepted);
        return;
    }
    ShowPage(ListPage);
    DBG->setFocus();
}

void TFStdDev::finishRecordMode(int result)
{
    m_sdm.selectedRecordValue = firstFieldValue();
    // A modal form ends its exec with the result; a modeless window simply closes.
    if (modalOpen)
        done(result);
    else
        close();
}

void TFStdDev::AVazgecExecute()
{
    // The question comes only when the set or the editors hold changes, and the editors count only
    // on the record page.
    if ((tDBG->Modified() || (CurrentPage() == RecordPage && editorsChanged()))
        && !m_sdm.AskYesNoTitled(DataFormRules::cancelTitle, DataFormRules::cancelQuestionText))
        return;
    tDBG->Cancel();
    loadEditors();
    if (openMode == 1 || openMode == -1) {
        // m_closing makes closeEvent skip its unsaved-changes question and the detail offer, both
        // just settled here.
        m_closing = true;
        if (modalOpen)
            done(QDialog::Rejected);
        else
            close();
        return;
    }
    ShowPage(ListPage);
}

void TFStdDev::KapatExecute()
{
    // Kapat steps back one level: the list closes the window, the record page cancels, and the
    // detail page returns to the list.
    switch (CurrentPage()) {
    case ListPage:
        close();
        break;
    case RecordPage:
        AVazgecExecute();
        break;
    default:
        ShowPage(ListPage);
    }
}

void TFStdDev::AFilitreExecute()
{
    // On the detail page the child rows are reread; elsewhere the list reloads with its current
    // conditions.
    if (CurrentPage() == DetailPage)
        ADetayExecute();
    else
        ReloadList();
}

void TFStdDev::AFormTasKaydetExecute()
{
    // Saving column layouts asks for the system password first when this setting is "1"; a wrong
    // or cancelled password saves nothing.
    if (m_sdm.ReadSetting(QStringLiteral("Genel"),
                          QStringLiteral("Form Tasarımını Kaydet Şifreli"),
                          QStringLiteral("0"))
            == QLatin1String("1")
        && !m_sdm.AskSystemPassword())
        return;
    ColumnLayoutStore store(m_sdm, objectName());
    store.Save(QStringLiteral("DBG"), DBG->horizontalHeader()->saveState());
    store.Save(QStringLiteral("DBD"), DBD->horizontalHeader()->saveState());
}

void TFStdDev::AKolonTasSifirlaExecute()
{
    ColumnLayoutStore store(m_sdm, objectName());
    store.Reset();
    // Back to the built-in column order and widths.
    QHeaderView *h = DBG->horizontalHeader();
    // Each logical section is moved back to its own visual index, restoring the built order one
    // column at a time.
    for (int i = 0; i < h->count(); ++i)
        h->moveSection(h->visualIndex(i), i);
    DBG->resizeColumnsToContents();
    applyLabels();
}

void TFStdDev::AFormSilExecute()
{
    // Removing a form's design is an administrative entry: it asks the system password.
    if (!m_sdm.AskSystemPassword())
        return;
    if (!m_sdm.AskYesNo(QStringLiteral("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?")))
        return;
    FormDefinition::Remove(m_sdm, objectName());
    // Column layouts are removed only on a second yes; the design removal shows after the form is
    // reopened.
    if (m_sdm.AskYesNo(QStringLiteral("Kolon Tasarımları da Silinsin mi ?")))
        ColumnLayoutStore(m_sdm, objectName()).Reset();
    m_sdm.ShowInfo(QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));
}

void TFStdDev::AShowSQLExecute()
{
    // The record page edits the list's current row: its set is the list's.
    m_sdm.ShowInfo(DataFormRules::ShowSqlText(tDBG->CommandText(),
                                              TDBD->Active(),
                                              TDBD->CommandText(),
                                              CurrentPage() == RecordPage && tDBG->Active(),
                                              tDBG->CommandText(),
                                              m_sdm.DatabaseName()));
}

void TFStdDev::AKayitGecmisiExecute()
{
    const QString first = firstFieldValue();
    const QString table = tDBG->UpdateTableName();
    // History needs a current row and an update table; both values are quoted into the log list's
    // condition.
    if (first.isEmpty() || table.isEmpty())
        return;
    m_sdm.OpenTableList(QStringLiteral("LOGLISTESI"),
                        QStringLiteral("KAYITNO=") + QuotedSql(first)
                            + QStringLiteral(" AND TABLOADI=") + QuotedSql(table),
                        QStringLiteral("Log Listesi"));
}

void TFStdDev::AYetkilerExecute()
{
    // Rights definitions are administrative: the system password comes first.
    if (!m_sdm.AskSystemPassword())
        return;
    // The rights editor is a window class of its own: the openers create it by name.
    if (auto *opener = dynamic_cast<FormOpener *>(m_sdm.forms))
        opener->ShowFormModal(QStringLiteral("TFYetkiT"), ListPage, windowTitle(), this);
}

// ---------------------------------------------------------------------------------------------
// Keys, showing and closing

void TFStdDev::keyPressEvent(QKeyEvent *event)
{
    // An inactive set counts as browse, so Escape on an unopened form closes or steps back instead
    // of cancelling.
    const bool browse = tDBG->State() == TDDSet::DataSetState::Browse
                        || tDBG->State() == TDDSet::DataSetState::Inactive;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!browse) {
            AVazgecExecute();
        } else if (CurrentPage() == ListPage || openMode != 0) {
            close();
        } else {
            ShowPage(ListPage);
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget *focus = focusWidget();
        // Enter moves focus forward except in item views and plain text areas; buttons get no
        // click here, and those keys go on to QDialog.
        if (!qobject_cast<QAbstractItemView *>(focus) && !qobject_cast<QPlainTextEdit *>(focus)) {
            focusNextChild();
            event->accept();
            return;
        }
        break;
    }
    case Qt::Key_Delete:
        // Ctrl+Delete is consumed here and passed to nothing.
        if (event->modifiers().testFlag(Qt::ControlModifier)) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void TFStdDev::showEvent(QShowEvent *event)
{
    // Initializing on the first show covers forms that are shown without going through OpenInMode.
    if (!m_initialized)
        Initialize();
    QDialog::showEvent(event);
}

void TFStdDev::closeEvent(QCloseEvent *event)
{
    // The unsaved-record question applies only on the record page, with an open set out of browse
    // state and real changes; after Vazgeç m_closing skips it.
    if (!m_closing && CurrentPage() == RecordPage
        && (tDBG->State() != TDDSet::DataSetState::Browse && tDBG->Active())
        && (tDBG->Modified() || editorsChanged())
        && !m_sdm.AskYesNo(QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"))) {
        event->ignore();
        return;
    }
    // On the list page in mode 0 a pending grid edit is posted; a failed post is reported and the
    // form still closes, dropping the edit by the Cancel below.
    if (openMode == 0 && tDBG->Active() && tDBG->State() != TDDSet::DataSetState::Browse
        && CurrentPage() == ListPage && !tDBG->Post())
        m_sdm.ShowError(
            tDBG->LastError()
            + m_sdm.Translate(QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı.")));
    // Unsaved child rows are offered for saving; a refused save keeps the form open.
    if (!m_closing && !offerDetailSave(true)) {
        event->ignore();
        return;
    }
    // Pending changes are dropped and both sets are closed; m_closing is cleared only once the
    // close really goes ahead.
    tDBG->Cancel();
    tDBG->Close();
    TDBD->Close();
    m_closing = false;
    QDialog::closeEvent(event);
}
