/*
 * Builds and drives the main POS window. The left half shows the loaded check: header labels, a
 * lines table over CheckLinesModel, and the line and check keys. The right half is a page control
 * with hidden tabs that switches between the table page, the menu page and the waiter page. The
 * constructor builds all widgets and the main menu, repairs the check tables, starts the clock,
 * wires the helpers and ends with checkChanged. startScreen reads the display settings after each
 * login. SetupDepartment then applies the department and picks the page. checkChanged is the one
 * refresh after any change to the loaded check, and FDM holds that check for every page.
 */
#include "TFMain.h"

#include "BarcodeEntry.h"
#include "CheckLinesModel.h"
#include "CompanyDatabase.h"
#include "FormOpener.h"
#include "HotelStays.h"
#include "InvoicePrinting.h"
#include "KeyCardEncoder.h"
#include "OrderEntry.h"
#include "OrderScanner.h"
#include "OrderSend.h"
#include "OutputWindows.h"
#include "PosLogin.h"
#include "PrintJobRunner.h"
#include "QtUserInteraction.h"
#include "QueryReportWindows.h"
#include "ReportContext.h"
#include "ReportWindows.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "StandardForms.h"
#include "TFDM.h"
#include "TFDYSec.h"
#include "TFGYetki.h"
#include "TFOdaNo.h"
#include "TFPrgTarih.h"
#include "TFSDM.h"
#include "TFTSLogin.h"
#include "TFYazici.h"
#include "TextOutput.h"
#include "Voids.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

// m_menu, m_rules and m_entry take *FDM, and m_barcode takes *m_entry. Members are built in
// declaration order, not list order, so FDM and m_entry must stay declared before the members that
// use them.
TFMain::TFMain(TFSDM &sdm, QtUserInteraction *ui, QWidget *parent)
    : QMainWindow(parent)
    , FDM(std::make_unique<TFDM>(sdm))
    , m_sdm(sdm)
    , m_ui(ui)
    , m_tables(std::make_unique<TablePage>(sdm))
    , m_menu(std::make_unique<MenuPage>(sdm, *FDM))
    , m_rules(std::make_unique<PosScreenRules>(sdm, *FDM))
    , m_entry(std::make_unique<OrderEntry>(sdm, *FDM))
    , m_barcode(std::make_unique<BarcodeEntry>(sdm, *FDM, *m_entry))
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(TFSDM::applicationTitle);
    resize(1280, 800);
    // Tabs are tapped like buttons.
    setStyleSheet(QStringLiteral("QTabBar#tbMasaGrup::tab, QTabBar#TCUrunTur::tab, "
                                 "QTabBar#tbcAra::tab, QTabBar#TabKisi::tab "
                                 "{ min-height: 56px; min-width: 40px; padding: 2px 8px; } "
                                 "#dbcDepart QPushButton:checked { background: #1e88e5; "
                                 "color: white; font-weight: bold; }"));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *work = new QWidget(central);
    work->setObjectName(QStringLiteral("PanelWork"));
    auto *workLayout = new QHBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    // The check half is built first, with a stretch of 0, so its fixed width is kept and the page
    // control takes the rest of the row.
    workLayout->addWidget(buildCheckHalf(), 0);
    // The pages are switched by code; their tabs are not shown.
    PageControl = new QTabWidget(work);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The tab bar is shrunk to one pixel instead of being removed; pages are chosen with
    // setCurrentWidget.
    PageControl->tabBar()->setFixedSize(1, 1);
    PageControl->addTab(buildTablePage(), QStringLiteral("Masa"));
    PageControl->addTab(buildMenuPage(), QStringLiteral("Menü"));
    PageControl->addTab(buildWaiterPage(), QStringLiteral("Garson"));
    workLayout->addWidget(PageControl, 1);
    layout->addWidget(work, 1);
    setCentralWidget(central);
    Forms = new FormOpener(sdm, central, this);
    // The form registry is filled before buildMainMenu, so the menu entries that call OpenForm
    // find their forms.
    StandardForms::RegisterAll(Forms->registry);

    buildMainMenu();

    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("SB"));
    SBPanel0 = new QLabel(sb);
    SBPanel0->setObjectName(QStringLiteral("SBPanel0"));
    SBPanel1 = new QLabel(sb);
    SBPanel1->setObjectName(QStringLiteral("SBPanel1"));
    sb->addWidget(SBPanel0, 1);
    sb->addPermanentWidget(SBPanel1);
    // m_ui may be null. When it is not, the destructor hands the panels back as null before the
    // labels are destroyed.
    if (m_ui)
        m_ui->setStatusPanels(SBPanel0, SBPanel1);
    m_sdm.ShowLoginStatus();

    // A database older than the program gets its check tables and views completed once.
    m_sdm.ui.setBusy(true);
    m_sdm.schema.RunCheckTableRepairIfNeeded();
    m_sdm.ui.setBusy(false);

    // A table opened on another station shows busy without a tap: the table page reads again
    // while it is idle.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setObjectName(QStringLiteral("TmMasa"));
    // A 5-second interval; the timer is started and stopped only by ShowWorkPage, so it runs just
    // while the table page is up.
    m_idleTimer->setInterval(5000);
    connect(m_idleTimer, &QTimer::timeout, this, &TFMain::IdleRefresh);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    // The clock label is redrawn every second, showing only hours and minutes.
    connect(m_clockTimer, &QTimer::timeout, this, [this] {
        Saat->setText(m_sdm.clock.now().time().toString(QStringLiteral("HH:mm")));
    });
    m_clockTimer->start();
    // Saat is created in buildCheckHalf. It is set once here so the clock is not blank during the
    // first second.
    Saat->setText(m_sdm.clock.now().time().toString(QStringLiteral("HH:mm")));
    // A touch terminal shows the screen alone; a desk keeps its window frame.
    setWindowState(m_sdm.ReadStationSetting(QStringLiteral("Gorunum"),
                                            QStringLiteral("Tam Ekran Terminal"),
                                            QStringLiteral("0"))
                           == QLatin1String("1")
                       ? Qt::WindowFullScreen
                       : Qt::WindowMaximized);
    wireOrderEntry();
    wireVoids();
    // With every widget and wiring in place, checkChanged sets the labels and key states for the
    // start with no check loaded.
    checkChanged();
}

TFMain::~TFMain()
{
    // The status labels are children of this window's status bar and go with it, so the shared
    // interaction object must not keep pointers to them.
    if (m_ui)
        m_ui->setStatusPanels(nullptr, nullptr);
}

