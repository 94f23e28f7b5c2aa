// The user, group and per-form rights windows, offscreen on both databases: rights toggled by a
// click, missing rows added once, Users.Cfg, a user deleted with its rights in one transaction,
// the level gate, passwords kept only as hashes.

#include "TestStation.h"

#include "CheckToggleDelegate.h"
#include "FormOpener.h"
#include "PasswordHash.h"
#include "RightsGrid.h"
#include "StandardForms.h"
#include "TDDSet.h"
#include "TFMain.h"
#include "TFUser.h"
#include "TFUserGrup.h"
#include "TFYetkiT.h"
#include "UserMaintenance.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Form caption used by the rights rows. The apostrophe puts a quote through every rights query and
// insert that carries the form name.
const QString kasa = QStringLiteral("Kasa'nın Listesi");

// Runs one statement with bound values. On failure it logs the SQL and the error and returns
// false, so the calling QVERIFY fails with the reason already printed.
bool exec(TFSDM &sdm, const QString &sql, const QVariantList &values = {})
{
    QString error;
    if (!sdm.DB.exec(sql, values, &error)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return false;
    }
    return true;
}

// Returns the first column of the first row as an int. A NULL or missing value comes back as 0
// through QVariant::toInt.
int number(TFSDM &sdm, const QString &sql, const QVariantList &values = {})
{
    return sdm.DB.scalar(sql, values).toInt();
}

// Inserts a user row with ADI set to the code plus " Adı", the text the group combo box shows
// later. YGRUBU is 1 for groups and 0 for users, except VELI, who gets NULL. An empty userGroup
// leaves GRUBU NULL.
bool addUser(
    TFSDM &sdm, const QString &code, bool group, int level, const QString &userGroup = QString())
{
    // A user's YGRUBU may be NULL in older databases; it counts as a user.
    return exec(sdm,
                QStringLiteral("INSERT INTO \"user\" (KODU,ADI,YETKISI,YGRUBU,GRUBU) "
                               "VALUES (?,?,?,?,?)"),
                {code,
                 code + QStringLiteral(" Adı"),
                 level,
                 group ? QVariant(1) : (code == QLatin1String("VELI") ? QVariant() : QVariant(0)),
                 userGroup.isEmpty() ? QVariant() : QVariant(userGroup)});
}

// Binds the nine right flags in the column order LISTE..RAPOR after KODU and FORM. The list must
// hold exactly nine values to fill the eleven placeholders.
bool addRight(TFSDM &sdm, const QString &code, const QString &form, const QList<int> &nine)
{
    QVariantList values{code, form};
    for (int v : nine)
        values << v;
    return exec(sdm,
                QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,"
                               "YAZDIR,DETAY,RAPOR) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                values);
}

// Concatenates the nine flags of one USERD row, or returns "none" when the row is missing. A -1
// flag prints as "-1", so {-1,0,0,0,0,0,0,0,0} reads "-100000000" (ten characters).
QString rights(TFSDM &sdm, const QString &code, const QString &form)
{
    auto q = sdm.DB.query(QStringLiteral("SELECT LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,"
                                         "RAPOR FROM USERD WHERE KODU=? AND FORM=?"),
                          {code, form});
    if (!q.next())
        return QStringLiteral("none");
    QString out;
    for (int i = 0; i < 9; ++i)
        out += QString::number(q.value(i).toInt());
    return out;
}

// Clicks a cell through the viewport like a user would, so the grid's own click handling runs.
// scrollTo comes first because an off-screen cell has an empty visual rect.
void clickCell(QTableView *view, TDDSet *set, int row, const QString &field)
{
    const QModelIndex index = view->model()->index(row, set->FieldByName(field).Index());
    QVERIFY(index.isValid());
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Linear scan over the set's records. Returns the first row whose field matches as text, or -1.
int rowOf(TDDSet *set, const QString &field, const QString &value)
{
    for (int r = 0; r < set->RecordCount(); ++r)
        if (set->ValueAt(r, set->FieldByName(field).Index()).toString() == value)
            return r;
    return -1;
}

// Runs check on the modal window that the next call opens, then closes it.
void onModal(const std::function<void(QWidget *)> &check, bool *seen)
{
    *seen = false;
    // Polls every 20 ms because the modal window is shown inside the next call, which blocks the
    // caller. The timer keeps firing inside that window's event loop. seen is reset first so an
    // earlier run cannot satisfy the caller's check.
    auto *timer = new QTimer;
    timer->setInterval(20);
    // The timer is the connection's context object, so the lambda and its captures go away with
    // the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check, seen]() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        // Stopped before the check runs, so the handler acts on only one modal window.
        timer->stop();
        timer->deleteLater();
        *seen = true;
        check(w);
        // Only dialogs are rejected. This ends the modal loop and lets the blocked call return.
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    });
    timer->start();
}

} // namespace

