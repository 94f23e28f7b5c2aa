#pragma once

#include "XReport.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class TFSDM;

// The X report window: the report as plain text under the heading "X Raporu" (after a Z run
// "Z Raporu"), rebuilt with "&X Raporu", printed, saved into ZRAP/, and the door to the Z run.
class TFXRaporu : public QDialog
{
    Q_OBJECT

public:
    TFXRaporu(TFSDM &sdm, bool general, const XReportWindow &window, QWidget *parent = nullptr);
    ~TFXRaporu() override;

    // Asks the password and builds the report (as the window opens and on "&X Raporu").
    void BuildXReport();
    // "&Yazdır": the lines on the page printer, with their font marks and pages, then the cut.
    void PrintXReport();
    // "&Dosyala", "Dosyaya kaydet".
    void SaveReportFile();
    // Shows another text (a stored Z report, the Z run's report) under a heading.
    void ShowReport(const QStringList &lines, const QString &heading);
    QStringList Lines() const;
    bool general() const;
    const XReportSession &session() const { return *m_session; }

    // The Z run; while unset the Z buttons stay disabled.
    std::function<void(TFXRaporu &window)> zReport;
    // The printed pages on the page printer; false when they could not be printed. Default:
    // the system's default printer.
    std::function<bool(const XReportPrintLayout &layout, QString *error)> printPages;
    // The paper cut on a raw printer (sent twice). Unset: no cut.
    std::function<void(const QString &printer)> sendPageCut;
    // A stored report file to open; empty: cancelled. Default: a file dialog on ZRAP/.
    std::function<QString(const QString &folder)> chooseReportFile;
    // The text preview ("X Raporu Ac"). Default: the preview window.
    std::function<void(const QString &title, const QStringList &lines)> showTextOutput;

    QLabel *PnlBaslik = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QPushButton *BtnXRaporu = nullptr;
    QPushButton *BtnKapat = nullptr;
    QPushButton *BtnYazdir = nullptr;
    QPushButton *BtnDosyala = nullptr;
    QPushButton *BtnZRaporu = nullptr;
    QPushButton *BtnZRaporu2 = nullptr;
    QMenuBar *MainMenu = nullptr;
    QAction *MnXRaporuAc = nullptr;
    QAction *MnXRaporuYazdir = nullptr;
    QAction *MnDosyayaKaydet = nullptr;
    QAction *MnZRaporuAl = nullptr;
    QAction *MnKapat = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *MnEskiZRaporu = nullptr;

    // Keeps the Z buttons in step with the hook (call after setting zReport).
    void updateButtons();

private:
    void MnXRaporuAcClick();
    void MnXRaporuYazdirClick();
    void MnEskiZRaporuClick();
    void runZ();

    TFSDM &m_sdm;
    std::unique_ptr<XReportSession> m_session;
};