void TFMain::buildMainMenu()
{
    TFSDM &sdm = m_sdm;
    // "MM" names the main menu for its caption translations (Lng/FPOSFMainMM.Ln2).
    menuBar()->setObjectName(QStringLiteral("MM"));
    MenuAyarlar = menuBar()->addMenu(sdm.Translate(QStringLiteral("Ayarlar")));
    MenuAyarlar->setObjectName(QStringLiteral("MnAyarlar"));
    QMenu *dbMenu = MenuAyarlar->addMenu(sdm.Translate(QStringLiteral("Veritabanı İşlemleri")));
    dbMenu->setObjectName(QStringLiteral("MnVeritabaniIslemleri"));
    MnVeritabaniBelirle = dbMenu->addAction(sdm.Translate(QStringLiteral("Veritabanını Belirle")));
    MnVeritabaniBelirle->setObjectName(QStringLiteral("MnVeritabaniBelirle"));
    MnYeniVeritabani = dbMenu->addAction(sdm.Translate(QStringLiteral("Yeni Veritabanı Yarat")));
    MnYeniVeritabani->setObjectName(QStringLiteral("MnYeniVeritabani"));
    connect(MnVeritabaniBelirle, &QAction::triggered, this, &TFMain::MnVeritabaniBelirleClick);
    connect(MnYeniVeritabani, &QAction::triggered, this, &TFMain::MnYeniVeritabaniClick);
    MnProgramTarihi
        = MenuAyarlar->addAction(sdm.Translate(QStringLiteral("Program Tarihi Değiştir")));
    MnProgramTarihi->setObjectName(QStringLiteral("MnProgramTarihi"));
    connect(MnProgramTarihi, &QAction::triggered, this, &TFMain::MnProgramTarihiClick);
    MnAdisyonTabloDuzelt
        = MenuAyarlar->addAction(sdm.Translate(QStringLiteral("Adisyon Tablo ve View Düzelt")));
    MnAdisyonTabloDuzelt->setObjectName(QStringLiteral("MnAdisyonTabloDuzelt"));
    connect(MnAdisyonTabloDuzelt, &QAction::triggered, this, &TFMain::MnAdisyonTabloDuzeltClick);
    MnDepartmanSec = MenuAyarlar->addAction(sdm.Translate(QStringLiteral("Departman Seç")));
    MnDepartmanSec->setObjectName(QStringLiteral("MnDepartmanSec"));
    connect(MnDepartmanSec, &QAction::triggered, this, &TFMain::MnDepartmanSecClick);
    // Adds an entry to the settings menu with a translated caption and an object name; the caller
    // connects it.
    auto addEntry = [this, &sdm](const char *name, const QString &caption) {
        QAction *a = MenuAyarlar->addAction(sdm.Translate(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MnCalismaParametreleri
        = addEntry("MnCalismaParametreleri", QStringLiteral("Çalışma Paremetreleri"));
    MnTerminalOzellikleri
        = addEntry("MnTerminalOzellikleri", QStringLiteral("Terminal Özellikleri"));
    MnLogListesi = addEntry("MnLogListesi", QStringLiteral("Log Listesi"));
    // A check mark that shows and switches whether every statement is written into LOG.
    QAction *mnSqlLogaYaz = addEntry("MnSqlLogaYaz", QStringLiteral("SQL Loga Yaz"));
    mnSqlLogaYaz->setCheckable(true);
    // The check mark starts from the current setting, and each toggle writes it back through
    // SetSqlToLog.
    mnSqlLogaYaz->setChecked(sdm.SqlToLog());
    connect(mnSqlLogaYaz, &QAction::toggled, this, [&sdm](bool on) { sdm.SetSqlToLog(on); });
    MnDilCeviri = addEntry("MnDilCeviri", QStringLiteral("Dil Çeviri Tablosu"));
    MnGenelTablolar = addEntry("MnGenelTablolar", QStringLiteral("Genel Tablolar"));
    connect(
        MnCalismaParametreleri, &QAction::triggered, this, &TFMain::MnCalismaParametreleriClick);
    connect(MnTerminalOzellikleri, &QAction::triggered, this, &TFMain::MnTerminalOzellikleriClick);
    connect(MnLogListesi, &QAction::triggered, this, &TFMain::MnLogListesiClick);
    connect(MnDilCeviri, &QAction::triggered, this, &TFMain::MnDilCeviriClick);
    connect(MnGenelTablolar, &QAction::triggered, this, &TFMain::MnGenelTablolarClick);
    MnKullaniciTanimlari = addEntry("MnKullaniciTanimlari", QStringLiteral("Kullanıcı Tanımları"));
    MnGrupTanimlari = addEntry("MnGrupTanimlari", QStringLiteral("Grup Tanımları"));
    connect(MnKullaniciTanimlari, &QAction::triggered, this, &TFMain::MnKullaniciTanimlariClick);
    connect(MnGrupTanimlari, &QAction::triggered, this, &TFMain::MnGrupTanimlariClick);

    // The POS entries; those whose screens are not there yet stay disabled.
    QMenu *posMenu = menuBar()->addMenu(sdm.Translate(QStringLiteral("Sistem")));
    posMenu->setObjectName(QStringLiteral("MnSistem"));
    QAction *mnYazici = posMenu->addAction(sdm.Translate(QStringLiteral("Yazıcı Tanımları")));
    mnYazici->setObjectName(QStringLiteral("MnYaziciTanimlari"));
    mnYazici->setProperty("available", true);
    connect(mnYazici, &QAction::triggered, this, [this] { OpenPrinterAssignments(m_sdm, this); });
    for (const QString &caption : {QStringLiteral("Gelir Grup Tanımları"),
                                   QStringLiteral("Stok Kartları"),
                                   QStringLiteral("Açık Adisyonlar")}) {
        QAction *a = posMenu->addAction(sdm.Translate(caption));
        // The notBuilt property is read by the aboutToShow handler, so these entries stay disabled
        // even when the menu is open to everyone.
        a->setEnabled(false);
        a->setProperty("notBuilt", true);
    }
    // Entries whose screens are there.
    addOrderEntryMenu(posMenu);
    addXReportMenu(posMenu);
    ReportWindows::AddDesignEntries(posMenu, sdm, this);
    addCheckDesignMenu(posMenu);
    wireCheckLists(posMenu);
    wireInvoicePrinting(posMenu);
    wireDiscounts(posMenu);
    addZReportMenu(posMenu);
    addSalonMenu(posMenu);
    QMenu *cardTools = posMenu->addMenu(sdm.Translate(QStringLiteral("Haefele Kart Okuyucu")));
    cardTools->setObjectName(QStringLiteral("MnHaefele"));
    // The key-card encoder answers within its time-out or the tool says it did not.
    const auto encoderTool = [this, cardTools](const char *name,
                                               const QString &caption,
                                               QStringList (KeyCardEncoder::*tool)()) {
        QAction *a = cardTools->addAction(m_sdm.Translate(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, tool] {
            KeyCardEncoder encoder(m_sdm);
            m_sdm.ui.setBusy(true);
            const QStringList lines = (encoder.*tool)();
            m_sdm.ui.setBusy(false);
            m_sdm.ShowInfo(lines.join(u'\n'));
        });
    };
    encoderTool(
        "MnAyarlariGoster", QStringLiteral("Ayarları Göster"), &KeyCardEncoder::ShowSettings);
    encoderTool("MnAyarla", QStringLiteral("Ayarla"), &KeyCardEncoder::Configure);
    encoderTool("MnKartOku", QStringLiteral("Kart Oku"), &KeyCardEncoder::ReadCard);
    // With the system menu behind a right, its entries open only for a waiter group that holds
    // it (or after another waiter's authorisation).
    connect(posMenu, &QMenu::aboutToShow, this, [this, posMenu] {
        const bool gated = m_sdm.ReadSetting(QStringLiteral("Guvenlik"),
                                             QStringLiteral("Sistem Menusune Giris Sifreli"),
                                             QStringLiteral("0"))
                           == QLatin1String("1");
        const bool open = !gated || m_sdm.OperationAllowed(QStringLiteral("SISTEM MENUSU"));
        for (QAction *a : posMenu->actions())
            a->setEnabled((open || a == MnExit) && !a->property("notBuilt").toBool());
    });
    posMenu->addSeparator();
    MnExit = posMenu->addAction(sdm.Translate(QStringLiteral("Exit")));
    MnExit->setObjectName(QStringLiteral("MnExit"));
    connect(MnExit, &QAction::triggered, this, &TFMain::MnExitClick);
    // The query reports get their own menu on the bar, after "Sistem".
    QueryReportWindows::AddReportMenu(menuBar(), sdm, this);
}

void TFMain::MnVeritabaniBelirleClick()
{
    // The database choice, a new database and the program date are all behind the system password.
    if (!m_sdm.AskSystemPassword())
        return;
    TFDYSec dialog(m_sdm, this);
    dialog.exec();
    // Leaving the window without a choice keeps the database that was open.
    if (!m_sdm.connection.configured && m_sdm.DB.isOpen())
        m_sdm.connection.configured = true;
    // The status line is redrawn so that it shows the database now in use.
    m_sdm.ShowLoginStatus();
}

void TFMain::MnYeniVeritabaniClick()
{
    if (!m_sdm.AskSystemPassword())
        return;
    CompanyDatabase company(m_sdm);
    // Creating the database is left wholly to CompanyDatabase; the window only redraws the login
    // status afterwards.
    company.CreateCompanyDatabase();
    m_sdm.ShowLoginStatus();
}

void TFMain::MnProgramTarihiClick()
{
    if (!m_sdm.AskSystemPassword())
        return;
    TFPrgTarih dialog(m_sdm, this);
    dialog.exec();
    m_sdm.ShowLoginStatus(); // the login line shows the program date
}

void TFMain::MnAdisyonTabloDuzeltClick()
{
    // Asks first, then shows what the repair did.
    m_sdm.schema.CheckTableRepairMenu();
}

// Returns false only when the login window was left. A refused save returns true with nothing
// changed, so SetupDepartment does not take it as a reason to quit.
bool TFMain::RunPosLogin(bool departmentChange)
{
    // The waiter's new lines are saved before the department changes; a refused save keeps
    // them, and the department, on screen.
    if (departmentChange && !m_rules->SaveAndUnload()) {
        checkChanged();
        return true;
    }
    checkChanged();
    TFTSLogin login(m_sdm, departmentChange, this);
    // The login window can open the table definitions through this callback without knowing the
    // main window.
    login.openDefinitions = [this] { showSalonMasa(); };
    if (login.exec() != QDialog::Accepted)
        return false;
    // Whether the main menu bar is shown depends on the login that was just accepted.
    menuBar()->setVisible(login.showMainMenu());
    m_sdm.ShowLoginStatus();
    // startScreen reads the settings again, so a new department or user gets its own display.
    startScreen();
    return true;
}

void TFMain::MnDepartmanSecClick()
{
    // Leaving a department change keeps the department and the login the run had.
    RunPosLogin(true);
}

void TFMain::MnCalismaParametreleriClick()
{
    if (!m_sdm.AskSystemPassword())
        return;
    // The configuration form is limited to this program's rows. The settings cache is then
    // dropped, so later ReadSetting calls read the table again.
    Forms->OpenForm(QStringLiteral("TFConfig"),
                    0,
                    true,
                    QStringLiteral("PROGNAME=") + QuotedSql(TFSDM::programName));
    m_sdm.ClearSettingsCache();
}

void TFMain::MnTerminalOzellikleriClick()
{
    if (!m_sdm.AskSystemPassword())
        return;
    // The same configuration form, further limited to sections starting with this station's name.
    // The SQL dialect builds a case-insensitive match for it.
    Forms->OpenForm(
        QStringLiteral("TFConfig"),
        0,
        true,
        QStringLiteral("PROGNAME=") + QuotedSql(TFSDM::programName) + QStringLiteral(" AND ")
            + m_sdm.DB.dialect().likeIgnoreCase(
                QStringLiteral("SECTIONSTR"), QuotedSql(m_sdm.stationName + QStringLiteral("%"))));
    m_sdm.ClearSettingsCache();
}

void TFMain::MnLogListesiClick()
{
    Forms->OpenForm(QStringLiteral("TFLog"));
}

void TFMain::MnDilCeviriClick()
{
    Forms->OpenForm(QStringLiteral("TFDilCeviri"));
}

void TFMain::MnGenelTablolarClick()
{
    // The table editor asks the named password "Genel Tablolar" itself.
    Forms->OpenForm(QStringLiteral("TFTableEdit"), 0, true);
}

void TFMain::MnKullaniciTanimlariClick()
{
    // ShowFormModal applies the user-level gate of the user definitions.
    Forms->ShowFormModal(QStringLiteral("TFUser"));
}

void TFMain::MnGrupTanimlariClick()
{
    Forms->ShowFormModal(QStringLiteral("TFUserGrup"));
}

// Building the screen -------------------------------------------------------------------------

namespace {

// The smallest height, and for touchButton also the smallest width, that a finger-operated key
// gets.
constexpr int touchHeight = 60;

// Clicks on the empty area of the table list, which QListWidget does not report.
class EmptyAreaClicks : public QObject
{
public:
    // Parented to the list, so the filter is destroyed with it. It is installed on the viewport,
    // where the mouse events arrive.
    EmptyAreaClicks(QListWidget *list, std::function<void()> onEmpty)
        : QObject(list)
        , m_list(list)
        , m_onEmpty(std::move(onEmpty))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // itemAt returns null only where no tile stands, so a release over a tile is left to
            // itemClicked.
            if (!m_list->itemAt(mouse->position().toPoint()))
                m_onEmpty();
        }
        // The event is not consumed, so the list still handles its own clicks and selection.
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget *m_list;
    std::function<void()> m_onEmpty;
};

// The table list, whose tiles can stand at the places stored for them.
class TableList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    // Placed tiles need a list whose items may stand anywhere; the tiles are still not dragged.
    void allowPlaces(bool on)
    {
        // Free movement is what lets setPositionForIndex put a tile anywhere.
        setMovement(on ? QListView::Free : QListView::Static);
        // Fixed resizing keeps the list from laying the tiles out again, and over their stored
        // places, when the window is resized.
        setResizeMode(on ? QListView::Fixed : QListView::Adjust);
        // Free movement would let the operator drag tiles, so dragging is switched off again.
        setDragEnabled(false);
    }
    void place(QListWidgetItem *item, const QPoint &at)
    {
        setPositionForIndex(at, indexFromItem(item));
    }
};

// Clicks on a label, which QLabel does not report.
class LabelClicks : public QObject
{
public:
    LabelClicks(QLabel *label, std::function<void()> onClick)
        : QObject(label)
        , m_onClick(std::move(onClick))
    {
        // The filter installs itself and is parented to the label, so the caller keeps no pointer
        // to it.
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Any mouse button's release counts as a click, and the event still goes on to the label.
        if (event->type() == QEvent::MouseButtonRelease)
            m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// Only the direct child buttons are deleted. The host's grid layout stays and drops deleted
// widgets by itself, so the grid can be refilled at once.
void clearGrid(QWidget *host)
{
    for (QPushButton *b : host->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        delete b;
}

} // namespace

QPushButton *TFMain::touchButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(m_sdm.Translate(caption), parent);
    b->setObjectName(name);
    b->setMinimumHeight(touchHeight);
    b->setMinimumWidth(touchHeight);
    // NoFocus lets a tap leave the keyboard focus where it was, for example in the quantity or
    // password field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QIcon TFMain::tablePicture(int status)
{
    // The table status is an index into this list. A status outside it gets entry 3's grey, so
    // status 9 draws like status 3.
    static const QList<QColor> colours{QColor(76, 175, 80),   // free
                                       QColor(229, 57, 53),   // occupied
                                       QColor(251, 140, 0),   // printed
                                       QColor(120, 120, 120), // 3
                                       QColor(30, 136, 229),  // reserved
                                       QColor(120, 120, 120), // 5
                                       QColor(142, 36, 170)}; // 6
    QPixmap pixmap(56, 56);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // QList::value supplies the fallback colour for unknown statuses, without reading out of
    // range.
    p.setBrush(colours.value(status, colours.at(3)));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 10, 48, 36), 8, 8);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(18, 18, 20, 20));
    return QIcon(pixmap);
}

QWidget *TFMain::buildCheckHalf()
{
    auto *half = new QWidget(this);
    half->setObjectName(QStringLiteral("PanelAdisyon"));
    // The check half has a fixed width, and the page control beside it takes the remaining width.
    half->setFixedWidth(450);
    auto *v = new QVBoxLayout(half);
    v->setContentsMargins(0, 0, 0, 0);

    auto *header = new QGridLayout;
    // Creates a translated label with an object name, owned by the check half.
    auto label = [this, half](const char *name, const QString &caption) {
        auto *l = new QLabel(m_sdm.Translate(caption), half);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblMasa = label("lblMasa", QStringLiteral("Masa"));
    LMasaNo = label("LMasaNo", QString());
    // This larger bold font is reused for the net total further down.
    QFont big = LMasaNo->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    LMasaNo->setFont(big);
    lblTarih = label("lblTarih", QString());
    lblSaat = label("lblSaat", QString());
    lblHesap = label("lblHesap", QStringLiteral("Hesap"));
    LTur = label("LTur", QString());
    LMusteri = label("LMusteri", QString());
    LKisi = label("LKisi", QString());
    CBFisli = new QCheckBox(m_sdm.Translate(QStringLiteral("Fişli")), half);
    CBFisli->setObjectName(QStringLiteral("CBFisli"));
    // The "Fişli" box is display-only; startScreen shows it when the setting asks for it.
    CBFisli->setEnabled(false);
    CBFisli->setVisible(false);
    btnOpsiyon = touchButton(QStringLiteral("btnOpsiyon"), QStringLiteral("Opsiyonlar"), half);
    header->addWidget(lblMasa, 0, 0);
    header->addWidget(LMasaNo, 0, 1);
    header->addWidget(lblTarih, 0, 2);
    header->addWidget(lblSaat, 0, 3);
    header->addWidget(btnOpsiyon, 0, 4, 2, 1);
    header->addWidget(lblHesap, 1, 0);
    header->addWidget(LTur, 1, 1);
    header->addWidget(LMusteri, 1, 2);
    header->addWidget(LKisi, 1, 3);
    header->addWidget(CBFisli, 2, 0, 1, 2);
    v->addLayout(header);

    PIndS = new QWidget(half);
    PIndS->setObjectName(QStringLiteral("PIndS"));
    auto *ind = new QGridLayout(PIndS);
    ind->setContentsMargins(0, 0, 0, 0);
    lblServis = new QLabel(m_sdm.Translate(QStringLiteral("Ser&vis")), PIndS);
    lblServis->setObjectName(QStringLiteral("lblServis"));
    CBServis = new QComboBox(PIndS);
    CBServis->setObjectName(QStringLiteral("CBServis"));
    CBIndirim = new QComboBox(PIndS);
    CBIndirim->setObjectName(QStringLiteral("CBIndirim"));
    // Both combos offer the same rates and stay disabled, so they only show values.
    for (int rate : {0, 5, 10, 15, 20, 25, 50, 100}) {
        CBServis->addItem(QString::number(rate));
        CBIndirim->addItem(QString::number(rate));
    }
    CBServis->setEnabled(false);
    CBIndirim->setEnabled(false);
    LServisTutar = new QLabel(PIndS);
    LServisTutar->setObjectName(QStringLiteral("LServisTutar"));
    lblInd = new QLabel(m_sdm.Translate(QStringLiteral("Satır İndirim")), PIndS);
    lblInd->setObjectName(QStringLiteral("lblInd"));
    LSatirInd = new QLabel(PIndS);
    LSatirInd->setObjectName(QStringLiteral("LSatirInd"));
    btnInd = touchButton(QStringLiteral("btnInd"), QStringLiteral("İndirim"), PIndS);
    btnInd->setEnabled(false);
    LIndTutar = new QLabel(PIndS);
    LIndTutar->setObjectName(QStringLiteral("LIndTutar"));
    ind->addWidget(lblServis, 0, 0);
    ind->addWidget(CBServis, 0, 1);
    ind->addWidget(LServisTutar, 0, 2);
    ind->addWidget(lblInd, 1, 0);
    ind->addWidget(LSatirInd, 1, 1);
    ind->addWidget(btnInd, 0, 3, 2, 1);
    ind->addWidget(CBIndirim, 1, 2);
    ind->addWidget(LIndTutar, 1, 4);
    v->addWidget(PIndS);
    // Kept hidden until startScreen reads the display settings.
    PIndS->setVisible(false); // shown by the settings read at start

    TabKisi = new QTabBar(half);
    TabKisi->setObjectName(QStringLiteral("TabKisi"));
    // Person tabs 0 to 11, hidden until startScreen reads their setting.
    for (int person = 0; person <= 11; ++person)
        TabKisi->addTab(QString::number(person));
    TabKisi->setVisible(false);
    v->addWidget(TabKisi);

    // The lines model reads its rows through FDM, so it follows whichever check FDM has loaded.
    Lines = new CheckLinesModel(*FDM, m_sdm.regional, this);
    RDBD = new QTableView(half);
    RDBD->setObjectName(QStringLiteral("RDBD"));
    RDBD->setModel(Lines);
    RDBD->setSortingEnabled(false);
    RDBD->setSelectionBehavior(QAbstractItemView::SelectRows);
    RDBD->setSelectionMode(QAbstractItemView::SingleSelection);
    RDBD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RDBD->verticalHeader()->setVisible(false);
    RDBD->horizontalHeader()->setStretchLastSection(true);
    RDBD->verticalHeader()->setDefaultSectionSize(34);
    const QStringList &columns = CheckLinesModel::columnNames();
    // Of all the model's columns, only product, quantity, unit price, total and H are shown; the
    // rest stay in the model unseen.
    for (int c = 0; c < columns.size(); ++c) {
        const QString &name = columns.at(c);
        const bool shown = name == QLatin1String("URUNADI") || name == QLatin1String("ADET")
                           || name == QLatin1String("BIRIMFIYAT") || name == QLatin1String("TUTAR")
                           || name == QLatin1String("H");
        RDBD->setColumnHidden(c, !shown);
    }
    RDBD->setColumnWidth(columns.indexOf(QStringLiteral("H")), 28);
    RDBD->setColumnWidth(columns.indexOf(QStringLiteral("URUNADI")), 175);
    RDBD->setColumnWidth(columns.indexOf(QStringLiteral("ADET")), 55);
    RDBD->setColumnWidth(columns.indexOf(QStringLiteral("BIRIMFIYAT")), 85);
    Lines->setCaption(QStringLiteral("URUNADI"), m_sdm.Translate(QStringLiteral("Ürün")));
    Lines->setCaption(QStringLiteral("ADET"), m_sdm.Translate(QStringLiteral("Adet")));
    Lines->setCaption(QStringLiteral("BIRIMFIYAT"), m_sdm.Translate(QStringLiteral("Fiyat")));
    Lines->setCaption(QStringLiteral("TUTAR"), m_sdm.Translate(QStringLiteral("Tutar")));
    // The lines table takes all the spare height of the half.
    v->addWidget(RDBD, 1);

    EAciklama = new QLineEdit(half);
    EAciklama->setObjectName(QStringLiteral("EAciklama"));
    // The description field only displays text; it cannot be typed into.
    EAciklama->setReadOnly(true);
    v->addWidget(EAciklama);
    v->addWidget(buildBarcodePanel(half));

    auto *totals = new QHBoxLayout;
    lblNetToplam = new QLabel(m_sdm.Translate(QStringLiteral("Net Toplam")), half);
    lblNetToplam->setObjectName(QStringLiteral("lblNetToplam"));
    LToplam = new QLabel(half);
    LToplam->setObjectName(QStringLiteral("LToplam"));
    LToplam->setFont(big);
    LToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(lblNetToplam);
    totals->addWidget(LToplam, 1);
    v->addLayout(totals);

    // Line buttons: they work on the current line and wait for one.
    auto *lineRow = new QHBoxLayout;
    BtnSil = touchButton(QStringLiteral("BtnSil"), QStringLiteral("Sil"), half);
    BtnAzalt = touchButton(QStringLiteral("BtnAzalt"), QStringLiteral("Azalt"), half);
    BtnArtir = touchButton(QStringLiteral("BtnArtir"), QStringLiteral("Artır"), half);
    BtnEk = touchButton(QStringLiteral("BtnEk"), QStringLiteral("Ek İstek"), half);
    fd = touchButton(QStringLiteral("fd"), QStringLiteral("&F"), half);
    BtnPaket = touchButton(QStringLiteral("BtnPaket"), QStringLiteral("P"), half);
    btnIade = touchButton(QStringLiteral("btnIade"), QStringLiteral("İade"), half);
    lineRow->setSpacing(4);
    for (QPushButton *b : {BtnSil, BtnAzalt, BtnArtir, BtnEk, fd, BtnPaket, btnIade}) {
        // The line keys start disabled and are enabled by updateLineButtons, which checkChanged
        // calls.
        b->setEnabled(false);
        b->setMinimumWidth(56);
        lineRow->addWidget(b);
    }
    v->addLayout(lineRow);

    auto *checkRow = new QHBoxLayout;
    AraHesap = touchButton(QStringLiteral("AraHesap"), QStringLiteral("Sipariş"), half);
    BtnOdemeAl = touchButton(QStringLiteral("BtnOdemeAl"), QStringLiteral("&Kapat"), half);
    BtnVazgec = touchButton(QStringLiteral("BtnVazgec"), QStringLiteral("Vazgeç"), half);
    btnAdisyon = touchButton(QStringLiteral("btnAdisyon"), QStringLiteral("Adisyon"), half);
    btnFatura = touchButton(QStringLiteral("btnFatura"), QStringLiteral("Fatura"), half);
    // The keys are laid out in a different order from the one they were created in; the order of
    // this list is the order on screen.
    for (QPushButton *b : {AraHesap, btnAdisyon, btnFatura, BtnOdemeAl, BtnVazgec})
        checkRow->addWidget(b);
    connect(BtnVazgec, &QPushButton::clicked, this, &TFMain::BtnVazgecClick);
    connect(BtnOdemeAl, &QPushButton::clicked, this, &TFMain::BtnOdemeAlClick);
    // These wirings run here, once the check keys above exist.
    wireCheckPrinting();
    wireOrderSend();
    wireMoves();
    wireTables();
    v->addLayout(checkRow);

    auto *status = new QHBoxLayout;
    LGarson = label("LGarson", QStringLiteral("Garson  "));
    LGarsonAdi = label("LGarsonAdi", QString());
    LKasiyer = label("LKasiyer", QStringLiteral("Kasiyer"));
    LKasiyerAdi = label("LKasiyerAdi", QString());
    LDept = label("LDept", QString());
    LBLHHour = label("LBLHHour", QStringLiteral("Happy Hour Devrede"));
    LBLHHour->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LBLHHour->setVisible(false);
    PocketPic = label("PocketPic", QStringLiteral("▣"));
    PocketPic->setVisible(false);
    btnKasaHesap = touchButton(QStringLiteral("btnKasaHesap"), QStringLiteral("Kasa Hesap"), half);
    btnKasaHesap->setEnabled(false); // the cash desk summary comes with the cash desk
    Saat = touchButton(QStringLiteral("Saat"), QString(), half);
    // The clock key doubles as the operator's reconnect key.
    connect(Saat, &QPushButton::clicked, this, [this] {
        // The operator's reconnect; refused while a check is open, so nothing on screen is lost.
        if (FDM->CheckLoaded())
            return;
        // Up to three attempts, stopping as soon as the database is open.
        for (int attempt = 0; attempt < 3 && !m_sdm.DB.isOpen(); ++attempt)
            m_sdm.OpenDatabase();
        // The department screens are set up again only when the reconnect worked and a department
        // is known.
        if (m_sdm.DB.isOpen() && !m_sdm.departmentCode.isEmpty())
            SetupDepartment();
    });
    // The name under which this station's own check printer is looked up.
    new LabelClicks(LDept, [this] {
        m_sdm.ShowInfo(m_sdm.Translate(QStringLiteral("Adisyon Printerin Adi : "))
                       + m_sdm.systemUser);
    });
    for (QWidget *w : std::initializer_list<QWidget *>{
             LGarson, LGarsonAdi, LKasiyer, LKasiyerAdi, LDept, LBLHHour, PocketPic})
        status->addWidget(w);
    status->addStretch(1);
    status->addWidget(btnKasaHesap);
    status->addWidget(Saat);
    v->addLayout(status);
    // FDM raises this callback to show or hide the happy hour notice without knowing the window.
    FDM->happyHourLabelChanged = [this](bool visible) { LBLHHour->setVisible(visible); };
    return half;
}

QWidget *TFMain::buildTablePage()
{
    TSMasa = new QWidget(this);
    TSMasa->setObjectName(QStringLiteral("TSMasa"));
    auto *v = new QVBoxLayout(TSMasa);
    tbMasaGrup = new QTabBar(TSMasa);
    tbMasaGrup->setObjectName(QStringLiteral("tbMasaGrup"));
    tbMasaGrup->setMinimumHeight(touchHeight);
    tbMasaGrup->setExpanding(false);
    tbMasaGrup->setVisible(false);
    // Choosing a table group tab reads the tables again, filtered by that group.
    connect(tbMasaGrup, &QTabBar::currentChanged, this, [this] { RefreshTables(); });
    v->addWidget(tbMasaGrup);
    RMasa = new TableList(TSMasa);
    RMasa->setObjectName(QStringLiteral("RMasa"));
    RMasa->setViewMode(QListView::IconMode);
    RMasa->setIconSize(QSize(56, 56));
    RMasa->setGridSize(QSize(128, 104));
    RMasa->setResizeMode(QListView::Adjust);
    RMasa->setMovement(QListView::Static);
    RMasa->setWordWrap(true);
    RMasa->setUniformItemSizes(true);
    RMasa->setToolTip(m_sdm.Translate(QStringLiteral("Yeni Sipariş İçin ÇİFT tıklayınız...")));
    // One tap opens a table.
    connect(RMasa, &QListWidget::itemClicked, this, &TFMain::RMasaClick);
    // Taps on the empty area go to RMasaEmptyClick, which QListWidget would not report.
    RMasa->viewport()->installEventFilter(
        new EmptyAreaClicks(RMasa, [this] { RMasaEmptyClick(); }));
    // The table's popup menu: a long press or a right click on a table.
    RMasa->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RMasa, &QWidget::customContextMenuRequested, this, &TFMain::RMasaPopup);
    v->addWidget(RMasa, 1);
    // Quick department change: a tile per department of the waiter, five to a row.
    dbcDepart = new QWidget(TSMasa);
    dbcDepart->setObjectName(QStringLiteral("dbcDepart"));
    auto *tiles = new QGridLayout(dbcDepart);
    tiles->setContentsMargins(0, 0, 0, 0);
    // The tile strip stays hidden until showDepartmentTiles decides to fill it.
    dbcDepart->setVisible(false);
    v->addWidget(dbcDepart);
    return TSMasa;
}

QWidget *TFMain::buildMenuPage()
{
    TSMenu = new QWidget(this);
    TSMenu->setObjectName(QStringLiteral("TSMenu"));
    auto *v = new QVBoxLayout(TSMenu);
    TCUrunTur = new QTabBar(TSMenu);
    TCUrunTur->setObjectName(QStringLiteral("TCUrunTur"));
    TCUrunTur->setMinimumHeight(48);
    for (const QString &t : {QStringLiteral("Hepsi"),
                             QStringLiteral("Yiyec."),
                             QStringLiteral("İçecek"),
                             QStringLiteral("Diğer")})
        TCUrunTur->addTab(m_sdm.Translate(t));
    // A product-type tab change starts the groups at their first page, rebuilds them for that
    // type, and loads the menu of the current group.
    connect(TCUrunTur, &QTabBar::currentChanged, this, [this] {
        m_groupFirst = 0;
        showGroups();
        LoadMenu();
    });
    auto *top = new QHBoxLayout;
    top->addWidget(TCUrunTur, 1);
    // The waiter page is reached from the menu: a tile there hands the check to a waiter.
    btnGarsonlar = touchButton(QStringLiteral("btnGarsonlar"), QStringLiteral("Garson"), TSMenu);
    btnGarsonlar->setMinimumWidth(120);
    connect(btnGarsonlar, &QPushButton::clicked, this, &TFMain::LoadWaiters);
    top->addWidget(btnGarsonlar);
    v->addLayout(top);

    GBUrun = new QGroupBox(m_sdm.Translate(QStringLiteral("Gruplar")), TSMenu);
    GBUrun->setObjectName(QStringLiteral("GBUrun"));
    auto *groupBox = new QHBoxLayout(GBUrun);
    DBCUGrup = new QWidget(GBUrun);
    DBCUGrup->setObjectName(QStringLiteral("DBCUGrup"));
    // The grid is not kept in a member; showGroups gets it back from DBCUGrup->layout().
    new QGridLayout(DBCUGrup);
    groupBox->addWidget(DBCUGrup, 1);
    auto *groupPaging = new QVBoxLayout;
    SBGrupGeri = touchButton(QStringLiteral("SBGrupGeri"), QStringLiteral("▲"), GBUrun);
    SBGrupIleri = touchButton(QStringLiteral("SBGrupIleri"), QStringLiteral("▼"), GBUrun);
    groupPaging->addWidget(SBGrupGeri);
    groupPaging->addWidget(SBGrupIleri);
    groupBox->addLayout(groupPaging);
    connect(SBGrupGeri, &QPushButton::clicked, this, [this] {
        // Paging back moves by m_groupStep and never goes below the first group.
        m_groupFirst = qMax(0, m_groupFirst - m_groupStep);
        showGroups();
    });
    connect(SBGrupIleri, &QPushButton::clicked, this, [this] {
        // Paging forward moves only when there is a group beyond the step. With 30 groups, a step
        // of 30 and the first page shown, 0 + 30 < 30 is false, so the page stays.
        if (m_groupFirst + m_groupStep < m_groups.size())
            m_groupFirst += m_groupStep;
        showGroups();
    });
    v->addWidget(GBUrun);

    auto *products = new QHBoxLayout;
    DBCUrun = new QWidget(TSMenu);
    DBCUrun->setObjectName(QStringLiteral("DBCUrun"));
    DBCUrun->setToolTip(m_sdm.Translate(QStringLiteral("Ürünü Seçiniz")));
    (new QGridLayout(DBCUrun))->setAlignment(Qt::AlignTop);
    products->addWidget(DBCUrun, 1);
    auto *productPaging = new QVBoxLayout;
    SBUrunUp = touchButton(QStringLiteral("SBUrunUp"), QStringLiteral("Yukarı"), TSMenu);
    SBUrunDown = touchButton(QStringLiteral("SBUrunDown"), QStringLiteral("Aşağı"), TSMenu);
    productPaging->addWidget(SBUrunUp);
    productPaging->addWidget(SBUrunDown);
    productPaging->addStretch(1);
    products->addLayout(productPaging);
    connect(SBUrunUp, &QPushButton::clicked, this, [this] {
        m_productFirst = qMax(0, m_productFirst - m_productStep);
        showProducts();
    });
    connect(SBUrunDown, &QPushButton::clicked, this, [this] {
        // As with the groups: 40 products with a step of 30 can move from 0 to 30 but no further.
        if (m_productFirst + m_productStep < m_products.size())
            m_productFirst += m_productStep;
        showProducts();
    });
    v->addLayout(products, 1);

    tbcAra = new QTabBar(TSMenu);
    tbcAra->setObjectName(QStringLiteral("tbcAra"));
    tbcAra->setExpanding(true);
    tbcAra->setMinimumHeight(touchHeight);
    // Tab 0 is a blank tab that means no letter; LetterTabChanged ignores it.
    tbcAra->addTab(QStringLiteral(" "));
    // The letters A to Z, without Q and W.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        if (c != u'Q' && c != u'W')
            tbcAra->addTab(QString(QChar(c)));
    connect(tbcAra, &QTabBar::currentChanged, this, &TFMain::LetterTabChanged);
    v->addWidget(tbcAra);

    // The quantity keys fill the quantity field (wired with order entry).
    auto *keys = new QGridLayout;
    keys->setSpacing(4);
    TAdet = new QLineEdit(TSMenu);
    TAdet->setObjectName(QStringLiteral("TAdet"));
    TAdet->setMinimumHeight(touchHeight);
    TAdet->setMaximumWidth(110);
    QFont qf = TAdet->font();
    qf.setPointSize(qf.pointSize() + 6);
    TAdet->setFont(qf);
    keys->addWidget(TAdet, 0, 0);
    LAdet = new QLabel(TSMenu);
    LAdet->setObjectName(QStringLiteral("LAdet"));
    LAdet->setAlignment(Qt::AlignCenter);
    keys->addWidget(LAdet, 1, 0);
    for (int d = 0; d <= 9; ++d) {
        QPushButton *b = touchButton(QStringLiteral("SB%1").arg(d), QString::number(d), TSMenu);
        // 1 to 5 on the first row, 6 to 9 and 0 on the second.
        const int place = d == 0 ? 9 : d - 1;
        // For example, key 3 gets place 2 (row 0, column 3), and key 0 gets place 9 (row 1, column
        // 5), after 6 to 9.
        keys->addWidget(b, place / 5, 1 + place % 5);
    }
    QPushButton *kusurat = touchButton(QStringLiteral("SBKusurat"), m_entry->DecimalKey(), TSMenu);
    // Both optional keys are shown or hidden from settings read once, when the window is built.
    kusurat->setVisible(m_sdm.ReadSetting(QStringLiteral("Gorunum"),
                                          QStringLiteral("Kusurat Tusu Aktif"),
                                          QStringLiteral("1"))
                        == QLatin1String("1"));
    QPushButton *sb15 = touchButton(QStringLiteral("SB15"), QStringLiteral("1,5"), TSMenu);
    sb15->setVisible(m_sdm.ReadSetting(QStringLiteral("Gorunum"),
                                       QStringLiteral("1,5 Butonu Aktif"),
                                       QStringLiteral("0"))
                     == QLatin1String("1"));
    QPushButton *half = touchButton(QStringLiteral("btn1"), QStringLiteral("0.5"), TSMenu);
    QPushButton *quarter = touchButton(QStringLiteral("btn3"), QStringLiteral("0.25"), TSMenu);
    QPushButton *clear = touchButton(QStringLiteral("btnSil2"), QStringLiteral("Sil"), TSMenu);
    // Happy hour is wired in TFMainDiscounts.cpp, the waste key in TFMainVoids.cpp.
    QPushButton *minus = touchButton(QStringLiteral("SBEksiUrun"), QStringLiteral("-"), TSMenu);
    QPushButton *hh = touchButton(QStringLiteral("sbhhour"), QStringLiteral("HH"), TSMenu);
    QPushButton *waste = touchButton(QStringLiteral("ZayiiBtn"), QStringLiteral("Z"), TSMenu);
    keys->addWidget(kusurat, 0, 6);
    keys->addWidget(half, 0, 7);
    keys->addWidget(quarter, 0, 8);
    keys->addWidget(sb15, 0, 9);
    keys->addWidget(clear, 1, 6);
    keys->addWidget(minus, 1, 7);
    keys->addWidget(hh, 1, 8);
    keys->addWidget(waste, 1, 9);
    // The waste key starts disabled.
    waste->setEnabled(false);
    v->addLayout(keys);
    return TSMenu;
}

QWidget *TFMain::buildWaiterPage()
{
    TSGarson = new QWidget(this);
    TSGarson->setObjectName(QStringLiteral("TSGarson"));
    auto *v = new QVBoxLayout(TSGarson);
    DBCGarson = new QWidget(TSGarson);
    DBCGarson->setObjectName(QStringLiteral("DBCGarson"));
    (new QGridLayout(DBCGarson))->setAlignment(Qt::AlignTop);
    v->addWidget(DBCGarson, 1);
    auto *box
        = new QGroupBox(m_sdm.Translate(QStringLiteral("Lütfen Kartınızı Okutunuz")), TSGarson);
    box->setObjectName(QStringLiteral("GBGarsonSifre"));
    auto *row = new QHBoxLayout(box);
    EGarsonSifre = new QLineEdit(box);
    EGarsonSifre->setObjectName(QStringLiteral("EGarsonSifre"));
    // The password field hides what the card reader types; Enter then checks the code.
    EGarsonSifre->setEchoMode(QLineEdit::Password);
    EGarsonSifre->setMinimumHeight(touchHeight);
    connect(EGarsonSifre, &QLineEdit::returnPressed, this, &TFMain::EGarsonSifreEnter);
    row->addWidget(EGarsonSifre, 1);
    BitBtn5 = touchButton(QStringLiteral("BitBtn5"), QStringLiteral("Önceki"), box);
    BitBtn6 = touchButton(QStringLiteral("BitBtn6"), QStringLiteral("Sonraki"), box);
    BitBtn5->setMinimumWidth(120);
    BitBtn6->setMinimumWidth(120);
    connect(BitBtn5, &QPushButton::clicked, this, [this] {
        m_waiterFirst = qMax(0, m_waiterFirst - m_groupStep);
        showWaiters();
    });
    connect(BitBtn6, &QPushButton::clicked, this, [this] {
        if (m_waiterFirst + m_groupStep < m_waiters.size())
            m_waiterFirst += m_groupStep;
        showWaiters();
    });
    row->addWidget(BitBtn5);
    row->addWidget(BitBtn6);
    v->addWidget(box);
    return TSGarson;
}

// Start-up and department ----------------------------------------------------------------------

void TFMain::startScreen()
{
    // Only the value "1" turns a flag on; any other text counts as off.
    auto flag = [this](const QString &section, const QString &key, const QString &def) {
        return m_sdm.ReadSetting(section, key, def) == QLatin1String("1");
    };
    m_english = flag(QStringLiteral("DIL"), QStringLiteral("English Active"), QStringLiteral("0"));
    m_printAndLeave = flag(QStringLiteral("Adisyon"),
                           QStringLiteral("Adisyonu Yazdirip Masaya Birak"),
                           QStringLiteral("0"));
    // FDM keeps its own copy of the print-and-leave setting.
    FDM->printAndLeave = m_printAndLeave;
    // This setting is written back as "0" on every start, whatever it held before.
    m_sdm.WriteSetting(QStringLiteral("Adisyon"),
                       QStringLiteral("Z Raporu Alındığında Gün Bitmesede Tarihi Ilerlet"),
                       QStringLiteral("0"));
    m_quickDepartments = flag(
        QStringLiteral("Gorunum"), QStringLiteral("Hizli Dept Degisim Aktif"), QStringLiteral("0"));
    m_tablePositions = flag(QStringLiteral("Menu"),
                            QStringLiteral("Masaları X Y Pos Gore Yerlestir"),
                            QStringLiteral("0"));
    // The cast is valid because RMasa was created as a TableList in buildTablePage.
    static_cast<TableList *>(RMasa)->allowPlaces(m_tablePositions);
    tbcAra->setVisible(flag(
        QStringLiteral("Gorunum"), QStringLiteral("Urun Harf Ile Arama"), QStringLiteral("1")));
    TabKisi->setVisible(flag(
        QStringLiteral("Gorunum"), QStringLiteral("Kisi Butonları Acık"), QStringLiteral("0")));
    PIndS->setVisible(flag(QStringLiteral("Gorunum"),
                           QStringLiteral("Indirim ve Servis Devrede"),
                           QStringLiteral("0")));
    CBFisli->setVisible(flag(
        QStringLiteral("Gorunum"), QStringLiteral("Fisli Sistem Devrede"), QStringLiteral("0")));
    const bool hidePackage = flag(
        QStringLiteral("Gorunum"), QStringLiteral("Paket ve Iade Gorunmesin"), QStringLiteral("0"));
    BtnPaket->setVisible(!hidePackage);
    // The return key is also hidden in print-and-leave mode.
    btnIade->setVisible(!hidePackage && !m_printAndLeave);
    if (hidePackage)
        BtnSil->setText(m_sdm.Translate(QStringLiteral("İade / Sil")));
    // The order matters. The print-and-leave caption is set first, and the caption setting is then
    // read with the current text as its default. With no setting stored, "Ara Hesap" therefore
    // stays.
    if (m_printAndLeave)
        AraHesap->setText(m_sdm.Translate(QStringLiteral("Ara Hesap")));
    AraHesap->setText(m_sdm.ReadSetting(
        QStringLiteral("Gorunum"), QStringLiteral("AraHesap Caption"), AraHesap->text()));
    btnAdisyon->setText(m_sdm.ReadSetting(
        QStringLiteral("Gorunum"), QStringLiteral("Adisyon Caption"), QStringLiteral("Adisyon")));
    BtnOdemeAl->setText(m_sdm.ReadSetting(
        QStringLiteral("Gorunum"), QStringLiteral("OdemeAl Caption"), QStringLiteral("Kapat")));
    // A value that is not a number, or is not above 0, falls back to the default: "abc" or "0"
    // both give 5.
    auto number = [this](const QString &section, const QString &key, int def) {
        bool ok = false;
        const int n = m_sdm.ReadSetting(section, key, QString::number(def)).toInt(&ok);
        return ok && n > 0 ? n : def;
    };
    m_groupColumns = number(QStringLiteral("Menu"), QStringLiteral("Menu Grup Kolon Sayısi"), 5);
    m_groupRows = number(QStringLiteral("Menu"), QStringLiteral("Menu Grup Satir Sayısi"), 5);
    m_productColumns = number(QStringLiteral("Menu"), QStringLiteral("Menu Kolon Sayıs"), 5);
    m_productRows = number(QStringLiteral("Menu"), QStringLiteral("Menu Satir Sayıs"), 5);
    // Rows of 60 px at the least: the grids are limited to what the screen shows.
    m_groupRows = qMin(m_groupRows, 2);
    m_productRows = qMin(m_productRows, 6);
    m_groupStep
        = number(QStringLiteral("MenuG"), QStringLiteral("Ileri Geri Tusu Urun Sayısı"), 30);
    m_productStep
        = number(QStringLiteral("MenuM"), QStringLiteral("Ileri Geri Tusu Urun Sayısı"), 30);
    // The English captions come after the caption settings, so they replace both the translations
    // and the stored captions.
    if (m_english)
        applyEnglishCaptions();
    FDM->manualHappyHour = false;
    FDM->happyHourLabelVisible = false;
    LBLHHour->setVisible(false);
    // A waiter accepted by card at the previous login does not carry over.
    m_acceptedWaiter.clear();
    // SetupDepartment may itself run the department login when no department is set.
    SetupDepartment();
    const QString missing = m_rules->MissingRevenueGroupText();
    if (!missing.isEmpty())
        FDM->PosMessage(missing, false, 20, QStringLiteral("red"));
    // The staff folio is ensured only when the hotel's RES table exists in this database.
    if (m_sdm.DB.hasTable(QStringLiteral("RES")))
        HotelStays(m_sdm.DB, m_sdm.settings).EnsureStaffFolio(m_sdm.ProgramDate());
    FDM->LoadCheckRates();
    orderEntrySettings();
    const bool firstStart = !m_started;
    m_started = true;
    // The old-date Z report offer is made on the first startScreen only, not after later logins or
    // department changes.
    if (firstStart)
        offerZReportForOldDate();
}

void TFMain::applyEnglishCaptions()
{
    const QStringList types{QStringLiteral("All"),
                            QStringLiteral("Food"),
                            QStringLiteral("Bvg"),
                            QStringLiteral("Other")};
    // The product-type tabs are renamed by position, in the order they were added in
    // buildMenuPage.
    for (int i = 0; i < types.size(); ++i)
        TCUrunTur->setTabText(i, types.at(i));
    BtnOdemeAl->setText(QStringLiteral("Payment "));
    AraHesap->setText(QStringLiteral("Order"));
    LGarson->setText(QStringLiteral("Waiter"));
    LKasiyer->setText(QStringLiteral("Cashier"));
    lblSaat->setText(QStringLiteral("Time"));
    lblMasa->setText(QStringLiteral("Table"));
    lblTarih->setText(QStringLiteral("Date"));
    lblHesap->setText(QStringLiteral("Account"));
    lblServis->setText(QStringLiteral("Service"));
    LBLHHour->setText(QStringLiteral("HappyHour"));
    lblNetToplam->setText(QStringLiteral("Net Total"));
    lblInd->setText(QStringLiteral("Disc%"));
    btnOpsiyon->setText(QStringLiteral("Options"));
    btnKasaHesap->setText(QStringLiteral("Cash Totals"));
    BtnSil->setText(QStringLiteral("Del"));
    // The quantity clear key has no member, so it is found by its object name.
    if (auto *del = findChild<QPushButton *>(QStringLiteral("btnSil2")))
        del->setText(QStringLiteral("Del"));
    BtnAzalt->setText(QStringLiteral("Down"));
    BtnArtir->setText(QStringLiteral("Up"));
    BtnEk->setText(QStringLiteral("AddOns"));
    BtnVazgec->setText(QStringLiteral("Cancel"));
    BtnPaket->setText(QStringLiteral("P"));
    btnAdisyon->setText(QStringLiteral("Check"));
    btnIade->setText(QStringLiteral("Return"));
    btnInd->setText(QStringLiteral("Disc"));
    Lines->setCaption(QStringLiteral("URUNADI"), QStringLiteral("Item"));
    Lines->setCaption(QStringLiteral("ADET"), QStringLiteral("Qty"));
    Lines->setCaption(QStringLiteral("BIRIMFIYAT"), QStringLiteral("Price"));
    Lines->setCaption(QStringLiteral("ACIKLAMA"), QStringLiteral("Adds"));
}

bool TFMain::tposMode() const
{
    return FDM->tposMode;
}

void TFMain::SetupDepartment()
{
    // Spaces are stripped from the department code, so a code of only spaces counts as empty.
    m_sdm.departmentCode.remove(u' ');
    if (m_sdm.departmentCode.isEmpty()) {
        // Without a department the department login runs, and leaving it ends the program.
        if (!RunPosLogin(true))
            QApplication::exit(0);
        return;
    }
    LDept->setText(m_sdm.departmentName);
    // The department's mode decides everything below: TPOS shows tables first and gets the order
    // and check keys.
    FDM->tposMode = m_rules->TposMode(m_sdm.departmentCode);
    AraHesap->setVisible(FDM->tposMode);
    // The check print key is hidden in print-and-leave mode, even for TPOS.
    btnAdisyon->setVisible(FDM->tposMode && !m_printAndLeave);
    // The waste key belongs to FPOS mode; it works on the current line.
    if (auto *waste = findChild<QPushButton *>(QStringLiteral("ZayiiBtn")))
        waste->setProperty("modeAllowsWaste", !FDM->tposMode);
    Lines->setProductNames(m_rules->ProductNames());
    const QStringList groups = m_tables->TableGroups();
    {
        // Signals are blocked so that removing and adding tabs does not call RefreshTables once
        // per tab.
        const QSignalBlocker block(tbMasaGrup);
        while (tbMasaGrup->count() > 0)
            tbMasaGrup->removeTab(0);
        if (!groups.isEmpty()) {
            // Tab 0, "HEPSİ", means all groups; RefreshTables passes an empty group for it.
            tbMasaGrup->addTab(QStringLiteral("HEPSİ"));
            for (const QString &g : groups)
                tbMasaGrup->addTab(g);
        }
    }
    tbMasaGrup->setVisible(!groups.isEmpty());
    showDepartmentTiles();
    // A new department starts on the first group page with no group chosen, so showGroups picks
    // the first group.
    m_groupFirst = 0;
    m_group.clear();
    showGroups();
    startOrderScanner();
    ShowWorkPage();
}

// Pages ----------------------------------------------------------------------------------------

void TFMain::ShowWorkPage()
{
    // The menu page is shown when the department is not TPOS, or when a check is loaded. Otherwise
    // the table page is shown, and only that page runs the idle refresh.
    if (!FDM->tposMode || FDM->CheckLoaded()) {
        PageControl->setCurrentWidget(TSMenu);
        LoadMenu();
        m_idleTimer->stop();
    } else {
        PageControl->setCurrentWidget(TSMasa);
        RefreshTables();
        m_idleTimer->start();
    }
}

void TFMain::RefreshTables()
{
    // With a check loaded, a table refresh shows the menu instead.
    if (FDM->CheckLoaded()) {
        LoadMenu();
        return;
    }
    const int tab = tbMasaGrup->currentIndex();
    // Tab 0, or no tab at all, gives an empty group, which means every table.
    const QString group = tab > 0 ? tbMasaGrup->tabText(tab) : QString();
    const QList<TablePage::Tile> tiles = m_tables->RefreshTables(group);
    // The current table number is remembered, so the same tile is selected again after the list is
    // rebuilt.
    const QString current
        = RMasa->currentItem() ? RMasa->currentItem()->data(Qt::UserRole).toString() : QString();
    RMasa->clear();
    for (const TablePage::Tile &t : tiles) {
        auto *item = new QListWidgetItem(tablePicture(t.picture), t.caption, RMasa);
        // Each item carries its table number under UserRole and its picture status under UserRole
        // + 1.
        item->setData(Qt::UserRole, t.tableNo);
        item->setData(Qt::UserRole + 1, t.picture);
        item->setSizeHint(QSize(124, 100));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (t.tableNo == current)
            RMasa->setCurrentItem(item);
    }
    // Tiles are placed only after all items exist, because placeTables pairs tiles and items by
    // index.
    if (m_tablePositions)
        placeTables(tiles);
}

void TFMain::placeTables(const QList<TablePage::Tile> &tiles)
{
    // Tables with a stored position stand there; the others keep the place the list gives
    // them, which is stored so they stay there from now on.
    RMasa->doItemsLayout();
    QList<TablePage::Position> automatic;
    for (int i = 0; i < tiles.size() && i < RMasa->count(); ++i) {
        const TablePage::Tile &t = tiles.at(i);
        QListWidgetItem *item = RMasa->item(i);
        // A stored position of 0,0 means the table has none; a stored position is applied as it
        // is.
        if (t.x != 0 || t.y != 0) {
            static_cast<TableList *>(RMasa)->place(item, QPoint(t.x, t.y));
        } else if (t.listed) {
            // visualItemRect is in viewport coordinates, so the scroll offsets are added. A tile
            // at (10,20) with a vertical scroll of 300 is stored as (10,320).
            const QPoint at = RMasa->visualItemRect(item).topLeft()
                              + QPoint(RMasa->horizontalScrollBar()->value(),
                                       RMasa->verticalScrollBar()->value());
            // Each coordinate is at least 1, so a stored position can never read as 0,0 and be
            // taken for none.
            automatic << TablePage::Position{t.tableNo, qMax(1, at.x()), qMax(1, at.y())};
        }
    }
    // Only the tables placed automatically in this pass are stored; the list may be empty.
    m_tables->StorePositions(automatic);
}

void TFMain::showDepartmentTiles()
{
    clearGrid(dbcDepart);
    // The tiles are used only with the quick-change setting and in TPOS mode.
    dbcDepart->setVisible(m_quickDepartments && FDM->tposMode);
    if (!dbcDepart->isVisible())
        return;
    auto *grid = static_cast<QGridLayout *>(dbcDepart->layout());
    int n = 0;
    // Five tiles to a row, one for each department of the waiter; the station's department is
    // checked, matched without regard to case.
    for (const PosLogin::Department &d : PosLogin(m_sdm).WaiterDepartments()) {
        QPushButton *b = touchButton(QStringLiteral("Dept_") + d.code, d.name, dbcDepart);
        b->setCheckable(true);
        b->setChecked(d.code.compare(m_sdm.departmentCode, Qt::CaseInsensitive) == 0);
        connect(
            b, &QPushButton::clicked, this, [this, code = d.code] { DepartmentTileClick(code); });
        grid->addWidget(b, n / 5, n % 5);
        ++n;
    }
}

void TFMain::DepartmentTileClick(const QString &departmentCode)
{
    // The waiter's new lines are saved first; a refused save keeps them and the department.
    if (!m_rules->SaveAndUnload()) {
        checkChanged();
        return;
    }
    checkChanged();
    // A refused switch rebuilds the tiles, because the tapped checkable tile has already toggled;
    // the rebuild checks the unchanged department again.
    if (PosLogin(m_sdm).SwitchDepartment(departmentCode))
        SetupDepartment();
    else
        showDepartmentTiles();
}

void TFMain::RMasaPopup(const QPoint &at)
{
    QListWidgetItem *item = RMasa->itemAt(at);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PMMasa"));
    QAction *orders = menu.addAction(m_sdm.Translate(QStringLiteral("Yeni Siparişleri  Gir")));
    orders->setObjectName(QStringLiteral("MnYeniSiparis"));
    // Both entries need a table under the press; on the empty area, the menu shows them disabled.
    orders->setEnabled(item != nullptr);
    QAction *rename
        = menu.addAction(m_sdm.Translate(QStringLiteral("Masaya Isim / Adisyon No Yaz")));
    rename->setObjectName(QStringLiteral("MnMasaIsim"));
    rename->setEnabled(item != nullptr);
    menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 4px 24px; }"));
    // The position from customContextMenuRequested is in viewport coordinates, so it is mapped
    // from the viewport.
    QAction *chosen = menu.exec(RMasa->viewport()->mapToGlobal(at));
    // Entering orders from the menu works like a tap on the table.
    if (chosen == orders && item) {
        RMasa->setCurrentItem(item);
        RMasaClick(item);
    } else if (chosen == rename && item) {
        RMasa->setCurrentItem(item);
        MnMasaIsimClick(item->data(Qt::UserRole).toString());
    }
}

