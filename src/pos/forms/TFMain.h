#pragma once

#include "CheckPrinting.h"
#include "MenuPage.h"
#include "PosScreenRules.h"
#include "TablePage.h"
#include "XReport.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabBar;
class QTableView;
class QTabWidget;
class QTimer;
class QWidget;
class CheckLinesModel;
class FormOpener;
class QtUserInteraction;
class BarcodeEntry;
class OrderEntry;
class OrderScanner;
class OrderSend;
class OrderSlipPrinter;
class TFDM;
class OutputDataSet;
class OutputWindows;
class PrintJobRunner;
class PrinterService;
class ReportContext;
class InvoicePrinter;
class TextOutput;
class TFSDM;
class Voids;
class TFXRaporu;

// The main window, the one POS screen a waiter works in all day: the open check on the left,
// the pages "Masa", "Menü" and "Garson" on the right, the main menu for the back office, and
// the status bar "SB" with the message panel (0) and the login line (1). The rules live in
// TablePage, MenuPage and PosScreenRules; this window reads its controls and shows results.
class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    TFMain(TFSDM &sdm, QtUserInteraction *ui, QWidget *parent = nullptr);
    ~TFMain() override;

public slots:
    // The POS key "X Raporu" (waiter right "X RAPORU AL"): the department's X report.
    void OpenXReport();

