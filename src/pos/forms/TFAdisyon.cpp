/*
 * Builds the check list screen on top of TFStdDev. A "Liste" radio group and three check boxes
 * above the grid become a CheckArchive::Filter, whose header table and condition drive the list
 * set tDBG, while TDBD shows the lines of the chosen check. Every change of a radio button or box
 * goes through ListeClick, which reads the list again and, on the detail page, the lines as well.
 * A delete goes through CheckArchive::DeleteCheck: first without the extra right, then with it
 * only after askDeletePermission agrees, and the list is read again after every attempt.
 */
#include "TFAdisyon.h"

#include "TDDSet.h"
#include "TFSDM.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TFAdisyon::TFAdisyon(TFSDM &sdm, QWidget *parent)
    : TFStdDev(sdm, parent)
{
    setObjectName(QStringLiteral("FAdisyon"));
    setWindowTitle(sdm.Translate(QStringLiteral("Adisyon Listesi")));
    // The default permission asks for the system password through sdm, which is captured by
    // reference and so must outlive the form.
    askDeletePermission = [&sdm] { return sdm.AskSystemPassword(); };
    // The first list comes from a default Filter, not from the radio buttons, because they are
    // built only further down.
    const CheckArchive::Filter start;
    tDBG->eTableName = CheckArchive::HeaderTable(start.source);
    tDBG->eFilter = CheckArchive::Condition(start);
    tDBG->eOrder = QStringLiteral("FISCOUNTER DESC");
    // A check is changed only by its owner on the POS screen; here it can only be deleted.
    tDBG->eAllowedUpdateKinds = TDDSet::ukDelete;
    // Lines are only viewed here, so an empty set of kinds allows no edit of the detail grid.
    TDBD->eAllowedUpdateKinds = {};

    auto *panel = new QWidget(TSG);
    panel->setObjectName(QStringLiteral("PListe"));
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    RGListe = new QGroupBox(sdm.Translate(QStringLiteral("Liste")), panel);
    RGListe->setObjectName(QStringLiteral("RGListe"));
    auto *radios = new QHBoxLayout(RGListe);
    auto *group = new QButtonGroup(RGListe);
    // All three radios share one QButtonGroup, which keeps exactly one of them checked.
    const auto radio = [&](const char *name, const QString &caption) {
        auto *r = new QRadioButton(sdm.Translate(caption), RGListe);
        r->setObjectName(QString::fromLatin1(name));
        r->setMinimumHeight(32);
        group->addButton(r);
        radios->addWidget(r);
        return r;
    };
    RBGunlukAcik = radio("RBGunlukAcik", QStringLiteral("Günlük Açık"));
    RBGunlukHepsi = radio("RBGunlukHepsi", QStringLiteral("Günlük Hepsi"));
    RBArsiv = radio("RBArsiv", QStringLiteral("Arşiv"));
    // This is set before the group's signal is connected below, so it starts no reload while the
    // form is being built.
    RBGunlukAcik->setChecked(true);
    h->addWidget(RGListe);
    const auto box = [&](const char *name, const QString &caption) {
        auto *c = new QCheckBox(sdm.Translate(caption), panel);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumHeight(32);
        h->addWidget(c);
        // toggled fires both on check and on uncheck, so every change of a box reads the list
        // again.
        connect(c, &QCheckBox::toggled, this, &TFAdisyon::ListeClick);
        return c;
    };
    CBIade = box("CBIade", QStringLiteral("İçinde İade Bulunanlar"));
    CBCari = box("CBCari", QStringLiteral("Cari Hesaplar"));
    CBIndirim = box("CBIndirim", QStringLiteral("İndirimliler"));
    h->addStretch(1);
    // The panel goes above the grid only when TSG's layout is a box layout; with any other layout
    // it is left unplaced.
    if (auto *list = qobject_cast<QBoxLayout *>(TSG->layout()))
        list->insertWidget(0, panel);
    // buttonToggled fires twice per switch, once off for the old radio and once on for the new
    // one; acting only on "on" reloads once.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool on) {
        if (on)
            ListeClick();
    });
}