void TFMain::IdleRefresh()
{
    // The idle refresh runs only on the TPOS table page, with no check loaded and a department
    // set, so it never redraws under a waiter's work.
    if (FDM->tposMode && !FDM->CheckLoaded() && PageControl->currentWidget() == TSMasa
        && !m_sdm.departmentCode.isEmpty())
        RefreshTables();
}

void TFMain::showGroups()
{
    // The product-type tab index is the ProductType, and an index of -1 is read as type 0.
    const auto type = MenuPage::ProductType(qMax(0, TCUrunTur->currentIndex()));
    m_groups = m_menu->LoadGroups(type);
    clearGrid(DBCUGrup);
    auto *grid = static_cast<QGridLayout *>(DBCUGrup->layout());
    const int shown = m_groupColumns * m_groupRows;
    // A page shows at most columns × rows groups starting at m_groupFirst. With 5 × 2 and a first
    // group of 10, groups 10 to 19 are shown.
    for (int i = 0; i < shown && m_groupFirst + i < m_groups.size(); ++i) {
        const MenuPage::Group &g = m_groups.at(m_groupFirst + i);
        QPushButton *b = touchButton(QStringLiteral("Grup") + g.code, g.name.trimmed(), DBCUGrup);
        b->setCheckable(true);
        b->setChecked(g.code == m_group);
        connect(b, &QPushButton::clicked, this, [this, code = g.code] { GroupClick(code); });
        grid->addWidget(b, i / m_groupColumns, i % m_groupColumns);
        // show() is needed because the tiles are added after their parent is already visible.
        b->show();
    }
    // With no group chosen, for example right after SetupDepartment, the first group becomes the
    // current one.
    if (m_group.isEmpty() && !m_groups.isEmpty())
        m_group = m_groups.first().code;
}

