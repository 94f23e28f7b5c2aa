#pragma once

#include "ReportWorkbench.h"

#include <QDialog>

#include <functional>
#include <memory>

class MemoryDataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TFAlanSec;
class TFSDM;

// "Rapor Tasarim ": the report design workbench. Line 1 of the editor is the SQL, the rest the
// text layout. F2 runs the SQL read-only into the grid, F3 builds a layout from the result, F4
// shows the report through the filter form, F5 saves it in Rpr/ (users above level 5 with the
// system password). Designs (the SQL and the grid's columns) are kept in RprX/.
class TFRaporTas : public QDialog
{
    Q_OBJECT
public:
    explicit TFRaporTas(TFSDM &sdm, QWidget *parent = nullptr);
    ~TFRaporTas() override;

    // A report file of Rpr/ (plain name or a path there) into the editor.
    bool LoadReport(const QString &nameOrPath);
    // The editor's first line.
    void SetSql(const QString &sql);
    // The table box's table (the generic form's table).
    void SetTable(const QString &table);

    QPlainTextEdit *MemoSQL = nullptr;
    QComboBox *CBTablo = nullptr;
    QLineEdit *EBaslik = nullptr;
    QTableView *GridSonuc = nullptr;
    QLabel *LblDurum = nullptr;
    QPushButton *BtnRaporSec = nullptr;        // F1
    QPushButton *BtnSqlCalistir = nullptr;     // F2
    QPushButton *BtnSablon = nullptr;          // F3
    QPushButton *BtnRaporGoster = nullptr;     // F4
    QPushButton *BtnTasarimKaydetF5 = nullptr; // F5
    QPushButton *BtnTasarimiKaydet = nullptr;
    QPushButton *BtnTasarimiAc = nullptr;
    QPushButton *BtnAlanSec = nullptr;
    QPushButton *BtnSqlOlustur = nullptr;
    QPushButton *BtnTabloYapisi = nullptr;
    QPushButton *BtnSqlSihirbazi = nullptr;
    QPushButton *BtnListeDegistir = nullptr;
    QPushButton *BtnDuzen = nullptr;
    QPushButton *BtnDisaAktar = nullptr;
    QPushButton *BtnYeniRapor = nullptr;
    QPushButton *BtnKapat = nullptr;

    void BtnRaporSecClick();
    // False when nothing was read.
    bool BtnSqlCalistirClick();
    bool BtnSablonClick();
    void BtnRaporGosterClick();
    void BtnTasarimKaydetF5Click();
    void BtnTasarimiKaydetClick();
    void BtnTasarimiAcClick();
    void BtnAlanSecClick();
    void BtnSqlOlusturClick();
    void BtnTabloYapisiClick();
    void BtnListeDegistirClick(bool on);
    void BtnYeniRaporClick();
    void BtnKapatClick();
    void JoinSelectedLines();
    void UpperCaseSelection();
    void ExportExcel(bool detail);
    void SaveXml();

    // Rows of the last result (-1 before a run).
    int ResultRows() const;
    // The grid's columns as the layout generation takes them.
    QList<ReportWorkbench::GridColumn> GridColumns() const;
    // The grid's rows as a data set (with the edits made in it).
    std::unique_ptr<MemoryDataSet> GridData() const;

    // The windows it opens; the program's by default, tests replace them.
    std::function<void(const QString &reportName)> showReport;
    std::function<bool(TFAlanSec &)> chooseFields;
    std::function<void(const QString &path)> openExportedFile;

public slots:
    // "Kapat", Escape and the window's close box ask before the editor is lost.
    void reject() override;

private:
    void build();
    void fillTables();
    void updateTableButtons();
    void showResult(MemoryDataSet &data);
    void applyColumns(const QList<ReportWorkbench::GridColumn> &columns);

    TFSDM &m_sdm;
    ReportWorkbenchService m_service;
    QStandardItemModel *m_model = nullptr;
    QList<ColumnKind> m_kinds;
    int m_rows = -1;
};
