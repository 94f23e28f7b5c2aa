#pragma once

#include "CheckPicker.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFSDM;

// The check picker "Açık Adisyon Listesi": the department's checks newest first (those of one
// table and its split checks when the caller names a table), searched from a keypad by check
// number ("ÇekNo") or table number ("MasaNo"), paged by 24 rows, narrowed by three check
// boxes. "&Seç" hands the chosen check to the caller, which opens it; "Kapa&t" leaves.
class TFCheckPicker : public QDialog
{
    Q_OBJECT
public:
    struct Request
    {
        QString table;                           // empty: every table of the department
        QString label = QStringLiteral("ÇekNo"); // the search label: "ÇekNo" or "MasaNo"
        QString title = QStringLiteral("Açık Adisyon Listesi");
        CheckPicker::Filter filter; // the check boxes at the start
    };
    // Opens the chosen check; false when it could not be opened (the picker stays).
    using OpenCheck = std::function<bool(qint64 checkId)>;

    TFCheckPicker(TFSDM &sdm, const Request &request, OpenCheck open, QWidget *parent = nullptr);

    QLabel *LBaslik = nullptr;
    QTableWidget *Grid = nullptr;
    QLabel *LblAra = nullptr;
    QLineEdit *EAra = nullptr;
    QCheckBox *CBKapalilarDahil = nullptr;
    QCheckBox *CBFisli = nullptr;
    QCheckBox *CBSadeceKapalilar = nullptr;
    QPushButton *BtnOnceki = nullptr;
    QPushButton *BtnSonraki = nullptr;
    QPushButton *BtnSec = nullptr;
    QPushButton *BtnKapat = nullptr;

    void BtnSecClick();
    void FilterClick();
    void EAraChange();
    void KeypadClick(const QString &key);
    // Moves the current row by delta rows, kept inside the list.
    void MoveBy(int delta);
    // The check of the current row; 0 when the list is empty.
    qint64 CurrentCheck() const;
    int RowCount() const { return int(m_rows.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void showRow(int row);

    TFSDM &m_sdm;
    CheckPicker m_picker;
    OpenCheck m_open;
    QList<CheckPicker::Row> m_rows;
};