void TFMain::GroupClick(const QString &groupCode)
{
    m_group = groupCode;
    m_productFirst = 0;
    // The group tiles are checked again by object name instead of being rebuilt, so the group page
    // stays where it is.
    for (QPushButton *b : DBCUGrup->findChildren<QPushButton *>())
        b->setChecked(b->objectName() == QStringLiteral("Grup") + groupCode);
    LoadMenu();
}

void TFMain::LoadMenu()
{
    // Loading the menu always brings the menu page up, whichever page was shown.
    if (PageControl->currentWidget() != TSMenu)
        PageControl->setCurrentWidget(TSMenu);
    const auto type = MenuPage::ProductType(qMax(0, TCUrunTur->currentIndex()));
    // With no group chosen, the product list is empty.
    m_products = m_group.isEmpty() ? QList<MenuPage::Product>() : m_menu->LoadMenu(m_group, type);
    // The first product is kept within the list: 12 products with a first of 30 give 11, and an
    // empty list gives 0.
    m_productFirst = qMin(m_productFirst, int(qMax<qsizetype>(0, m_products.size() - 1)));
    showProducts();
}

void TFMain::showProducts()
{
    clearGrid(DBCUrun);
    auto *grid = static_cast<QGridLayout *>(DBCUrun->layout());
    const int shown = m_productColumns * m_productRows;
    const QFont::Weight weight = QFont::DemiBold;
    // As with the groups, a page shows at most columns × rows products from m_productFirst.
    for (int i = 0; i < shown && m_productFirst + i < m_products.size(); ++i) {
        const MenuPage::Product &p = m_products.at(m_productFirst + i);
        // The tile shows the product name, and under it the price with two decimals in the
        // regional format.
        QPushButton *b = touchButton(QStringLiteral("Urun%1").arg(p.id),
                                     p.name + u'\n' + m_sdm.regional.formatNumber(p.price, 2),
                                     DBCUrun);
        QFont f = b->font();
        f.setWeight(weight);
        b->setFont(f);
        b->setMinimumHeight(70);
        connect(b, &QPushButton::clicked, this, [this, id = p.id] { ProductClick(id); });
        grid->addWidget(b, i / m_productColumns, i % m_productColumns);
        b->show();
    }
}

