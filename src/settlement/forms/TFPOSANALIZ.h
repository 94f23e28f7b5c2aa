#pragma once

#include "PivotTable.h"
#include "SalesAnalysis.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class TFSDM;

// "Pos Satış Analiz": the lines of the live and archived checks of a date range, grouped, in a
// cross table the manager arranges from the result's columns (rows, columns, sums and counts),
// saves and loads as designs, and sends to Excel.
class TFPOSANALIZ : public QDialog
{
    Q_OBJECT

public:
    explicit TFPOSANALIZ(TFSDM &sdm, QWidget *parent = nullptr);

    // The name the window's designs are kept under.
    static inline const QString formName = QStringLiteral("FPOSANALIZ");

    // "Hazırla": the rows of the dates, the design kept.
    void BtnHazirlaClick();
    void BtnTarihKopyalaClick();
    void BtnTasarimKaydetClick();
    void BtnTasarimYukleClick();
    void BtnExcelClick();

    Pivot::Model &model() { return *m_model; }
    // The dates as the fields show them; invalid when a field is empty.
    QDate firstDate() const;
    QDate secondDate() const;

    // The preparation; tests replace it. Default: SalesAnalysis::Prepare with a progress
    // window that can cancel.
    std::function<SalesAnalysis::Result(const QDate &, const QDate &)> prepare;

    // Opens a written workbook; unset: the desktop's program for it.
    std::function<void(const QString &path)> openExport;
    QString lastExport; // the workbook last written

    QDateEdit *EdTarih1 = nullptr;
    QDateEdit *EdTarih2 = nullptr;
    QPushButton *BtnTarihKopyala = nullptr;
    QPushButton *BtnHazirla = nullptr;
    QPushButton *BtnKapat = nullptr;
    QListWidget *LstAlanlar = nullptr;
    QListWidget *LstSatirlar = nullptr;
    QListWidget *LstSutunlar = nullptr;
    QListWidget *LstVeriler = nullptr;
    QPushButton *BtnSatiraEkle = nullptr;
    QPushButton *BtnSutunaEkle = nullptr;
    QPushButton *BtnToplamEkle = nullptr;
    QPushButton *BtnAdetEkle = nullptr;
    QPushButton *BtnCikar = nullptr;
    QPushButton *BtnTasarimKaydet = nullptr;
    QPushButton *BtnTasarimYukle = nullptr;
    QPushButton *BtnExcel = nullptr;
    QTableView *Grid = nullptr;
    QLabel *LblDurum = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addField(QListWidget *target, Pivot::Summary summary);
    void removeSelected();
    // The lists from the model's design, and the design from the lists.
    void showDesign();
    void applyLists();
    SalesAnalysis::Result prepareWithProgress(const QDate &first, const QDate &second);

    TFSDM &m_sdm;
    Pivot::Model *m_model = nullptr;
    bool m_viewChecked = false;
};
