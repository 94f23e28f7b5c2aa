#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

#include <memory>

class PrintJobRunner;
class PrinterService;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class TFSDM;

// "Rapor Çiktisi": a rendered text shown for reading, saving, or printing raw.
class TFCikti : public QDialog
{
    Q_OBJECT
public:
    // service null: the computer's printers.
    TFCikti(TFSDM &sdm,
            const QString &title,
            const QStringList &lines,
            PrinterService *service = nullptr,
            QWidget *parent = nullptr);
    ~TFCikti() override;

    QStringList Lines() const;
    // The raw print job started by F5 has not ended yet.
    bool Printing() const;
    // The lines on a page printer, with the heading, repeated captions and page numbers.
    static bool PrintPages(QPrinter &printer,
                           const QStringList &lines,
                           int lineCount,
                           const QString &fontName,
                           int fontSize,
                           bool fixedPitch);

    QPlainTextEdit *Memo = nullptr;
    QLabel *LblSatir = nullptr;
    QPushButton *BtnKaydet = nullptr;  // F1
    QPushButton *BtnBuyut = nullptr;   // F2
    QPushButton *BtnAc = nullptr;      // F3
    QPushButton *BtnGrafik = nullptr;  // F4
    QPushButton *BtnText = nullptr;    // F5
    QPushButton *BtnMail = nullptr;    // F7
    QPushButton *BtnAyarlar = nullptr; // F8
    QPushButton *BtnKapat = nullptr;   // F9

    // Chooses the raw printer for F5; empty: cancelled. Replaceable for tests.
    std::function<QString(const QStringList &)> choosePrinter;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public slots:
    // Escape waits for the job on its way, as closing does.
    void reject() override;

private:
    void BtnKaydetClick();
    void BtnBuyutClick();
    void BtnAcClick();
    void BtnTextClick();
    void BtnMailClick();
    void BtnAyarlarClick();
    void BtnGrafikClick();
    void updateLineCount();

    TFSDM &m_sdm;
    std::unique_ptr<PrinterService> m_ownService;
    std::unique_ptr<PrintJobRunner> m_runner;
    int m_dosLines = 55;
};
