/*
 * Builds the back-office user definitions form over USER rows. The constructor labels, hides and
 * constrains the fields, fills the group picker from the group rows, and puts a button row above
 * the rights grid that UserFormBase supplies. A new record shows the rights of an empty code and
 * moves focus to the code field. A password is set only after two matching prompts, through
 * UserMaintenance::SetPassword, and holds once the record is saved. The group-rights button opens
 * the group form for the chosen group, then rebuilds the picker, since the groups may have changed
 * there.
 */
#include "TFUser.h"

#include "FormOpener.h"
#include "RightsGrid.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TFUserGrup.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableView>

TFUser::TFUser(TFSDM &sdm, QWidget *parent)
    : UserFormBase(sdm, false, parent)
{
    setObjectName(QStringLiteral("FUser"));
    setWindowTitle(QStringLiteral("Kullanici Tanimlari"));

    SetFieldLabel(QStringLiteral("KODU"), QStringLiteral("Kodu"));
    SetFieldLabel(QStringLiteral("SIFRESI"), QStringLiteral("Şifresi"));
    SetFieldLabel(QStringLiteral("GOREVI"), QStringLiteral("Görevi"));
    SetFieldLabel(QStringLiteral("ADI"), QStringLiteral("Adı"));
    SetFieldLabel(QStringLiteral("YETKISI"), QStringLiteral("Yetki Seviyesi"));
    SetFieldLabel(QStringLiteral("DIL"), QStringLiteral("Dil"));
    SetFieldLabel(QStringLiteral("GRUBU"), QStringLiteral("Yetki Grubu"));
    SetFieldLabel(QStringLiteral("SUBEID"), QStringLiteral("Şubesi"));
    SetFieldLabel(QStringLiteral("SKODU"), QStringLiteral("Şube Kodları"));
    SetFieldLabel(QStringLiteral("DEPT"), QStringLiteral("Departman"));
    SetFieldLabel(QStringLiteral("YGRUBU"), QStringLiteral("Grup Kartı"));
    // The password column stays out of sight: it holds a hash, and a typed value would be kept
    // as it is. BtnSifre sets a new one.
    for (const char *f : {"SIFRESI",
                          "USERID",
                          "DEPOID",
                          "ONBURO",
                          "STOK",
                          "SANTRAL",
                          "POS",
                          "WINTOM",
                          "MUHASEBE",
                          "PERSONEL",
                          "KRM",
                          "KRMGIRISIZNI",
                          "RAPORLAR",
                          "SATINALMA"})
        HideField(QString::fromLatin1(f));

    // Levels 0 to 7 are stored and shown as the same digit; the hint label built below gives the
    // meaning of 1 to 4.
    QList<QPair<QString, QString>> levels;
    for (int i = 0; i <= 7; ++i)
        levels << qMakePair(QString::number(i), QString::number(i));
    SetFieldChoices(QStringLiteral("YETKISI"), levels);
    // The leading empty pair lets a user be saved with no language; every other entry stores and
    // shows the same name.
    QList<QPair<QString, QString>> languages{{QString(), QString()}};
    for (const char *l : {"TURKISH",
                          "ENGLISH",
                          "GERMAN",
                          "FRENCH",
                          "RUSSIAN",
                          "ARABIC",
                          "OTHER1",
                          "OTHER2",
                          "OTHER3"})
        languages << qMakePair(QString::fromLatin1(l), QString::fromLatin1(l));
    SetFieldChoices(QStringLiteral("DIL"), languages);
    RefreshGroupChoices();

    auto *levelHint = new QLabel(QStringLiteral("(1:Liste 2:Ekle 3:Yenile 4:Sil )"), TSR);
    levelHint->setObjectName(QStringLiteral("LblYetkiSeviyesi"));
    auto *buttons = new QHBoxLayout;
    BtnSifre = new QPushButton(QStringLiteral("Yeni Şifre Belirle"), TSR);
    BtnSifre->setObjectName(QStringLiteral("BtnSifre"));
    BtnSifre->setAutoDefault(false);
    BtnGrupYetki = new QPushButton(QStringLiteral("Grup Yetki Tanımları"), TSR);
    BtnGrupYetki->setObjectName(QStringLiteral("BtnGrupYetki"));
    BtnGrupYetki->setAutoDefault(false);
    buttons->addWidget(levelHint);
    buttons->addStretch(1);
    buttons->addWidget(BtnSifre);
    buttons->addWidget(BtnGrupYetki);
    // The button row and the rights grid are added only when TSR's layout is a box layout; with
    // any other layout neither is placed.
    if (auto *box = qobject_cast<QBoxLayout *>(TSR->layout())) {
        box->addLayout(buttons);
        box->addWidget(DBUserD, 1);
    }
    connect(BtnSifre, &QPushButton::clicked, this, &TFUser::BtnSifreClick);
    connect(BtnGrupYetki, &QPushButton::clicked, this, &TFUser::BtnGrupYetkiClick);

    // These lists are never printed; the print entries say so instead of being greyed out.
    AYazdir->setEnabled(true);
    AListele->setEnabled(true);
}

