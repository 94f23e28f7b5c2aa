#pragma once

#include "FormReportPrint.h"
#include "ReportContext.h"
#include "ReportRunner.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;
class TFSDM;

// "Rapor Seç": the report layouts of one generic form (RPRTSR/ + form name). "&Ekran" and
// "&Yazıcı" run the chosen layout once for every chosen row of the form; the layouts are
// copied, deleted (kept in SIL/), renamed and designed here.
class TFRaporSec : public QDialog
{
    Q_OBJECT
public:
    TFRaporSec(TFSDM &sdm, FormReportPrint::Source source, QWidget *parent = nullptr);

    QListWidget *LBRaporlar = nullptr;
    QComboBox *CBYazici = nullptr;
    QPushButton *BtnEkran = nullptr;
    QPushButton *BtnYazici = nullptr;
    QPushButton *BtnSabitle = nullptr;
    QPushButton *BtnKopyala = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnAdDegistir = nullptr;
    QPushButton *BtnYeniRapor = nullptr;
    QPushButton *BtnTasarla = nullptr;
    QPushButton *BtnKapat = nullptr;

    void BtnEkranClick();
    void BtnYaziciClick();
    void BtnSabitleClick();
    void BtnKopyalaClick();
    void BtnSilClick();
    void BtnAdDegistirClick();
    void BtnYeniRaporClick();
    void BtnTasarlaClick();

    // The layouts again from the folder, the given one chosen.
    void ReloadReports(const QString &choose = QString());
    // The printers again (from printers), the fixed printer of this computer chosen.
    void ReloadPrinters();

    // The runner's windows (preview, page printer, designer); tests replace them.
    Report::RunnerServices services;
    // The page printers to offer; the print system's by default.
    std::function<QStringList()> printers;
    // What the last run gave.
    const FormReportPrint::Outcome &LastOutcome() const { return m_last; }

private:
    QString chosen() const;
    void run(bool toPrinter);

    TFSDM &m_sdm;
    FormReportPrint::Source m_source;
    ReportContext m_context;
    FormReportPrint::Outcome m_last;
};