void TFMain::LetterTabChanged(int index)
{
    // The blank tab 0 adds no letter.
    if (index <= 0)
        return;
    // The quantity field serves as the letter buffer, and its default "1" is dropped before the
    // first letter.
    if (TAdet->text() == QLatin1String("1"))
        TAdet->clear();
    TAdet->setText(TAdet->text() + tbcAra->tabText(index));
    // When the letters match a product, its row becomes the first on the page; when nothing
    // matches, the page is left as it was.
    const int row = MenuPage::FindByLetters(m_products, TAdet->text());
    if (row >= 0) {
        m_productFirst = row;
        showProducts();
    }
    // The tab returns to blank without a signal, so the same letter can be tapped again and still
    // change the current index.
    const QSignalBlocker block(tbcAra);
    tbcAra->setCurrentIndex(0);
}

void TFMain::LoadWaiters()
{
    QString notice;
    m_waiters = m_rules->LoadWaiters(&notice);
    m_waiterFirst = 0;
    // A notice from loading the waiters is shown before the tiles.
    if (!notice.isEmpty())
        m_sdm.ShowInfo(notice);
    showWaiters();
}

void TFMain::showWaiters()
{
    clearGrid(DBCGarson);
    auto *grid = static_cast<QGridLayout *>(DBCGarson->layout());
    // Six columns; as many rows of 60 px as the page holds.
    const int columns = 6;
    const int rows = 8;
    for (int i = 0; i < columns * rows && m_waiterFirst + i < m_waiters.size(); ++i) {
        const PosScreenRules::Waiter &w = m_waiters.at(m_waiterFirst + i);
        QPushButton *b = touchButton(QStringLiteral("Garson") + w.code, w.name, DBCGarson);
        connect(b, &QPushButton::clicked, this, [this, code = w.code] { WaiterTileClick(code); });
        grid->addWidget(b, i / columns, i % columns);
        b->show();
    }
    // Showing the waiters always switches to the waiter page.
    PageControl->setCurrentWidget(TSGarson);
}