// Widget tests for the user, group and per-form rights windows. Most run once per database
// backend.
class TestUserForms : public QObject
{
    Q_OBJECT

private slots:
    // Supplies the backend rows that VELMORA_BACKEND reads at the start of the test.
    void userFormTogglesRightsByClick_data() { TestStation::addBackendRows(); }
    // ALI holds only LISTE and group G1 holds every right on the same form. Clicks in ALI's rights
    // grid must write straight to USERD and never touch G1's row.
    void userFormTogglesRightsByClick()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(addUser(sdm, QStringLiteral("ALI"), false, 3));
        QVERIFY(addUser(sdm, QStringLiteral("G1"), true, 2));
        QVERIFY(addRight(sdm, QStringLiteral("ALI"), kasa, {1, 0, 0, 0, 0, 0, 0, 0, 0}));
        QVERIFY(addRight(sdm, QStringLiteral("G1"), kasa, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
        TFUser form(sdm);
        form.Initialize();
        form.show();
        QCOMPARE(form.objectName(), QStringLiteral("FUser"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Kullanici Tanimlari"));
        // The password column is never in sight.
        QVERIFY(
            form.DBG->isColumnHidden(form.tDBG->FieldByName(QStringLiteral("SIFRESI")).Index()));
        QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("ALI")));
        // Refreshing on ALI opens the record page, whose rights grid is bound to the current
        // user's code.
        form.AYenile->trigger();
        QCOMPARE(form.CurrentPage(), int(TFStdDev::RecordPage));
        RightsGrid *grid = form.DBUserD;
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->Code(), QStringLiteral("ALI"));
        clickCell(grid, grid->tRights, 0, QStringLiteral("EKLE"));
        // The second digit is EKLE: one click grants it and the next click revokes it.
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("110000000"));
        clickCell(grid, grid->tRights, 0, QStringLiteral("EKLE"));
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("100000000"));
        // A right written as -1 by an older database counts as granted: a click revokes it.
        QVERIFY(exec(sdm, QStringLiteral("UPDATE USERD SET RAPOR=-1 WHERE KODU='ALI'")));
        // Reload is needed because the -1 was written behind the grid's back.
        grid->Reload();
        clickCell(grid, grid->tRights, 0, QStringLiteral("RAPOR"));
        // RAPOR goes from -1 to 0, so -1 was read as granted and the click revoked it.
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("100000000"));
        // A click on the caption changes nothing; the group's rows were never touched.
        clickCell(grid, grid->tRights, 0, QStringLiteral("FORM"));
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("100000000"));
        QCOMPARE(rights(sdm, QStringLiteral("G1"), kasa), QStringLiteral("111111111"));
        QVERIFY(st.ui.messages.isEmpty());
        // Leaves the record page without posting before the window closes.
        form.AVazgec->trigger();
        form.close();
    }

    void newUserAndPassword_data() { TestStation::addBackendRows(); }
    // Covers the defaults of a new user, the double password entry, storage as a hash only, the
    // print refusal, and the group-rights button with and without a group.
    void newUserAndPassword()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(addUser(sdm, QStringLiteral("G1"), true, 2));
        TFUser form(sdm);
        form.Initialize();
        form.show();
        // Makes the form the active window so that focusWidget reports its focus offscreen.
        // QTRY_COMPARE then waits for focus to reach KODU.
        QApplication::setActiveWindow(&form);
        form.AEkle->trigger();
        QCOMPARE(form.CurrentPage(), int(TFStdDev::RecordPage));
        QTRY_COMPARE(QApplication::focusWidget(), form.Editor(QStringLiteral("KODU")));
        auto *level = qobject_cast<QComboBox *>(form.Editor(QStringLiteral("YETKISI")));
        QVERIFY(level);
        // New users default to level 7, held as the combo box's item data.
        QCOMPARE(level->currentData().toString(), QStringLiteral("7"));
        auto *groupCard = qobject_cast<QCheckBox *>(form.Editor(QStringLiteral("YGRUBU")));
        QVERIFY(groupCard);
        QVERIFY(!groupCard->isChecked());
        auto *group = qobject_cast<QComboBox *>(form.Editor(QStringLiteral("GRUBU")));
        QVERIFY(group);
        QVERIFY(group->findData(QStringLiteral("G1")) >= 0);
        QCOMPARE(group->itemText(group->findData(QStringLiteral("G1"))),
                 QStringLiteral("G1 - G1 Adı"));
        form.SetEditorText(QStringLiteral("KODU"), QStringLiteral("YENI"));
        // Two different entries keep no password.
        st.ui.answer(QStringLiteral("gizli1")).answer(QStringLiteral("gizli2"));
        // The button asks for the password twice. The mismatch is reported and nothing is kept.
        QTest::mouseClick(form.BtnSifre, Qt::LeftButton);
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Girilen Şifreler Birbirini Tutmuyor")});
        st.ui.clear();
        st.ui.answer(QStringLiteral("gizli1")).answer(QStringLiteral("gizli1"));
        QTest::mouseClick(form.BtnSifre, Qt::LeftButton);
        // GRUBU is set by the group code, which matches the combo box's item data.
        form.SetEditorText(QStringLiteral("GRUBU"), QStringLiteral("G1"));
        form.AKaydet->trigger();
        QVERIFY2(st.ui.messages.isEmpty(), qPrintable(st.ui.messageTexts().join(u'|')));
        QCOMPARE(number(sdm, QStringLiteral("SELECT YETKISI FROM \"user\" WHERE KODU='YENI'")), 7);
        QCOMPARE(number(sdm, QStringLiteral("SELECT YGRUBU FROM \"user\" WHERE KODU='YENI'")), 0);
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT GRUBU FROM \"user\" WHERE KODU='YENI'"))
                     .toString(),
                 QStringLiteral("G1"));
        const QString stored = sdm.DB
                                   .scalar(QStringLiteral("SELECT SIFRESI FROM \"user\" WHERE "
                                                          "KODU='YENI'"))
                                   .toString();
        // The stored value must be a hash that verifies against the typed text.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("gizli1")));
        // Neither the audit lines nor anything else hold the password in clear.
        QCOMPARE(number(sdm,
                        QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE "
                                       "'%gizli1%' OR DEGISIKLIK LIKE '%gizli1%'")),
                 0);

        // Printing the user list is refused.
        st.ui.clear();
        // The action stays enabled. The refusal comes from its handler as a message.
        QVERIFY(form.AYazdir->isEnabled());
        form.AYazdir->trigger();
        QCOMPARE(st.ui.messageTexts(), QStringList{TFUser::printRefusal});

        // The group button wants a group first.
        QVERIFY(addUser(sdm, QStringLiteral("ALI"), false, 3));
        // Reopen lets Locate see ALI, who was inserted outside the form's set.
        QVERIFY(form.tDBG->Reopen());
        QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("ALI")));
        st.ui.clear();
        // ALI has no GRUBU, so the button only reports that a group is needed.
        QTest::mouseClick(form.BtnGrupYetki, Qt::LeftButton);
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Lütfen Önce Bir Yetki Grubu Seçiniz")});
        // With one, the group form opens on that group only.
        QVERIFY(addUser(sdm, QStringLiteral("G2"), true, 4));
        // The openers with every standard form registered let the button open a form. Level 7
        // passes the user-definition gate, which levelGate shows refusing level 4.
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        sdm.userLevel = 7;
        // YENI was saved with GRUBU G1, so the group form should open on G1.
        QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("YENI")));
        form.ShowPage(TFStdDev::ListPage);
        bool seen = false;
        QStringList listed;
        onModal(
            [&listed](QWidget *w) {
                auto *groups = qobject_cast<TFUserGrup *>(w);
                QVERIFY(groups);
                for (int r = 0; r < groups->tDBG->RecordCount(); ++r)
                    listed << groups->tDBG
                                  ->ValueAt(
                                      r, groups->tDBG->FieldByName(QStringLiteral("KODU")).Index())
                                  .toString();
            },
            &seen);
        QTest::mouseClick(form.BtnGrupYetki, Qt::LeftButton);
        QVERIFY(seen);
        // G2 exists but is not listed, so the window holds only the user's group.
        QCOMPARE(listed, QStringList{QStringLiteral("G1")});
        form.close();
    }

    void newCodeTakesRightsAndMembersAlong_data() { TestStation::addBackendRows(); }
    // Renaming a user code must carry the USERD rows along, and renaming a group must also update
    // its members' GRUBU. A rename the database refuses must change nothing and leave no
    // transaction open.
    void newCodeTakesRightsAndMembersAlong()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(addUser(sdm, QStringLiteral("ALI"), false, 3));
        QVERIFY(addUser(sdm, QStringLiteral("VELI"), false, 3));
        QVERIFY(addUser(sdm, QStringLiteral("G1"), true, 2));
        QVERIFY(exec(sdm, QStringLiteral("UPDATE \"user\" SET GRUBU='G1' WHERE KODU='VELI'")));
        QVERIFY(addRight(sdm, QStringLiteral("ALI"), kasa, {1, 0, 1, 0, 1, 0, 1, 0, 1}));
        QVERIFY(addRight(sdm, QStringLiteral("G1"), kasa, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
        // Two users with one code cannot be: the refused post must leave the rights alone.
        QVERIFY(exec(sdm, QStringLiteral("CREATE UNIQUE INDEX UX_USER_KODU ON \"user\" (KODU)")));
        // Builds a set the way the user maintenance prepares it, either for groups or for users.
        // The rename then goes through Edit and Post with no window involved.
        UserMaintenance maintenance(sdm.DB, sdm.sqlExec, sdm.settings, sdm.messages, sdm.station);
        auto rename = [&](bool groups, const QString &from, const QString &to) {
            TDDSet set(sdm);
            set.eTableName = QStringLiteral("USER");
            maintenance.PrepareUserSet(set, groups);
            // Error display is switched off because the first rename is expected to fail.
            set.SetShowErrors(false);
            // The chain stops at the first step that fails, so any failure returns false.
            return set.Open() && set.Locate(QStringLiteral("KODU"), from) && set.Edit()
                   && set.FieldByName(QStringLiteral("KODU")).SetValue(to) && set.Post();
        };
        // VELI already exists, so the unique index rejects the post. ALI's rights stay under ALI
        // and no row appears under VELI.
        QVERIFY(!rename(false, QStringLiteral("ALI"), QStringLiteral("VELI")));
        QVERIFY(!sdm.DB.inTransaction());
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("101010101"));
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='VELI'")), 0);

        // ALI2 is free: the one rights row moves to the new code and none stays under ALI.
        QVERIFY(rename(false, QStringLiteral("ALI"), QStringLiteral("ALI2")));
        QVERIFY(!sdm.DB.inTransaction());
        QCOMPARE(rights(sdm, QStringLiteral("ALI2"), kasa), QStringLiteral("101010101"));
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='ALI'")), 0);
        // A group's members follow it.
        QVERIFY(rename(true, QStringLiteral("G1"), QStringLiteral("G9")));
        QCOMPARE(rights(sdm, QStringLiteral("G9"), kasa), QStringLiteral("111111111"));
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT GRUBU FROM \"user\" WHERE KODU='VELI'"))
                     .toString(),
                 QStringLiteral("G9"));
    }

    void deletingAUserTakesItsRights_data() { TestStation::addBackendRows(); }
    // Deleting through the form asks two questions. Only a yes to both removes the user together
    // with all its rights rows and writes one audit line. A delete blocked by a foreign key keeps
    // both.
    void deletingAUserTakesItsRights()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(addUser(sdm, QStringLiteral("ALI"), false, 3));
        QVERIFY(addUser(sdm, QStringLiteral("O'NEIL"), false, 3));
        QVERIFY(addUser(sdm, QStringLiteral("VELI"), false, 3));
        for (const QString &code : {QStringLiteral("ALI"), QStringLiteral("O'NEIL")}) {
            QVERIFY(addRight(sdm, code, kasa, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
            QVERIFY(addRight(sdm, code, QStringLiteral("Stok"), {1, 1, 1, 1, 1, 1, 1, 1, 1}));
        }
        QVERIFY(addRight(sdm, QStringLiteral("VELI"), kasa, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
        sdm.auditUser = QStringLiteral("tester"); // the audit line joins the transaction
        TFUser form(sdm);
        form.Initialize();
        form.show();
        // Locates the code and makes it the only selected row, because the delete question counts
        // the selected records.
        auto selectUser = [&form](const QString &code) {
            QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), code));
            form.DBG->clearSelection();
            form.DBG->selectRow(form.tDBG->CurrentRow());
        };
        // No: nothing goes.
        selectUser(QStringLiteral("ALI"));
        // Yes to the record-count question, then no to the maintenance question, which cancels the
        // delete.
        st.ui.answer(true).answer(false);
        form.ASil->trigger();
        QCOMPARE(st.ui.questions,
                 (QStringList{QStringLiteral("1 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "),
                              UserMaintenance::deleteQuestion}));
        QCOMPARE(st.ui.messageTexts(), QStringList{UserMaintenance::cancelledText});
        // ALI's two rights rows (kasa and Stok) and the user row are still there.
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='ALI'")), 2);
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM \"user\" WHERE KODU='ALI'")), 1);
        QVERIFY(!sdm.DB.inTransaction());

        // Yes: the user and its rights rows go, a code with a quote included.
        for (const QString &code : {QStringLiteral("ALI"), QStringLiteral("O'NEIL")}) {
            st.ui.clear();
            selectUser(code);
            st.ui.answer(true).answer(true);
            form.ASil->trigger();
            // QVERIFY2 prints any unexpected messages, joined by '|', when the check fails.
            QVERIFY2(st.ui.messages.isEmpty(), qPrintable(st.ui.messageTexts().join(u'|')));
            QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU=?"), {code}),
                     0);
            QCOMPARE(
                number(sdm, QStringLiteral("SELECT COUNT(*) FROM \"user\" WHERE KODU=?"), {code}),
                0);
        }
        // VELI's rights row is untouched by the other two deletes.
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='VELI'")), 1);
        QVERIFY(!sdm.DB.inTransaction());
        // Exactly one SIL audit line is written for ALI.
        QCOMPARE(number(sdm,
                        QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='SIL' AND "
                                       "KAYITNO='ALI'")),
                 1);

        // A user row that cannot be deleted keeps its rights rows too.
        QVERIFY(exec(sdm,
                     QStringLiteral("CREATE TABLE UREF (KODU VARCHAR(15) REFERENCES "
                                    "\"user\"(KODU))")));
        // A row in UREF now refers to VELI, so the database refuses to delete VELI's user row.
        QVERIFY(exec(sdm, QStringLiteral("INSERT INTO UREF (KODU) VALUES ('VELI')")));
        st.ui.clear();
        selectUser(QStringLiteral("VELI"));
        st.ui.answer(true).answer(true);
        form.ASil->trigger();
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt "
                                            "silinemiyor! İlişkili tablo: UREF")});
        // The refusal is reported as an error that names the referring table.
        QCOMPARE(st.ui.messages.first().first, UserInteraction::MessageKind::Error);
        QVERIFY(!sdm.DB.inTransaction());
        // The rights rows stay as well, so they went out with the user row in one transaction that
        // was rolled back.
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='VELI'")), 1);
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM \"user\" WHERE KODU='VELI'")), 1);
        form.close();
    }

    // Level 4 is refused on both databases and level 5 opens the windows on SQLite.
    void levelGate_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("opens");
        QTest::newRow("sqlite level 4") << QStringLiteral("sqlite") << 4 << false;
        QTest::newRow("sqlite level 5") << QStringLiteral("sqlite") << 5 << true;
        QTest::newRow("postgres level 4") << QStringLiteral("postgres") << 4 << false;
    }
    // Every way into the user and group windows must pass the same level gate.
    void levelGate()
    {
        VELMORA_BACKEND(backend);
        QFETCH(int, level);
        QFETCH(bool, opens);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.userLevel = level;
        TFMain window(sdm, nullptr);
        QVERIFY(window.MnKullaniciTanimlari);
        QVERIFY(window.MnGrupTanimlari);
        // Each refused way must give exactly this one error message.
        const QStringList refused{FormRights::userDefinitionLevelError};
        // The main menu entries and the opener, modal or on the tab strip.
        QList<std::function<void()>> ways{
            [&window]() { window.MnKullaniciTanimlari->trigger(); },
            [&window]() { window.MnGrupTanimlari->trigger(); },
            [&window]() { window.Forms->OpenForm(QStringLiteral("TFUserGrup"), 0, true); }};
        // Opening TFUser on the tab strip is tried only in the refusal case, since onModal catches
        // only a modal window.
        if (!opens)
            ways << [&window]() { window.Forms->OpenForm(QStringLiteral("TFUser")); };
        for (const auto &open : ways) {
            st.ui.clear();
            bool seen = false;
            QString name;
            // The watcher is armed before open() because the modal window blocks inside that call.
            if (opens)
                onModal([&name](QWidget *w) { name = w->objectName(); }, &seen);
            open();
            if (opens) {
                QVERIFY(seen);
                // Either window counts, depending on which way was taken.
                QVERIFY(name == QLatin1String("FUser") || name == QLatin1String("FUserGrup"));
                QVERIFY(st.ui.messages.isEmpty());
            } else {
                QCOMPARE(st.ui.messageTexts(), refused);
                QCOMPARE(st.ui.messages.first().first, UserInteraction::MessageKind::Error);
            }
        }
    }

    void rightsEditorAddsMissingRowsOnce_data() { TestStation::addBackendRows(); }
    // The rights editor for one caption lists that caption's rows and its " Menu" rows. Its add
    // commands insert only the users or groups that are missing, with full rights. Pre-existing
    // rows keep their values, and repeating a command adds nothing.
    void rightsEditorAddsMissingRowsOnce()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(addUser(sdm, QStringLiteral("ALI"), false, 3));
        QVERIFY(addUser(sdm, QStringLiteral("VELI"), false, 3)); // YGRUBU NULL
        QVERIFY(addUser(sdm, QStringLiteral("G1"), true, 2));
        QVERIFY(addUser(sdm, QStringLiteral("G2"), true, 2));
        QVERIFY(addRight(sdm, QStringLiteral("ALI"), kasa, {-1, 0, 0, 0, 0, 0, 0, 0, 0}));
        QVERIFY(addRight(sdm,
                         QStringLiteral("G1"),
                         kasa + QStringLiteral(" Menu"),
                         {1, 1, 1, 1, 1, 1, 1, 1, 1}));
        QVERIFY(addRight(
            sdm, QStringLiteral("G2"), QStringLiteral("Başka"), {1, 1, 1, 1, 1, 1, 1, 1, 1}));
        TFYetkiT form(sdm, kasa);
        form.Initialize();
        form.show();
        QCOMPARE(form.objectName(), QStringLiteral("FYetkiT"));
        QCOMPARE(form.windowTitle(), kasa + QStringLiteral(" Yetkileri"));
        QCOMPARE(form.mnuFormCaption->text(), kasa + QStringLiteral(" Yetkileri"));
        // The caption's rows and its menu's rows, nothing else.
        QCOMPARE(form.tDBG->RecordCount(), 2);

        // Counts rows for the exact FORM value, so the " Menu" row is not included.
        auto countFor = [&sdm](const QString &form) {
            return number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE FORM=?"), {form});
        };
        // A no to the question adds nothing: ALI's row is still the only one.
        st.ui.answer(false);
        form.MnKullanicilariEkle->trigger();
        QCOMPARE(countFor(kasa), 1);
        for (int round = 0; round < 2; ++round) {
            st.ui.answer(true);
            form.MnKullanicilariEkle->trigger();
            // The first yes adds VELI, whose NULL YGRUBU counts as a user. The second round finds
            // nobody missing and stays at 2.
            QCOMPARE(countFor(kasa), 2);
        }
        QCOMPARE(st.ui.questions.last(),
                 QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?"));
        QCOMPARE(rights(sdm, QStringLiteral("VELI"), kasa), QStringLiteral("111111111"));
        // ALI's existing -1 is kept, not overwritten by the added full rights.
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("-100000000"));
        for (int round = 0; round < 2; ++round) {
            st.ui.answer(true);
            form.MnGruplariEkle->trigger();
            // G1 and G2 get kasa rows (2 users + 2 groups = 4); a second round adds none.
            QCOMPARE(countFor(kasa), 4);
        }
        QCOMPARE(st.ui.questions.last(),
                 QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?"));
        QCOMPARE(rights(sdm, QStringLiteral("G2"), kasa), QStringLiteral("111111111"));
        QCOMPARE(countFor(QStringLiteral("Başka")), 1);
        // The form now shows the 4 kasa rows plus G1's " Menu" row.
        QCOMPARE(form.tDBG->RecordCount(), 5);
        QVERIFY2(st.ui.messages.isEmpty(), qPrintable(st.ui.messageTexts().join(u'|')));

        // A click on a right toggles it in every selected row.
        const int ali = rowOf(form.tDBG, QStringLiteral("KODU"), QStringLiteral("ALI"));
        const int veli = rowOf(form.tDBG, QStringLiteral("KODU"), QStringLiteral("VELI"));
        QVERIFY(ali >= 0 && veli >= 0);
        form.DBG->clearSelection();
        // ALI's row is selected, then the toggle is asked for on VELI's LISTE cell. Both rows lose
        // LISTE: ALI's -1 and VELI's 1 both become 0.
        form.DBG->selectionModel()->select(form.DBG->model()->index(ali, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form.toggler->toggleRequested(form.DBG->model()->index(
            veli, form.tDBG->FieldByName(QStringLiteral("LISTE")).Index()));
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("000000000"));
        QCOMPARE(rights(sdm, QStringLiteral("VELI"), kasa), QStringLiteral("011111111"));
        // A plain click on one cell changes that row only.
        form.DBG->clearSelection();
        // With the selection cleared, a click changes only G2's SIL and leaves ALI as it was.
        clickCell(form.DBG,
                  form.tDBG,
                  rowOf(form.tDBG, QStringLiteral("KODU"), QStringLiteral("G2")),
                  QStringLiteral("SIL"));
        QCOMPARE(rights(sdm, QStringLiteral("G2"), kasa), QStringLiteral("111011111"));
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("000000000"));
        // A double click on a right is not a request for the record page.
        const int listPage = form.PC->currentIndex();
        emit form.DBG->doubleClicked(
            form.DBG->model()->index(rowOf(form.tDBG, QStringLiteral("KODU"), QStringLiteral("G2")),
                                     form.tDBG->FieldByName(QStringLiteral("SIL")).Index()));
        QCOMPARE(form.PC->currentIndex(), listPage);

        // Grant and revoke everything in the current row, then move on.
        QVERIFY(form.tDBG->SetCurrentRow(ali));
        form.MnTumYetkileriVer->trigger();
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("111111111"));
        QCOMPARE(form.tDBG->CurrentRow(), ali + 1);
        QVERIFY(form.tDBG->SetCurrentRow(ali));
        form.MnTumYetkileriAl->trigger();
        QCOMPARE(rights(sdm, QStringLiteral("ALI"), kasa), QStringLiteral("000000000"));
        // A new row belongs to the caption.
        form.AEkle->trigger();
        QCOMPARE(form.tDBG->FieldByName(QStringLiteral("FORM")).AsString(), kasa);
        form.AVazgec->trigger();
        form.close();

        // With no rows the two commands say what to do first.
        TFYetkiT empty(sdm, QStringLiteral("Boş Form"));
        empty.Initialize();
        st.ui.clear();
        empty.MnTumYetkileriVer->trigger();
        empty.MnTumYetkileriAl->trigger();
        QCOMPARE(st.ui.messageTexts(),
                 (QStringList{QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz..."),
                              QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz...")}));
    }

    // A generic form's rights command asks for the system password, stored here as a hash. It
    // opens the rights editor for the form's caption over the form, but only when the form openers
    // are registered.
    void rightsEditorFromAGenericForm()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(addRight(sdm, QStringLiteral("S"), kasa, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
        QVERIFY(addRight(
            sdm, QStringLiteral("S"), QStringLiteral("Başka"), {1, 1, 1, 1, 1, 1, 1, 1, 1}));
        sdm.WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Sistem Şifresi"),
                         PasswordHash::hash(QStringLiteral("s3")));
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FKasa"));
        form.setWindowTitle(kasa);
        // A form on the CONFIG table without a definition is enough for Initialize to enable
        // AYetkiler.
        form.useDefinition = false;
        form.tDBG->eTableName = QStringLiteral("CONFIG");
        form.Initialize();
        QVERIFY(form.AYetkiler->isEnabled());
        // A wrong system password opens nothing.
        st.ui.answer(QStringLiteral("yanlış"));
        bool seen = false;
        form.AYetkiler->trigger();
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});
        // The rights editor is created by the openers: without them the right password opens
        // nothing.
        st.ui.clear();
        st.ui.answer(QStringLiteral("s3"));
        form.AYetkiler->trigger();
        // The right password with no openers opens nothing and raises neither a message nor an
        // unplanned prompt.
        QVERIFY(st.ui.unexpected.isEmpty());
        QVERIFY(st.ui.messages.isEmpty());
        // Through the openers the right one opens the rights of this caption, over the form.
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        st.ui.clear();
        st.ui.answer(QStringLiteral("s3"));
        QString caption;
        int rows = -1;
        QWidget *over = nullptr;
        onModal(
            [&](QWidget *w) {
                auto *editor = qobject_cast<TFYetkiT *>(w);
                QVERIFY(editor);
                caption = editor->FormCaption();
                rows = editor->tDBG->RecordCount();
                over = editor->parentWidget();
            },
            &seen);
        form.AYetkiler->trigger();
        QVERIFY(seen);
        QCOMPARE(caption, kasa);
        // Only S's kasa row is listed; the Başka row belongs to another caption.
        QCOMPARE(rows, 1);
        // The editor's parent is the form it was opened from.
        QCOMPARE(over, &form);
        QVERIFY(st.ui.messages.isEmpty());
        // Its "Kullanıcı Tanımları Formu" goes through the level gate of the user form.
        TFYetkiT editor(sdm, kasa);
        editor.Initialize();
        st.ui.clear();
        // The editor's user-definitions entry refuses level 4 and opens FUser at level 5, like the
        // main menu.
        sdm.userLevel = 4;
        editor.MnKullaniciTanimlari->trigger();
        QCOMPARE(st.ui.messageTexts(), QStringList{FormRights::userDefinitionLevelError});
        sdm.userLevel = 5;
        QString name;
        onModal([&name](QWidget *w) { name = w->objectName(); }, &seen);
        editor.MnKullaniciTanimlari->trigger();
        QVERIFY(seen);
        QCOMPARE(name, QStringLiteral("FUser"));
    }

    void groupFormModulesAndRights_data() { TestStation::addBackendRows(); }
    // The group window lists groups only. Its all-modules command reads Users.Cfg and adds each
    // missing form and its " Menu" row, with rights that depend on the group's level and a
    // setting. It leaves existing rows alone and adds nothing on a repeat.
    void groupFormModulesAndRights()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(addUser(sdm, QStringLiteral("ALI"), false, 3));
        QVERIFY(addUser(sdm, QStringLiteral("G1"), true, 2));
        QVERIFY(addUser(sdm, QStringLiteral("G2"), true, 4));
        QVERIFY(addRight(
            sdm, QStringLiteral("G1"), QStringLiteral("Stok"), {0, 0, 0, 0, 0, 0, 0, 0, 0}));
        TFUserGrup form(sdm);
        form.Initialize();
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Grup Tanımları"));
        // Groups only.
        QCOMPARE(form.tDBG->RecordCount(), 2);
        QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("G1")));
        form.AYenile->trigger();
        // G1's record page shows its one existing rights row (Stok).
        QCOMPARE(form.DBUserD->model()->rowCount(), 1);

        // Without Users.Cfg the command says how to get one.
        QTest::mouseClick(form.BtnTumModuller, Qt::LeftButton);
        QCOMPARE(st.ui.messageTexts(), QStringList{UserMaintenance::missingUsersCfgError});
        st.ui.clear();
        {
            QFile cfg(st.path(QStringLiteral("Users.Cfg")));
            QVERIFY(cfg.open(QIODevice::WriteOnly));
            // Users.Cfg holds kasa, Stok, an empty line and kasa again.
            cfg.write((kasa + QStringLiteral("\nStok\n\n") + kasa + u'\n').toUtf8());
        }
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(form.BtnTumModuller, Qt::LeftButton);
            QVERIFY2(st.ui.messages.isEmpty(), qPrintable(st.ui.messageTexts().join(u'|')));
            // Level 2: list and add, not change or delete; the rest granted; the menu all.
            QCOMPARE(rights(sdm, QStringLiteral("G1"), kasa), QStringLiteral("110011111"));
            QCOMPARE(rights(sdm, QStringLiteral("G1"), kasa + QStringLiteral(" Menu")),
                     QStringLiteral("111111111"));
            QCOMPARE(rights(sdm, QStringLiteral("G1"), QStringLiteral("Stok")),
                     QStringLiteral("000000000"));
            // Three rows after either round: kasa, kasa Menu and the existing Stok. The empty line
            // and the repeated kasa add nothing, and Stok gets no Menu row.
            QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='G1'")), 3);
        }
        // The rights grid shows the three rows once the command has run.
        QCOMPARE(form.DBUserD->model()->rowCount(), 3);
        // The setting off: the rows come without rights.
        sdm.WriteSetting(QStringLiteral("Yetkilendirme"),
                         QStringLiteral("Hakların Sil haric hepsi TRUE gelsin"),
                         QStringLiteral("0"));
        // G2 has no rights rows yet, so every row the command adds is new.
        QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("G2")));
        form.AYenile->trigger();
        QTest::mouseClick(form.BtnTumModuller, Qt::LeftButton);
        QCOMPARE(rights(sdm, QStringLiteral("G2"), kasa), QStringLiteral("000000000"));
        QCOMPARE(rights(sdm, QStringLiteral("G2"), QStringLiteral("Stok")),
                 QStringLiteral("000000000"));

        // Grant all / revoke all on the selected rights row.
        RightsGrid *grid = form.DBUserD;
        const int stok = rowOf(grid->tRights, QStringLiteral("FORM"), QStringLiteral("Stok"));
        QVERIFY(stok >= 0);
        // The grant and revoke buttons act on the grid's current rights row, so Stok is made
        // current before each click.
        grid->setCurrentIndex(grid->model()->index(stok, 0));
        QTest::mouseClick(form.BtnYetkiVer, Qt::LeftButton);
        QCOMPARE(rights(sdm, QStringLiteral("G2"), QStringLiteral("Stok")),
                 QStringLiteral("111111111"));
        grid->setCurrentIndex(grid->model()->index(stok, 0));
        QTest::mouseClick(form.BtnYetkiKaldir, Qt::LeftButton);
        QCOMPARE(rights(sdm, QStringLiteral("G2"), QStringLiteral("Stok")),
                 QStringLiteral("000000000"));
        form.AVazgec->trigger();

        // A new group is a group, and deleting one takes its rights too.
        form.ShowPage(TFStdDev::ListPage);
        form.AEkle->trigger();
        // A record added in the group window is marked as a group (YGRUBU 1).
        QCOMPARE(form.tDBG->FieldByName(QStringLiteral("YGRUBU")).AsInteger(), 1);
        form.AVazgec->trigger();
        QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("G1")));
        form.DBG->clearSelection();
        form.DBG->selectRow(form.tDBG->CurrentRow());
        st.ui.clear();
        // Yes to both delete questions.
        st.ui.answer(true).answer(true);
        form.ASil->trigger();
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='G1'")), 0);
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM \"user\" WHERE KODU='G1'")), 0);
        // Deleting the group leaves ALI's user row in place.
        QCOMPARE(number(sdm, QStringLiteral("SELECT COUNT(*) FROM \"user\" WHERE KODU='ALI'")), 1);
        form.close();
    }
};

QTEST_MAIN(TestUserForms)
#include "tst_UserForms.moc"
