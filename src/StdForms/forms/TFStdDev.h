#pragma once

#include "DataFormRules.h"
#include "FormDefinition.h"
#include "FormReportPrint.h"
#include "FormRights.h"
#include "GridFilter.h"
#include "ListConditions.h"

#include <QDialog>
#include <QHash>
#include <QPair>
#include <QSet>

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTableView;
class QWidget;
class TDDSet;
class TDDSetTableModel;
class OutputWindows;
class TFSDM;

// The generic data form: a list page over an audited data set, a record page with an editor
// per field, and a detail page with the child rows. The definition comes from FORMLAR (a
// first opening writes the row), filtering and sorting are done by the server, and the actions
// follow the user's rights on the caption.
class TFStdDev : public QDialog
{
    Q_OBJECT

public:
    explicit TFStdDev(TFSDM &sdm, QWidget *parent = nullptr);
    ~TFStdDev() override;

    // Reads (or writes) the definition, links the detail, opens the list and applies the
    // rights. Run once by the openers; subclasses set their table and columns before it.
    void Initialize();
    bool Initialized() const { return m_initialized; }
    // Initializes the form and puts it into an open mode: 0 the list, 1 the record the filter
    // finds (a new record when it finds none), -1 a new record, 2 or -2 the detail page. The
    // filter is added to the list's base condition.
    void OpenInMode(int mode, const QString &filter = QString());

    // Pages.
    enum Page { ListPage = 0, RecordPage = 1, DetailPage = 2 };
    void ShowPage(int page);
    int CurrentPage() const;

    // Open mode (0 list, 1 record, -1 new, 2 detail) and whether the opening was modal.
    int openMode = 0;
    bool modalOpen = false;
    bool useDefinition = true;  // false: a throw-away list without a FORMLAR row
    bool selectionMode = false; // picker: "Seç" returns the first field and closes
    static constexpr int selectResult = 99;

    // Column captions and hidden columns a subclass gives its list.
    void SetFieldLabel(const QString &field, const QString &caption);
    void HideField(const QString &field);
    // A field edited by picking one entry of a list (stored value, shown text). Given again,
    // the list of a built editor is replaced.
    void SetFieldChoices(const QString &field, const QList<QPair<QString, QString>> &choices);

    // The list: reload with the current conditions; the grid filter and sort.
    bool ReloadList();
    void SetGridFilter(const GridFilter &filter);
    const GridFilter &GridFilterCriteria() const { return m_gridFilter; }
    QString GridFilterCondition() const { return m_gridFilterSql; }
    // Sort by fields in order (descending flags); the server sorts.
    void SetGridSort(const QList<QPair<QString, bool>> &fieldsDescending);
    void SetGroupCondition(const QString &condition);
    // The branch selector's codes (a comma list, ",A,B,"); the list is reloaded.
    void SetBranchCodes(const QString &codes);
    // The tag of the date pickers: which dates they start with (see ListConditions).
    int dateDefaultsTag = 0;

    // The record page: editors per field of the list data set.
    QWidget *Editor(const QString &field) const;
    void SetEditorText(const QString &field, const QString &text);

    FormDefinition definition;
    FormRights::ActionRights rights;

    TDDSet *tDBG = nullptr; // list data set
    TDDSet *TDBD = nullptr; // detail data set
    TDDSetTableModel *dsDBG = nullptr;
    TDDSetTableModel *dsDBD = nullptr;

    QMenuBar *StdMenu = nullptr;
    QStackedWidget *PC = nullptr;
    QWidget *TSG = nullptr;
    QWidget *TSR = nullptr;
    QWidget *TSD = nullptr;
    QTableView *DBG = nullptr;
    QTableView *DBD = nullptr;
    QTabBar *TabG = nullptr;
    QWidget *PStdT = nullptr;
    QDateEdit *SDTP1 = nullptr;
    QDateEdit *SDTP2 = nullptr;
    QWidget *PFilter = nullptr;
    QComboBox *CBFilterField = nullptr;
    QComboBox *CBFilterOp = nullptr;
    QLineEdit *EFilterValue = nullptr;
    QPushButton *BtnFilterAdd = nullptr;
    QPushButton *BtnFilterClear = nullptr;
    QLabel *LblFilter = nullptr;
    QWidget *PSube = nullptr;
    QLineEdit *BESubeler = nullptr;
    QStatusBar *SBar = nullptr;
    QLabel *SBarPanel0 = nullptr;
    QLabel *mnuRecInfo = nullptr;
    QLabel *mnuFormCaption = nullptr;
    QWidget *PRecord = nullptr;

    QMenu *MenuKayit = nullptr;
    QMenu *MenuListe = nullptr;
    QMenu *MenuYazdir = nullptr;
    QMenu *MenuForm = nullptr;

    QAction *AEkle = nullptr, *AYenile = nullptr, *ASil = nullptr, *ASec = nullptr,
            *ACogalt = nullptr, *ADetay = nullptr, *AYazdir = nullptr, *AListele = nullptr,
            *AFilitre = nullptr, *Kapat = nullptr, *AKaydet = nullptr, *AVazgec = nullptr,
            *AOnceki = nullptr, *ASonraki = nullptr, *AIlkKayit = nullptr, *ASonKayit = nullptr,
            *AGor = nullptr, *AYetkiler = nullptr, *AKayitGecmisi = nullptr, *ARaporlama = nullptr,
            *AExceleGonder = nullptr, *AHTMLGonder = nullptr, *AXMLGonder = nullptr,
            *ATextGonder = nullptr, *AElExcel = nullptr, *ADexcel = nullptr,
            *AFormTasKaydet = nullptr, *AKolonTasSifirla = nullptr, *AOtoKolonGenis = nullptr,
            *ATumunuSec = nullptr, *ATumBirak = nullptr, *AZorunlu = nullptr,
            *AFormDizayn = nullptr, *AFormSil = nullptr, *AFormTasAc = nullptr,
            *AMenuTasarim = nullptr, *AShowSQL = nullptr, *ADilTablo = nullptr, *ATurkish = nullptr,
            *AEnglish = nullptr, *AGerman = nullptr, *ARussian = nullptr;
    // Grid and record entries (TFStdDevActions.cpp).
    QAction *AEkranaSig = nullptr, *ACopyClip = nullptr, *AOtoEdit = nullptr,
            *ARecSatirSil = nullptr, *AKaydetYeni = nullptr, *AFormKapat = nullptr;