CheckArchive::Filter TFAdisyon::CurrentFilter() const
{
    CheckArchive::Filter f;
    // Archive wins, then daily-all; DailyOpen is the fallback, even when no radio is checked.
    f.source = RBArsiv->isChecked()         ? CheckArchive::Source::Archive
               : RBGunlukHepsi->isChecked() ? CheckArchive::Source::DailyAll
                                            : CheckArchive::Source::DailyOpen;
    f.withVoids = CBIade->isChecked();
    f.onAccount = CBCari->isChecked();
    f.discounted = CBIndirim->isChecked();
    return f;
}

void TFAdisyon::ListeClick()
{
    const CheckArchive::Filter f = CurrentFilter();
    // The set is closed and its command text emptied first, so no earlier command stays with the
    // new table and condition.
    tDBG->Close();
    tDBG->SetCommandText(QString());
    // Both names are this form's own constants.
    tDBG->eTableName = CheckArchive::HeaderTable(f.source);
    tDBG->eFilter = CheckArchive::Condition(f);
    // Before the form is initialized only the fields are set, and the reload is left for later.
    if (!Initialized())
        return;
    ReloadList();
    // On the detail page the lines of the new current check are read too.
    if (CurrentPage() == DetailPage)
        ADetayExecute();
}

void TFAdisyon::ADetayExecute()
{
    if (m_sdm.securityActive && !rights.detail)
        return;
    // The id stays 0 when the list is closed or empty.
    qint64 id = 0;
    if (tDBG->Active() && !tDBG->IsEmpty())
        id = tDBG->FieldByName(QStringLiteral("FISCOUNTER")).AsInteger();
    TDBD->Close();
    TDBD->SetCommandText(QString());
    // The line table follows the same source as the list, so archive checks show archive lines.
    TDBD->eTableName = CheckArchive::LineTable(CurrentFilter().source);
    // TTUTAR is worked out per line, for example ADET 3 × BIRIMFIYAT 12.50 gives 37.50.
    TDBD->eColumns = QStringLiteral("*,ADET*BIRIMFIYAT AS TTUTAR");
    // For id 1234 this reads FISCOUNTER=01234, numerically 1234; with no current check it reads
    // FISCOUNTER=00.
    TDBD->eFilter = QStringLiteral("FISCOUNTER=0") + QString::number(id);
    TDBD->eOrder = QStringLiteral("COUNTER");
    TDBD->Open();
    if (CurrentPage() != DetailPage)
        ShowPage(DetailPage);
}

void TFAdisyon::ASilExecute()
{
    if ((m_sdm.securityActive && !rights.remove) || !tDBG->Active() || tDBG->IsEmpty())
        return;
    const CheckArchive::Source source = CurrentFilter().source;
    // Archived checks are refused before any question is asked.
    if (source == CheckArchive::Source::Archive) {
        m_sdm.ShowWarning(
            m_sdm.Translate(CheckArchive::Message(CheckArchive::DeleteResult::ArchiveMode)));
        return;
    }
    const qint64 id = tDBG->FieldByName(QStringLiteral("FISCOUNTER")).AsInteger();
    if (!m_sdm.AskYesNo(
            QStringLiteral("1 ")
            + m_sdm.Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return;
    CheckArchive archive(m_sdm);
    QString error;
    // The first try is made without the extra right (false).
    CheckArchive::DeleteResult result = archive.DeleteCheck(id, source, false, &error);
    if (result == CheckArchive::DeleteResult::NeedsRight) {
        m_sdm.ShowWarning(m_sdm.Translate(CheckArchive::Message(result)));
        // A missing or declined permission stops the delete before the second call.
        if (!askDeletePermission || !askDeletePermission())
            return;
        result = archive.DeleteCheck(id, source, true, &error);
    }
    if (result != CheckArchive::DeleteResult::Deleted)
        m_sdm.ShowError(m_sdm.Translate(CheckArchive::Message(result))
                        + (error.isEmpty() ? QString() : u'\n' + error));
    // The list shows what the database holds now, whatever the outcome.
    tDBG->Close();
    ReloadList();
    // The shown record may be gone, so the record page falls back to the list.
    if (CurrentPage() == RecordPage)
        ShowPage(ListPage);
}
