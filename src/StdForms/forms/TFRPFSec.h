#pragma once

#include "RecordPrintForms.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;
class TFSDM;

// "Formu Seçiniz": the choice among the record print forms of an older generic form. "+"
// opens the form's definition file in the text editor after the system password.
class TFRPFSec : public QDialog
{
    Q_OBJECT
public:
    TFRPFSec(TFSDM &sdm, const QString &formName, QWidget *parent = nullptr);

    QListWidget *LBFormlar = nullptr;
    QPushButton *BtnHazirla = nullptr;
    QPushButton *BtnEkle = nullptr;
    QPushButton *BtnKapat = nullptr;

    void BtnHazirlaClick();
    void BtnEkleClick();

    // The print forms listed (read when the window is made).
    const QList<RecordPrintForms::Entry> &Entries() const { return m_entries; }
    // The entry chosen with "Seçili Olanı &Hazırla".
    RecordPrintForms::Entry Chosen() const { return m_chosen; }

    // Opens a file in the text editor; the program's own by default.
    std::function<bool(const QString &path)> openInEditor;

    // The print form of a form: the only one at once, else the one the user picks here.
    // False when there is none or the user closed the choice.
    static bool Choose(TFSDM &sdm,
                       const QString &formName,
                       RecordPrintForms::Entry *entry,
                       QWidget *parent = nullptr);

private:
    TFSDM &m_sdm;
    QString m_formName;
    QList<RecordPrintForms::Entry> m_entries;
    RecordPrintForms::Entry m_chosen;
};
