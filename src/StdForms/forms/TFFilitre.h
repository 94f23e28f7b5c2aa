#pragma once

#include "QueryReportSession.h"

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class OutputWindows;
class PrintJobRunner;
class PrinterService;
class TextOutput;
class TFSDM;

// The filter form "Sorgu" of a query report: seven filter rows, sort and group, lines per page,
// "Ek Koşullar" and the output kind; "&Raporla" builds, runs and shows the report. The design
// page edits the report file (users above level 5, after the system password).
class TFFilitre : public QDialog
{
    Q_OBJECT
public:
    static constexpr int rows = QueryReportSession::rowCount;

    TFFilitre(TFSDM &sdm, const QString &reportNameOrPath, QWidget *parent = nullptr);
    ~TFFilitre() override;

    // False when the report could not be read (the user has been told).
    bool IsLoaded() const { return m_loaded; }
    QueryReportSession &Session() { return m_session; }

    std::array<QComboBox *, rows> TableCB{};
    std::array<QComboBox *, rows> KosulCB{};
    std::array<QLineEdit *, rows> EDeger{};
    std::array<QLineEdit *, rows> EDegers{};
    std::array<QPushButton *, rows> BtnCopy{};
    std::array<QLabel *, rows> EDegeradi{};
    std::array<QLabel *, rows> EDegersadi{};
    std::array<QButtonGroup *, rows> RGBaglac{};
    std::array<QRadioButton *, rows> RGBaglacVeya{};
    QComboBox *CBSirala = nullptr;
    QComboBox *CBGrupla = nullptr;
    QSpinBox *ESatirSayisi = nullptr;
    QLineEdit *EEkKosul = nullptr;
    QButtonGroup *RGCiktiSekli = nullptr;
    QLabel *LblBaslik = nullptr;
    QPushButton *BtnRaporla = nullptr;
    QPushButton *BtnMenuyeEkle = nullptr;
    QPushButton *BtnDizayn = nullptr;
    QPushButton *BtnYetkiler = nullptr;
    QPushButton *BtnKapat = nullptr;
    QTabWidget *Pages = nullptr;
    QPlainTextEdit *MemoTasarim = nullptr;
    QCheckBox *CBSatirKaydir = nullptr;

    // What the controls hold, as the report build takes it.
    QueryRequest Request() const;
    int OutputKind() const;

    void BtnRaporlaClick();
    void BtnMenuyeEkleClick();
    void BtnDizaynClick();
    void BtnYetkilerClick();

    // The outputs; the program shows windows, tests replace them.
    std::function<void(const QString &title, const QStringList &lines)> showText;
    std::function<void(OutputDataSet &data, const QString &title)> showChart;
    // Opens a written workbook; empty: the desktop's program for it.
    std::function<void(const QString &path)> openExportedFile;
    // The printers of form letters; null: the print system. Set before the first print.
    PrinterService *printerService = nullptr;
    // What the last series of form letters gave (letters printed, the last result).
    int lettersPrinted = -1;
    // Runs when a series of form letters has ended.
    std::function<void()> lettersDone;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void fillFromFile();
    void deliver(QueryReportSession::Outcome &outcome);
    void saveDesign();
    void browse(int row, bool second, bool previous);
    void printLetters(const QList<QStringList> &letters, const QString &title);

    TFSDM &m_sdm;
    QueryReportSession m_session;
    bool m_loaded = false;
    QList<FilterRow> m_initial;
    // The printing of form letters, kept while their jobs run.
    std::unique_ptr<PrinterService> m_ownService;
    std::unique_ptr<PrintJobRunner> m_runner;
    std::unique_ptr<OutputWindows> m_windows;
    std::unique_ptr<TextOutput> m_output;
};