// Table and check actions ----------------------------------------------------------------------

void TFMain::RMasaClick(QListWidgetItem *item)
{
    FDM->manualHappyHour = false;
    if (!item) {
        RMasaEmptyClick();
        return;
    }
    const QString tableNo = item->data(Qt::UserRole).toString();
    // When the table asks for its waiter, the waiter code is cleared and the authorisation window
    // must be accepted; leaving it unloads any check.
    if (m_tables->askWaiterAtTable()) {
        m_sdm.waiterCode.clear();
        TFGYetki dialog(m_sdm, this);
        if (dialog.exec() != QDialog::Accepted) {
            FDM->UnloadCheck();
            checkChanged();
            return;
        }
    }
    const TablePage::Choice choice = m_tables->ChooseTable(tableNo);
    switch (choice.kind) {
    case TablePage::Choice::Refused:
        // A refused table shows its message in red and leaves the screen as it was.
        FDM->PosMessage(choice.message, false, 20, QStringLiteral("red"));
        return;
    case TablePage::Choice::Picker:
        pickSplitCheck(tableNo);
        break;
    case TablePage::Choice::Open:
        m_tables->OpenChosenCheck(*FDM, choice.checkId);
        break;
    case TablePage::Choice::NoCheck:
        // A free table goes through the table dialog.
        openTableDialog(tableNo);
        // A free table returns here, before the check refresh and the page switch below.
        return;
    }
    checkChanged();
    ShowWorkPage();
}