    // Action handlers.
    virtual void AEkleExecute();
    virtual void AYenileExecute();
    virtual void ASilExecute();
    virtual void ASecExecute();
    virtual void ACogaltExecute();
    virtual void ADetayExecute();
    virtual void AKaydetExecute();
    virtual void AVazgecExecute();
    void KapatExecute();
    void AFilitreExecute();
    void AGorExecute();
    void AFormTasKaydetExecute();
    void AKolonTasSifirlaExecute();
    void AFormSilExecute();
    void AShowSQLExecute();
    void AKayitGecmisiExecute();
    void AYetkilerExecute();
    // "Ya&zdır": pending edits saved, then the form's report list over the chosen rows
    // (TFStdDevReports.cpp).
    virtual void AYazdirExecute();
    // "&Listele": the output kind asked (TFLCTuru), then the visible columns of the list
    // through the list layout Tsr/ + the first 8 letters of the form name + ".Lst".
    virtual void AListeleExecute();
    // Runs the form's own dialogs (the report list, the output kind); tests answer them.
    std::function<int(QDialog &dialog)> execDialog;
    // The windows of text output; null: the program's own.
    OutputWindows *outputWindows = nullptr;
    // The list's visible columns to an Excel workbook, opened at once (TFStdDevExcel.cpp).
    void AExceleGonderExecute();
    // Every field of the detail data set to a workbook.
    void ADexcelExecute();
    // Opens an exported workbook; empty: the desktop's program for it.
    std::function<void(const QString &path)> openExportedFile;
    // "Rapor Tasarım": after the password "Rapor Tasarıma Giriş Şifresi", the report design
    // workbench with the list's statement and table (TFStdDevReports.cpp).
    void ARaporlamaExecute();
    // Opens the workbench (statement, table); the program's window by default.
    std::function<void(const QString &sql, const QString &table)> openReportDesign;
    void BtnFilterAddClick();
    void BtnFilterClearClick();
    void TabGChange(int index);
    void BESubelerClick();
    // Every column fitted into the grid's width (on), or widths of their own (off).
    void AEkranaSigExecute(bool on);
    // The selected list rows (the current one when none is selected) to the clipboard.
    void ACopyClipExecute();
    // The list grid's editor opens at once on the current cell (an editable list only).
    void AOtoEditExecute(bool on);
    // Deletes the current child row after asking.
    void ARecSatirSilExecute();
    // Record page: save, then a new record.
    void AKaydetYeniExecute();
    // Deletes every child row of the current list row (DataFormRules::DeleteDetails).
    bool DeleteDetails();
    // "Yeni Etiket": asks the label's new text, shows it and keeps it in the definition.
    void RenameLabel(QLabel *label);

    // Enables the actions from the rights and the data set's state.
    void UpdateActions();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // A subclass hook after the list data set was (re)opened.
    virtual void ListOpened() {}

    TFSDM &m_sdm;

private:
    // The rows selected in the list, else the current one; in ascending order.
    QList<int> selectedOrCurrentRows() const;
    QAction *makeAction(const char *name, const QString &caption, QMenu *menu);
    void buildEditors();
    void loadEditors();
    bool writeEditors();
    bool editorsChanged() const;
    void applyLabels();
    void readDefinition();
    void buildGroupTabs();
    void refreshCounter();
    void refreshStatus();
    void headerClicked(int section);
    bool saveRecord();
    // Opens the detail rows of the current list row; false when the form has none.
    bool loadDetailRows();
    void finishRecordMode(int result);
    void fillFilterFields();
    QString firstFieldValue() const;
    const QHash<QString, ColumnKind> &listColumns();
    bool pickerHoldsDate(const QDateEdit *picker) const;
    QString dateCondition();
    QString branchCondition();
    bool
    openList(const QString &user, const QString &top, const QString &order, const QString &branch);
    // Opens the list; when it cannot be opened, offers the table repair (and reconnects once
    // after a lost connection).
    bool openOrOfferRepair();
    void buildGridActions();
    void updateGridActions();
    // Leaving the detail grid with unsaved changes: asks whether to save them. False when the
    // page must stay (the save failed).
    bool offerDetailSave(bool closing);
    void applyLabelOverrides();

    bool m_initialized = false;
    bool m_closing = false;
    GridFilter m_gridFilter;
    QString m_gridFilterSql;
    QString m_groupCondition;
    QList<QPair<QString, bool>> m_sort;
    QHash<QString, QString> m_labels;
    QSet<QString> m_hidden;
    QHash<QString, QList<QPair<QString, QString>>> m_choices;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QString> m_loadedTexts;
    QFormLayout *m_recordLayout = nullptr;
    QHash<QString, ColumnKind> m_listColumns;
    bool m_listColumnsKnown = false;
    ListConditions::BranchField m_branchField;
    DataFormRules::ListActivity m_activity = DataFormRules::ListActivity::None;
};