public:
    QLabel *SBPanel0 = nullptr;
    QLabel *SBPanel1 = nullptr;
    QMenu *MenuAyarlar = nullptr;
    QAction *MnVeritabaniBelirle = nullptr;
    QAction *MnYeniVeritabani = nullptr;
    QAction *MnProgramTarihi = nullptr;
    QAction *MnAdisyonTabloDuzelt = nullptr;
    QAction *MnDepartmanSec = nullptr;
    QAction *MnCalismaParametreleri = nullptr;
    QAction *MnTerminalOzellikleri = nullptr;
    QAction *MnLogListesi = nullptr;
    QAction *MnDilCeviri = nullptr;
    QAction *MnGenelTablolar = nullptr;
    QAction *MnKullaniciTanimlari = nullptr;
    QAction *MnGrupTanimlari = nullptr;
    QAction *MnAdisyonArsivi = nullptr;
    QAction *MnExit = nullptr;
    // The back-office window openers; their tab strip "PCForms" sits at the bottom.
    FormOpener *Forms = nullptr;

    // Called with the X report window before it builds its report (the Z run is wired here).
    std::function<void(TFXRaporu &)> xReportOpened;

    // The POS data module, owned for the life of the program.
    std::unique_ptr<TFDM> FDM;

    // Check half.
    QLabel *lblMasa = nullptr;
    QLabel *LMasaNo = nullptr;
    QLabel *lblTarih = nullptr;
    QLabel *lblSaat = nullptr;
    QLabel *lblHesap = nullptr;
    QLabel *LTur = nullptr;
    QLabel *LMusteri = nullptr;
    QLabel *LKisi = nullptr;
    QCheckBox *CBFisli = nullptr;
    QPushButton *btnOpsiyon = nullptr;
    QWidget *PIndS = nullptr;
    QLabel *lblServis = nullptr;
    QComboBox *CBServis = nullptr;
    QLabel *LServisTutar = nullptr;
    QLabel *lblInd = nullptr;
    QLabel *LSatirInd = nullptr;
    QPushButton *btnInd = nullptr;
    QComboBox *CBIndirim = nullptr;
    QLabel *LIndTutar = nullptr;
    QLabel *lblNetToplam = nullptr;
    QLabel *LToplam = nullptr;
    QTabBar *TabKisi = nullptr;
    QTableView *RDBD = nullptr;
    CheckLinesModel *Lines = nullptr;
    QLineEdit *EAciklama = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnAzalt = nullptr;
    QPushButton *BtnArtir = nullptr;
    QPushButton *BtnEk = nullptr;
    QPushButton *fd = nullptr;
    QPushButton *BtnPaket = nullptr;
    QPushButton *btnIade = nullptr;
    QPushButton *AraHesap = nullptr;
    QPushButton *BtnOdemeAl = nullptr;
    QPushButton *BtnVazgec = nullptr;
    QPushButton *btnAdisyon = nullptr;
    QPushButton *btnFatura = nullptr;
    QLabel *LGarson = nullptr;
    QLabel *LGarsonAdi = nullptr;
    QLabel *LKasiyer = nullptr;
    QLabel *LKasiyerAdi = nullptr;
    QLabel *LDept = nullptr;
    QLabel *LBLHHour = nullptr;
    QLabel *PocketPic = nullptr;
    QPushButton *btnKasaHesap = nullptr;
    QPushButton *Saat = nullptr;

    // Pages.
    QTabWidget *PageControl = nullptr;
    QWidget *TSMasa = nullptr;
    QWidget *TSMenu = nullptr;
    QWidget *TSGarson = nullptr;
    QTabBar *tbMasaGrup = nullptr;
    QListWidget *RMasa = nullptr;
    QWidget *dbcDepart = nullptr;
    QGroupBox *GBUrun = nullptr;
    QWidget *DBCUGrup = nullptr;
    QWidget *DBCUrun = nullptr;
    QTabBar *tbcAra = nullptr;
    QTabBar *TCUrunTur = nullptr;
    QLineEdit *TAdet = nullptr;
    QPushButton *btnGarsonlar = nullptr;
    QPushButton *SBGrupGeri = nullptr;
    QPushButton *SBGrupIleri = nullptr;
    QPushButton *SBUrunUp = nullptr;
    QPushButton *SBUrunDown = nullptr;
    QWidget *DBCGarson = nullptr;
    QLineEdit *EGarsonSifre = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn6 = nullptr;

    // Order entry: the quantity shown as it will be taken, the barcode panel.
    QLabel *LAdet = nullptr;
    QWidget *pnlBarkod = nullptr;
    QLineEdit *edtEBarkod = nullptr;
    QPushButton *btn2 = nullptr;
    QPushButton *btnBarkodTanimla = nullptr;

    void MnVeritabaniBelirleClick();
    void MnYeniVeritabaniClick();
    void MnProgramTarihiClick();
    void MnAdisyonTabloDuzeltClick();
    void MnDepartmanSecClick();

    // The POS login (on start, or for a department change); false when it was left without a
    // login: at start the program ends, a department change keeps the department and login the
    // run had. Shows the main menu bar to waiters of level above 5.
    bool RunPosLogin(bool departmentChange = false);
    void MnCalismaParametreleriClick();
    void MnTerminalOzellikleriClick();
    void MnLogListesiClick();
    void MnDilCeviriClick();
    void MnGenelTablolarClick();
    void MnKullaniciTanimlariClick();
    void MnGrupTanimlariClick();
    void MnExitClick();

    // Screen operations other parts call.
    void ShowWorkPage();
    void RefreshTables();
    void LoadMenu();
    void SetupDepartment();
    void LoadWaiters();

    // Handlers.
    void RMasaClick(QListWidgetItem *item);
    void RMasaEmptyClick();
    void BtnOdemeAlClick();
    void BtnVazgecClick();
    void EGarsonSifreEnter();
    void WaiterTileClick(const QString &waiterCode);
    void GroupClick(const QString &groupCode);
    void LetterTabChanged(int index);
    void IdleRefresh();
    void DepartmentTileClick(const QString &departmentCode);
    void RMasaPopup(const QPoint &at);

    // Order entry (TFMainOrderEntry.cpp).
    void ProductClick(qint64 productId);
    void BtnArtirClick();
    void BtnAzaltClick();
    void BtnSilClick();
    void BtnPaketClick();
    void BtnEkClick();
    void fdClick();
    void btn2Click();
    void btnBarkodTanimlaClick();
    void BarcodeScanned(const QString &barcode);
    void MnUrunKartClick();
    void MnDepartmanFiyatClick();
    // The line the line buttons work on; -1 when none.
    int CurrentLine() const;

    // Check printing (TFMainCheckPrint.cpp).
    void btnAdisyonClick();
    // The report engine's layout print; installed at the first print when left empty.
    ReportLayoutPrinter reportLayoutPrinter;

    // Invoices and reprints (TFMainInvoice.cpp).
    void btnFaturaClick();
    void MnAdisyonTekrarYazdirClick();
    // The invoice of a saved check (an open one, or one closed a moment ago) on the
    // department's invoice printer; a failed print offers another try or another printer.
    void PrintInvoice(qint64 checkId, const QString &printer = {});
    // X reports (TFMainXReport.cpp).
    void addXReportMenu(QMenu *menu);
    void openXReportWindow(bool general);
    // The X/Z report window of the department, without the time window.
    void showXReportWindow(bool general);
    // At start: a program date behind today offers the Z report.
    void offerZReportForOldDate();
    // Runs a report layout of the station over the rows given (previewed or printed).
    void runLayout(const QString &layout, OutputDataSet *data);
    void openOldXReports();
    void openPeriodAnalysis();
    // The Z report of the login department, and of every department (TFMainZReport.cpp).
    void OpenZReport();
    void OpenGeneralZReport();
    // "Salon Masa ve Garson Tanımları" behind its password (TFMainSalon.cpp).
    void OpenSalonMasa();
    // Order send and the handheld scanner (TFMainOrderSend.cpp).
    void AraHesapClick();
    // The station's scanner (null where the station does not scan).
    OrderScanner *Scanner() const { return m_scanner.get(); }

    // Discounts, happy hour and treats (TFMainDiscounts.cpp).
    void btnIndClick();
    void sbhhourClick();
    void IkramEtClick();
    void MnHappyHourClick();
    QAction *MnHappyHour = nullptr;
    QAction *MnIkramEt = nullptr; // the line grid's popup entry
    // Options window and table moves (TFMainMoves.cpp).
    void btnOpsiyonClick();
    void OpenTableTransfer();
    void OpenTableMerge();
    void OpenTableSplit();
    void OpenProductTransfer();
    void OpenCheckSplit();
    void OpenCheckTransfer();
    // Voids, waste and refunds of lines (TFMainVoids.cpp).
    void btnIadeClick();
    void ZayiiBtnClick();
    // The check lists (TFMainCheckLists.cpp). The check picker: the department's checks (of
    // one table and its split checks when table is given), searched by label ("ÇekNo" or
    // "MasaNo"); the chosen check is opened. True when a check was chosen.
    bool PickCheck(const QString &table,
                   const QString &label = QStringLiteral("ÇekNo"),
                   const QString &title = QString(),
                   bool closedOnly = false);
    void MnAdisyonArsiviClick();

    // Table operations (TFMainTables.cpp).
    void LMasaNoClick();
    void MnMasaIsimClick(const QString &tableNo);