void TFMain::RMasaEmptyClick()
{
    if (FDM->CheckLoaded())
        ShowWorkPage();
    else
        OpenTableDialog();
}

void TFMain::BtnOdemeAlClick()
{
    FDM->manualHappyHour = false;
    // Maps the check printer's outcome for the settlement: Printed to Printed and NotPrinted to
    // NotAvailable. Failed and NoCheck become Failed, with the printer's status text passed back
    // through error.
    const TFOdaNo::CheckPrint print = [this](bool atPayment, QString *error) {
        const CheckPrinter::Outcome o = printCheckAndWait(atPayment);
        switch (o.kind) {
        case CheckPrinter::Outcome::Kind::Printed:
            return Settlement::PrintResult::Printed;
        case CheckPrinter::Outcome::Kind::NotPrinted:
            return Settlement::PrintResult::NotAvailable;
        case CheckPrinter::Outcome::Kind::Failed:
        case CheckPrinter::Outcome::Kind::NoCheck:
            break;
        }
        *error = o.status;
        return Settlement::PrintResult::Failed;
    };
    // The automatic invoice of a cash or card payment: printed once the close was committed.
    const TFOdaNo::AfterClose invoice = [this](qint64 closedCheckId) {
        // No automatic invoice is started while another invoice is still printing.
        if (!m_invoicePrinting)
            PrintInvoice(closedCheckId);
    };
    // The screen is refreshed after the settlement, whatever its outcome.
    TFOdaNo::RunSettlement(m_sdm, *FDM, this, print, invoice);
    checkChanged();
    ShowWorkPage();
}

