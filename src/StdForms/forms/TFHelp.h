#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TFSDM;

// The help window of a form: its manual ("Help/" + form name) and the user's notes
// ("Help/" + form name + "Ek"), plain text.
class TFHelp : public QDialog
{
    Q_OBJECT

public:
    TFHelp(TFSDM &sdm, const QString &formName, QWidget *parent = nullptr);

    QTabWidget *PC = nullptr;
    QPlainTextEdit *MemoManual = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
    QPushButton *BtnClose = nullptr;
    QAction *MnYazilabilir = nullptr;
    QAction *MnKaydet = nullptr;

    QString ManualPath() const;
    QString NotesPath() const;

    void BtnCloseClick();
    void MnYazilabilirClick();
    void MnKaydetClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QString readFile(const QString &path);
    static bool writeFile(const QString &path, const QString &text);

    TFSDM &m_sdm;
    QString m_formName;
};