public slots:
    // The table dialog "Masa İşlem" for a typed table ("Yeni Çek Aç").
    void OpenTableDialog();
    // Persons, waiter and table of the loaded check ("Masa Listesi").
    void OpenTableChange();
    // The waiter of the loaded check ("Garson Seç").
    void OpenWaiterChange();
    // The name of the loaded check on a letter keyboard ("Adisyon No Ver").
    void OpenCheckNameKeyboard();

public:
    // The table tiles' pictures by status, for tests and screenshots.
    static QIcon tablePicture(int status);
    bool tposMode() const;

public slots:
    // The cancellation of the loaded closed check by a reversing check (TFMainVoids.cpp).
    void OpenCheckCancellation();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMainMenu();
    QWidget *buildCheckHalf();
    QWidget *buildTablePage();
    QWidget *buildMenuPage();
    QWidget *buildWaiterPage();
    void startScreen();
    void checkChanged();
    void showProducts();
    void showGroups();
    void showWaiters();
    void pickSplitCheck(const QString &tableNo);
    void placeTables(const QList<TablePage::Tile> &tiles);
    void showDepartmentTiles();
    void applyEnglishCaptions();
    QPushButton *touchButton(const QString &name, const QString &caption, QWidget *parent);
    // Order entry (TFMainOrderEntry.cpp).
    void wireOrderEntry();
    void addOrderEntryMenu(QMenu *menu);
    QWidget *buildBarcodePanel(QWidget *parent);
    void orderEntrySettings();
    void updateLineButtons();
    bool gridEdit(int row, const QString &column, const QString &text);
    void afterLineChange(int row);
    void quantityKey(const QString &key);
    void openExtras(int row);
    int selectedPerson() const;
    // Check printing (TFMainCheckPrint.cpp).
    void wireCheckPrinting();
    void addCheckDesignMenu(QMenu *menu);
    CheckPrinter &newCheckPrinter();
    void printCheck(const QString &printer);
    // After a print that did not arrive: "" to give up, the same printer to try again, or
    // another printer the user chose.
    QString askAfterFailedPrint(const QString &caption, const QString &printer);
    // Invoices and reprints (TFMainInvoice.cpp).
    void wireInvoicePrinting(QMenu *menu);
    TextOutput &newTextOutput(std::unique_ptr<TextOutput> &slot);
    // The payment screen's prints: prints the loaded check and waits for the printer's answer
    // (user input held meanwhile). An interim print marks the table as printed.
    CheckPrinter::Outcome printCheckAndWait(bool atPayment);
    // Halls, tables and waiters (TFMainSalon.cpp).
    void addSalonMenu(QMenu *menu);
    // The window itself, once its password was given (the login window asks it).
    void showSalonMasa();
    // Z report (TFMainZReport.cpp).
    void addZReportMenu(QMenu *menu);
    void runZReport(bool general);
    // Check lists (TFMainCheckLists.cpp).
    void wireCheckLists(QMenu *menu);
    // Table operations (TFMainTables.cpp).
    void wireTables();
    void openTableDialog(const QString &tableNo);
    // Order send and the handheld scanner (TFMainOrderSend.cpp).
    void wireOrderSend();
    // Runs the order send of the loaded check; then(sent) once it has finished (sent: the
    // check was dispatched and unloaded).
    void runOrderSend(std::function<void(bool sent)> then);
    void startOrderScanner();
    void ensurePrinting();
    // Discounts, happy hour and treats (TFMainDiscounts.cpp).
    void wireDiscounts(QMenu *menu);
    void showDiscounts();
    // Table moves (TFMainMoves.cpp).
    void wireMoves();
    qint64 checkBeforeMove();
    void checkAfterMove(qint64 checkId);
    // Voids, waste and refunds (TFMainVoids.cpp).
    void wireVoids();
    void voidLine(int row);

    TFSDM &m_sdm;
    QtUserInteraction *m_ui;
    // The X report's time window, kept while the program runs.
    XReportWindow m_xReportWindow;
    std::unique_ptr<TablePage> m_tables;
    std::unique_ptr<MenuPage> m_menu;
    std::unique_ptr<PosScreenRules> m_rules;
    std::unique_ptr<OrderEntry> m_entry;
    std::unique_ptr<BarcodeEntry> m_barcode;
    // Check printing: the printer service and its runner for the run, the text output and
    // the check printer of the print under way.
    std::unique_ptr<PrinterService> m_printerService;
    std::unique_ptr<PrintJobRunner> m_printRunner;
    std::unique_ptr<ReportContext> m_reportContext;
    std::unique_ptr<OutputWindows> m_outputWindows;
    std::unique_ptr<TextOutput> m_checkText;
    std::unique_ptr<CheckPrinter> m_checkPrinter;
    bool m_checkPrinting = false;
    std::unique_ptr<TextOutput> m_invoiceText;
    std::unique_ptr<InvoicePrinter> m_invoicePrinter;
    bool m_invoicePrinting = false;
    // Order send: slips print without windows (the named printer or a failure), on a text
    // output of their own; the scanner has its own as well.
    std::unique_ptr<TextOutput> m_slipText;
    std::unique_ptr<OrderSlipPrinter> m_slipPrinter;
    std::unique_ptr<OrderSend> m_orderSend;
    std::unique_ptr<OrderScanner> m_scanner;
    bool m_orderSending = false;
    std::unique_ptr<Voids> m_voids;
    int m_line = -1; // the current line of the grid
    QTimer *m_idleTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    bool m_printAndLeave = false;
    bool m_english = false;
    QString m_group;        // the chosen product group
    int m_groupFirst = 0;   // paging of the group buttons
    int m_productFirst = 0; // paging of the product buttons
    int m_waiterFirst = 0;  // paging of the waiter tiles
    QList<MenuPage::Group> m_groups;
    QList<MenuPage::Product> m_products;
    QList<PosScreenRules::Waiter> m_waiters;
    QString m_acceptedWaiter; // the waiter of the code accepted on the waiter page
    int m_groupColumns = 5, m_groupRows = 5, m_productColumns = 5, m_productRows = 5;
    int m_groupStep = 30, m_productStep = 30;
    bool m_started = false;
    QString m_shownWaiterCode;       // the waiter whose name the status row shows
    bool m_quickDepartments = false; // department tiles on the table page
    bool m_tablePositions = false;   // tables stand at their stored positions
};