void TFMain::BtnVazgecClick()
{
    const PosScreenRules::CancelResult result = m_rules->CancelCheck();
    // When the check was kept or the cancellation refused, the screen needs no refresh.
    if (result == PosScreenRules::CancelResult::Kept
        || result == PosScreenRules::CancelResult::Refused)
        return;
    checkChanged();
    ShowWorkPage();
}

void TFMain::EGarsonSifreEnter()
{
    QString code;
    QString message;
    const QString entry = EGarsonSifre->text();
    // The field is cleared before the check, so the next card read starts empty.
    EGarsonSifre->clear();
    // A rejected code also drops the waiter accepted before, so the next tile tap assigns the
    // tile's waiter.
    if (!m_rules->CheckWaiterCode(entry, &code, &message)) {
        m_acceptedWaiter.clear();
        EGarsonSifre->setFocus();
        FDM->PosMessage(message, false, 0, QStringLiteral("blue"));
        return;
    }
    // The accepted code is used by the next waiter tile tap instead of the tile's own waiter.
    m_acceptedWaiter = code;
}

void TFMain::WaiterTileClick(const QString &waiterCode)
{
    // Without a loaded check there is nothing to assign, so the work page returns.
    if (!FDM->CheckLoaded()) {
        ShowWorkPage();
        return;
    }
    // A waiter accepted by card takes precedence over the tapped tile.
    m_rules->AssignWaiter(m_acceptedWaiter.isEmpty() ? waiterCode : m_acceptedWaiter);
    checkChanged();
    LoadMenu();
}

void TFMain::checkChanged()
{
    const bool loaded = FDM->CheckLoaded();
    Lines->reload();
    auto header = [this](const char *field) { return FDM->Header(QString::fromLatin1(field)); };
    // Each header label is emptied when no check is loaded.
    LMasaNo->setText(loaded ? header("MASANO").toString() : QString());
    lblTarih->setText(loaded ? m_sdm.regional.formatDate(SqlDialect::toDate(header("TARIH")))
                             : QString());
    lblSaat->setText(
        loaded ? SqlDialect::toDateTime(header("ASAATI")).toString(QStringLiteral("HH:mm"))
               : QString());
    LTur->setText(loaded ? header("TUR").toString() : QString());
    LMusteri->setText(loaded ? header("MUSTERIADI").toString() : QString());
    LKisi->setText(loaded ? QString::number(header("KISI").toInt()) : QString());
    LToplam->setText(loaded ? m_sdm.regional.formatNumber(header("TOPLAM").toDouble(), 2)
                            : QString());
    const QString waiter = loaded ? header("GARSONKODU").toString() : QString();
    // The waiter name is looked up only when the waiter code changes, so reloading the same check
    // needs no lookup.
    if (waiter != m_shownWaiterCode) {
        m_shownWaiterCode = waiter;
        LGarsonAdi->setText(m_rules->WaiterName(waiter));
    }
    // The waiter and cashier labels are hidden while their codes are empty.
    LGarson->setVisible(!waiter.isEmpty());
    LGarsonAdi->setVisible(!waiter.isEmpty());
    const QString cashier = loaded ? header("KASIYER").toString() : QString();
    LKasiyerAdi->setText(cashier);
    LKasiyer->setVisible(!cashier.isEmpty());
    LKasiyerAdi->setVisible(!cashier.isEmpty());
    if (!loaded)
        LBLHHour->setVisible(false);
    // Enabled exactly when a check is loaded; the order send and the check print stay disabled
    // while one is on its way.
    BtnVazgec->setEnabled(loaded);
    AraHesap->setEnabled(loaded && !m_orderSending && !m_checkPrinting);
    btnAdisyon->setEnabled(loaded && !m_checkPrinting && !m_orderSending);
    btnFatura->setEnabled(loaded && !m_invoicePrinting && !m_checkPrinting && !m_orderSending);
    // Whether and how the close key shows is left to TFOdaNo, given whether a check is loaded.
    TFOdaNo::ShowCloseButton(m_sdm, BtnOdemeAl, loaded);
    // The operator's reconnect is refused while a check is open.
    Saat->setEnabled(!loaded);
    updateLineButtons();
    showDiscounts();
}

void TFMain::MnExitClick()
{
    // The program ends only when the question is answered with 1.
    if (FDM->PosMessage(QStringLiteral("Programdan Çıkmak İstediğinize Emin misiniz?"), true) != 1)
        return;
    close();
}

void TFMain::closeEvent(QCloseEvent *event)
{
    // The check is unloaded, and an empty running check deleted, before the window closes.
    FDM->UnloadCheck();
    m_rules->DeleteEmptyRunningCheck();
    QMainWindow::closeEvent(event);
}
