#pragma once

#include "QueryReportSession.h"

#include <QDialog>

#include <array>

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void fillFromFile();
    void deliver(QueryReportSession::Outcome &outcome);
    void saveDesign();
    void browse(int row, bool second, bool previous);

    TFSDM &m_sdm;
    QueryReportSession m_session;
    bool m_loaded = false;
    QList<FilterRow> m_initial;
};