// Groups are the USER rows with YGRUBU nonzero. Each choice stores the group's KODU and shows
// "KODU - ADI", so code G1 named Kasa shows "G1 - Kasa". The leading empty pair allows no group,
// and it is the only choice if OpenSql returns nothing.
void TFUser::RefreshGroupChoices()
{
    QList<QPair<QString, QString>> groups{{QString(), QString()}};
    auto q = m_sdm.OpenSql(QStringLiteral("SELECT KODU,ADI FROM \"user\" WHERE YGRUBU<>0 "
                                          "ORDER BY KODU"));
    while (q && q->next())
        groups << qMakePair(q->value(0).toString(),
                            q->value(0).toString() + QStringLiteral(" - ")
                                + q->value(1).toString());
    SetFieldChoices(QStringLiteral("GRUBU"), groups);
}

// The base add may not enter Insert. Only when it does, the rights grid is shown for an empty
// code, because an unsaved row has no rights rows yet, and the cursor goes to KODU.
void TFUser::AEkleExecute()
{
    TFStdDev::AEkleExecute();
    if (tDBG->State() == TDDSet::DataSetState::Insert) {
        showRightsOfCurrent();
        if (QWidget *code = Editor(QStringLiteral("KODU")))
            code->setFocus();
    }
}

void TFUser::BtnSifreClick()
{
    // A password needs an open set and either a current row or a new row being inserted; otherwise
    // the click does nothing.
    if (!tDBG->Active() || (tDBG->IsEmpty() && tDBG->State() != TDDSet::DataSetState::Insert))
        return;
    QString first;
    QString second;
    // Cancelling either prompt ends the click silently; the two entries must match exactly before
    // anything is written.
    if (!m_sdm.ui.inputPassword(m_sdm.Translate(QStringLiteral("Yeni Şifre")),
                                m_sdm.Translate(QStringLiteral("Yeni Şifreyi Giriniz.")),
                                &first))
        return;
    if (!m_sdm.ui.inputPassword(m_sdm.Translate(QStringLiteral("Yeni Şifre")),
                                m_sdm.Translate(QStringLiteral("Yeni Şifreyi Tekrar Giriniz.")),
                                &second))
        return;
    if (first != second) {
        m_sdm.ShowWarning(QStringLiteral("Girilen Şifreler Birbirini Tutmuyor"));
        return;
    }
    // SetPassword writes into the current record of tDBG, not the database, which is why the
    // status line says the password holds once saved.
    if (!m_users.SetPassword(*tDBG, first)) {
        m_sdm.ShowError(QStringLiteral("Şifre Değiştirilemedi"));
        return;
    }
    m_sdm.ShowStatus(m_sdm.Translate(QStringLiteral("Yeni şifre kaydedince geçerli olur.")));
}

void TFUser::BtnGrupYetkiClick()
{
    // On the record page the group picked a moment ago counts, saved or not.
    QString group;
    // The picker's data is the group's KODU, as filled by RefreshGroupChoices; off the record page
    // the saved GRUBU field is read instead.
    auto *picker = qobject_cast<QComboBox *>(Editor(QStringLiteral("GRUBU")));
    if (CurrentPage() == RecordPage && picker)
        group = picker->currentData().toString().trimmed();
    else if (tDBG->Active() && !tDBG->IsEmpty())
        group = tDBG->FieldByName(QStringLiteral("GRUBU")).AsString().trimmed();
    // No group chosen, or no row to read one from, only shows a notice.
    if (group.isEmpty()) {
        m_sdm.ShowInfo(QStringLiteral("Lütfen Önce Bir Yetki Grubu Seçiniz"));
        return;
    }
    const QString filter = QStringLiteral("KODU=") + QuotedSql(group);
    // With a FormOpener the group form is opened through it with the KODU filter. Otherwise a
    // local TFUserGrup is built and run with exec.
    if (auto *opener = dynamic_cast<FormOpener *>(m_sdm.forms)) {
        opener->OpenForm(QStringLiteral("TFUserGrup"), 0, true, filter);
    } else {
        TFUserGrup form(m_sdm, this);
        // The group form's own filter, YGRUBU<>0 from UserFormBase, is kept and the KODU condition
        // is ANDed to it.
        form.tDBG->eFilter = form.tDBG->eFilter + QStringLiteral(" AND ") + filter;
        form.modalOpen = true;
        form.Initialize();
        form.exec();
    }
    // Runs after the group form has closed, so the picker offers the groups as they are now.
    RefreshGroupChoices();
}

// Both printing and listing (AListeleExecute calls this) only show the refusal. The constructor
// keeps both actions enabled so that the message is reached.
void TFUser::AYazdirExecute()
{
    m_sdm.ShowWarning(printRefusal);
}
