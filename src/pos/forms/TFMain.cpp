#include "TFMain.h"

#include "CompanyDatabase.h"
#include "FormOpener.h"
#include "QtUserInteraction.h"
#include "SqlText.h"
#include "StandardForms.h"
#include "TFDYSec.h"
#include "TFPrgTarih.h"
#include "TFSDM.h"
#include "TFTSLogin.h"

#include <QApplication>

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

TFMain::TFMain(TFSDM &sdm, QtUserInteraction *ui, QWidget *parent)
    : QMainWindow(parent)
    , m_sdm(sdm)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(TFSDM::applicationTitle);
    resize(1024, 700);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(TFSDM::applicationTitle, central);
    title->setObjectName(QStringLiteral("LblTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addStretch(1);
    setCentralWidget(central);
    Forms = new FormOpener(sdm, central, this);
    StandardForms::RegisterAll(Forms->registry);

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

    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("SB"));
    SBPanel0 = new QLabel(sb);
    SBPanel0->setObjectName(QStringLiteral("SBPanel0"));
    SBPanel1 = new QLabel(sb);
    SBPanel1->setObjectName(QStringLiteral("SBPanel1"));
    sb->addWidget(SBPanel0, 1);
    sb->addPermanentWidget(SBPanel1);
    if (m_ui)
        m_ui->setStatusPanels(SBPanel0, SBPanel1);
    m_sdm.ShowLoginStatus();

    // A database older than the program gets its check tables and views completed once.
    m_sdm.ui.setBusy(true);
    m_sdm.schema.RunCheckTableRepairIfNeeded();
    m_sdm.ui.setBusy(false);
}

TFMain::~TFMain()
{
    if (m_ui)
        m_ui->setStatusPanels(nullptr, nullptr);
}

void TFMain::MnVeritabaniBelirleClick()
{
    if (!m_sdm.AskSystemPassword())
        return;
    TFDYSec dialog(m_sdm, this);
    dialog.exec();
    // Leaving the window without a choice keeps the database that was open.
    if (!m_sdm.connection.configured && m_sdm.DB.isOpen())
        m_sdm.connection.configured = true;
    m_sdm.ShowLoginStatus();
}

void TFMain::MnYeniVeritabaniClick()
{
    if (!m_sdm.AskSystemPassword())
        return;
    CompanyDatabase company(m_sdm);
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

bool TFMain::RunPosLogin(bool departmentChange)
{
    TFTSLogin login(m_sdm, departmentChange, this);
    if (login.exec() != QDialog::Accepted)
        return false;
    menuBar()->setVisible(login.showMainMenu());
    m_sdm.ShowLoginStatus();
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
