// Back-office form rights: USERD rows, the level fallback, the tools menu, the open gate of
// every opener, Users.Cfg and the named passwords, on both databases.

#include "PasswordHash.h"
#include "SqlText.h"
#include "TestStation.h"

#include <QFile>
#include <QtTest>

// Checks how the back office grants form rights, on both the sqlite and the postgres backend. Each
// test starts a quiet TestStation and sets the security flag, user level and rights code on its
// TFSDM. It may insert USERD rows through addRights, then asks the rights calls or the FormRights
// open gate for a verdict. Without a USERD row the user level decides, and with one the row's nine
// columns decide whatever the level is. Opening is declared as a metatype so that openGate_data
// can carry it in a column.
Q_DECLARE_METATYPE(FormRights::Opening)

namespace {

// Inserts one USERD row for code and form. The values in nine are joined unquoted into the VALUES
// list in the column order of the comment below, so there must be exactly nine of them:
// {0,-1,0,...} becomes ...,0,-1,0,... A failing QVERIFY here returns only from this helper, so the
// failure is recorded but the calling test keeps running.
void addRights(TFSDM &sdm, const QString &code, const QString &form, const QList<int> &nine)
{
    // LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY
    QStringList values;
    for (int v : nine)
        values << QString::number(v);
    // Code and form pass through QuotedSql, and captionWithQuote's insert succeeds with an
    // apostrophe in the caption.
    QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,"
                                      "COGALT,YAZDIR,RAPOR,DETAY) VALUES (")
                       + QuotedSql(code) + u',' + QuotedSql(form) + u',' + values.join(u',')
                       + u')'));
}

} // namespace

class TestFormRights : public QObject
{
    Q_OBJECT

private slots:
    // Each expected string has one digit per right. Level 0 grants nothing, level 1 only the list,
    // level 2 everything but change and delete, level 3 everything but delete, and level 4
    // everything.
    void levelWithoutRow_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("level");
        // add, change, delete, select, copy, print, report, detail, list
        QTest::addColumn<QString>("expected");
        // Both backends get the same five rows, so the level fallback is checked against each
        // database.
        for (const char *b : {"sqlite", "postgres"}) {
            const QString n = QString::fromLatin1(b);
            QTest::newRow(qPrintable(n + QStringLiteral(" level 0")))
                << n << 0 << QStringLiteral("000000000");
            QTest::newRow(qPrintable(n + QStringLiteral(" level 1")))
                << n << 1 << QStringLiteral("000000001");
            QTest::newRow(qPrintable(n + QStringLiteral(" level 2")))
                << n << 2 << QStringLiteral("100111111");
            QTest::newRow(qPrintable(n + QStringLiteral(" level 3")))
                << n << 3 << QStringLiteral("110111111");
            QTest::newRow(qPrintable(n + QStringLiteral(" level 4")))
                << n << 4 << QStringLiteral("111111111");
        }
    }
    void levelWithoutRow()
    {
        VELMORA_BACKEND(backend);
        QFETCH(int, level);
        QFETCH(QString, expected);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.securityActive = true;
        sdm.userLevel = level;
        sdm.rightsCode = QStringLiteral("KASA");
        // Garson Listesi has no USERD row, so every right comes from the level; the 3 asks for
        // three tools-menu items.
        const auto r = sdm.ApplyFormRights(sdm.rightsCode, QStringLiteral("Garson Listesi"), 3);
        const bool list = sdm.HasListRight(sdm.rightsCode, QStringLiteral("Garson Listesi"));
        QString got;
        // Digits are appended in the order of the expected column, so level 2 yields 100111111.
        for (bool b :
             {r.add, r.change, r.remove, r.select, r.copy, r.print, r.report, r.detail, list})
            got += b ? u'1' : u'0';
        QCOMPARE(got, expected);
        // The separate refresh and select calls pass only above level 2, so at level 2
        // HasSelectRight is false while r.select is true.
        QCOMPARE(sdm.HasRefreshRight(sdm.rightsCode, QStringLiteral("Garson Listesi")), level > 2);
        QCOMPARE(sdm.HasSelectRight(sdm.rightsCode, QStringLiteral("Garson Listesi")), level > 2);
        // Without a menu row every tools-menu item follows level > 1.
        QCOMPARE(r.menuItems, QList<bool>(3, level > 1));
        // The first recorded status line names the rights code and caption of the refresh check.
        QCOMPARE(st.ui.status[0],
                 QStringLiteral("KASA İçin Garson Listesi Formunda Yenileme "
                                "Yetkisi Kontrol Edildi"));
    }

    void rowDecides_data() { TestStation::addBackendRows(); }
    void rowDecides()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.securityActive = true;
        sdm.rightsCode = QStringLiteral("KASA");
        const QString form = QStringLiteral("Garson Listesi");
        // A row with LISTE off refuses even level 7; EKLE and SIL stored the Jet way (-1).
        addRights(sdm, QStringLiteral("KASA"), form, {0, -1, 0, -1, 1, 0, 0, 0, 1});
        // Level 7 would pass any level fallback, so every refusal below comes from the row.
        sdm.userLevel = 7;
        QVERIFY(!sdm.HasListRight(QStringLiteral("KASA"), form));
        // The code is compared without regard to case.
        QVERIFY(!sdm.HasListRight(QStringLiteral("kasa"), form));
        // Change follows YENILE (0), while add and remove follow EKLE and SIL (-1), so any nonzero
        // value grants the right.
        const auto r = sdm.ApplyFormRights(QStringLiteral("KASA"), form, 0);
        QVERIFY(r.add);
        QVERIFY(!r.change);
        QVERIFY(r.remove);
        QVERIFY(r.select);
        QVERIFY(!r.copy);
        QVERIFY(r.detail);
        QVERIFY(!sdm.formRights.ModalOpenRefusal(form, 0, false, true).isEmpty());
        // With LISTE off, the refusal names the rights code KASA rather than the user.
        QCOMPARE(sdm.formRights.ModalOpenRefusal(form, 0, false, true),
                 QStringLiteral("KASA Kodlu Grup veya Kullanicinin Garson Listesi Formunu Acma "
                                "Yetkisi Yok"));
        // The custom refusal text replaces the message.
        sdm.noRightMessage = QStringLiteral("Yetkiniz yok, müdüre başvurun");
        QCOMPARE(sdm.formRights.ModalOpenRefusal(form, 0, false, true), sdm.noRightMessage);
        // Cleared so that the remaining checks see the built-in wording.
        sdm.noRightMessage.clear();
        // Deleting the row lets level 1 in again.
        QVERIFY(sdm.RunSql(QStringLiteral("DELETE FROM USERD")));
        sdm.userLevel = 1;
        // With no row left, the level 1 fallback grants the list again, as in levelWithoutRow.
        QVERIFY(sdm.HasListRight(QStringLiteral("KASA"), form));
        QVERIFY(sdm.formRights.ModalOpenRefusal(form, 0, false, true).isEmpty());
        // An empty code never passes a row's check.
        addRights(sdm, QString(), form, {1, 1, 1, 1, 1, 1, 1, 1, 1});
        // This row grants all nine rights and level 1 would also pass, yet the empty code is still
        // refused.
        QVERIFY(!sdm.HasListRight(QString(), form));
        // With the security system off nothing is checked.
        sdm.securityActive = false;
        sdm.userLevel = 0;
        QVERIFY(sdm.formRights.ModalOpenRefusal(form, 1, false, true).isEmpty());
        // The user definitions form needs level 5 whatever the security system says.
        sdm.userLevel = 4;
        // With the third argument true, the level 5 gate applies even though the security flag is
        // off.
        QCOMPARE(
            sdm.formRights.ModalOpenRefusal(QStringLiteral("Kullanici Tanimlari"), 0, true, false),
            QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır"));
        sdm.userLevel = 5;
        QVERIFY(
            sdm.formRights.ModalOpenRefusal(QStringLiteral("Kullanici Tanimlari"), 0, true, false)
                .isEmpty());
    }

    void captionWithQuote_data() { TestStation::addBackendRows(); }
    void captionWithQuote()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.securityActive = true;
        // Level 7 would grant every right by fallback.
        sdm.userLevel = 7;
        const QString form = QStringLiteral("Müşteri'nin Kartları");
        addRights(sdm, QStringLiteral("S"), form, {1, 0, 0, 0, 0, 0, 0, 0, 0});
        QVERIFY(sdm.HasListRight(QStringLiteral("S"), form));
        // The refused refresh and add prove that the quoted caption's row was actually read.
        QVERIFY(!sdm.HasRefreshRight(QStringLiteral("S"), form));
        QVERIFY(!sdm.ApplyFormRights(QStringLiteral("S"), form, 0).add);
        QVERIFY(st.ui.messages.isEmpty()); // no syntax error reached the user
    }

    void menuRow_data() { TestStation::addBackendRows(); }
    void menuRow()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.securityActive = true;
        // At level 1 the fallback would turn every menu item off, so each true item below comes
        // from the row.
        sdm.userLevel = 1;
        addRights(
            sdm, QStringLiteral("S"), QStringLiteral("Stok Menu"), {1, 0, 1, 0, 1, 0, 1, 0, 1});
        // The menu row is found under the caption plus " Menu", so "Stok" reads the "Stok Menu"
        // row; 11 items ask for two beyond DETAY.
        const auto r = sdm.ApplyFormRights(QStringLiteral("S"), QStringLiteral("Stok"), 11);
        // Item i follows column i + 2: LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR,
        // DETAY; items 9 and 10 follow RAPOR.
        QCOMPARE(
            r.menuItems,
            (QList<bool>{true, false, true, false, true, false, true, false, true, false, false}));
        // The status line names both the form and its menu row.
        QCOMPARE(st.ui.status[0], QStringLiteral("User : S    Form : Stok  ve  Stok Menu "));
    }

    void openGate_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<FormRights::Opening>("opening");
        QTest::addColumn<QString>("formName");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("security");
        QTest::addColumn<int>("level");
        // The caption's USERD row: LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY;
        // empty for none.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("refusal"); // empty: it opens
        QTest::addColumn<bool>("error");
        using O = FormRights::Opening;
        // Generic and window refusals name the current user ALI, set in openGate. The modal
        // dialog's refusal names the rights code KASA, and the defined form's names only the
        // caption.
        const QString noRight = QStringLiteral("ALI Kodlu Grup veya Kullanıcının Stok Kartları "
                                               "Formunu Açma Yetkisi Yok");
        const QString modalNoRight = QStringLiteral("KASA Kodlu Grup veya Kullanicinin Stok "
                                                    "Kartları Formunu Acma Yetkisi Yok");
        const QString definedNoRight = QStringLiteral("Stok Kartları Adlı Formu Açma Yetkiniz Yok");
        const QString level = FormRights::userDefinitionLevelError;
        const QString none;
        for (const char *b : {"sqlite", "postgres"}) {
            const QString n = QString::fromLatin1(b);
            // Prefixes each tag with the backend and pushes the backend as the first column, so
            // the chained values fill the rest in order.
            auto row = [&n](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(n + u' ' + QString::fromLatin1(name))) << n;
            };
            // opening, form, mode, security, level, USERD row, refusal, error
            row("list without a row at level 1")
                << O::GenericForm << "FStok" << 0 << true << 1 << "" << none << false;
            // The same list opening at level 0 falls below the fallback and is refused.
            row("list without a row at level 0")
                << O::GenericForm << "FStok" << 0 << true << 0 << "" << noRight << false;
            row("list refused by the row")
                << O::GenericForm << "FStok" << 0 << true << 7 << "011111111" << noRight << false;
            // Mode 1 passes with either YENILE or SEC alone, even at level 0.
            row("record by the refresh right")
                << O::GenericForm << "FStok" << 1 << true << 0 << "001000000" << none << false;
            row("record by the select right")
                << O::GenericForm << "FStok" << 1 << true << 0 << "000010000" << none << false;
            row("record without either")
                << O::GenericForm << "FStok" << 1 << true << 7 << "100000000" << noRight << false;
            // Mode -1 without a row needs level 3, one level more than the list at mode 0 needs.
            row("new record without a row at level 2")
                << O::GenericForm << "FStok" << -1 << true << 2 << "" << noRight << false;
            row("new record without a row at level 3")
                << O::GenericForm << "FStok" << -1 << true << 3 << "" << none << false;
            // Mode 2 is refused although LISTE is set.
            row("detail is not the list")
                << O::GenericForm << "FStok" << 2 << true << 7 << "100000000" << noRight << false;
            row("security off") << O::GenericForm << "FStok" << 0 << false << 0 << "000000000"
                                << none << false;
            // A window's list at mode 0 checks YENILE, not LISTE.
            row("window asks the refresh right for its list")
                << O::Window << "FStok" << 0 << true << 7 << "100000000" << noRight << false;
            row("window with the refresh right")
                << O::Window << "FStok" << 0 << true << 0 << "001000000" << none << false;
            row("defined form names itself") << O::DefinedForm << "FStok" << 0 << true << 7
                                             << "011111111" << definedNoRight << false;
            row("defined form by the select right")
                << O::DefinedForm << "FStok" << 1 << true << 0 << "000010000" << none << false;
            // FUser and FUserGrup need level 5 even with security off or a full row; only these
            // refusals set error.
            row("user form below level 5")
                << O::GenericForm << "FUser" << 0 << false << 4 << "" << level << true;
            row("group window below level 5 despite its row")
                << O::Window << "FUserGrup" << 0 << true << 4 << "111111111" << level << true;
            row("user form at level 5")
                << O::GenericForm << "FUser" << 0 << false << 5 << "" << none << false;
            // The modal dialog checks LISTE at mode 0 and YENILE at mode 1.
            row("simple dialog without the list right")
                << O::ModalDialog << "FStok" << 0 << true << 7 << "011111111" << modalNoRight
                << false;
            row("simple dialog page 1 needs the refresh right")
                << O::ModalDialog << "FStok" << 1 << true << 7 << "100000000" << modalNoRight
                << false;
            // All rights are off at level 0, yet the modal generic form opens.
            row("modal generic form applies rights per action")
                << O::ModalForm << "FStok" << 0 << true << 0 << "000000000" << none << false;
            row("modal user form below level 5")
                << O::ModalForm << "FUser" << 0 << false << 4 << "" << level << true;
        }
    }
    void openGate()
    {
        VELMORA_BACKEND(backend);
        QFETCH(FormRights::Opening, opening);
        QFETCH(QString, formName);
        QFETCH(int, mode);
        QFETCH(bool, security);
        QFETCH(int, level);
        QFETCH(QString, row);
        QFETCH(QString, refusal);
        QFETCH(bool, error);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.securityActive = security;
        sdm.userLevel = level;
        sdm.currentUser = QStringLiteral("ALI");
        sdm.rightsCode = QStringLiteral("KASA");
        const QString caption = QStringLiteral("Stok Kartları");
        // The digits become the nine rights stored under KASA and the caption; an empty string
        // leaves USERD without a row.
        if (!row.isEmpty()) {
            QList<int> rights;
            for (QChar c : row)
                rights << c.digitValue();
            addRights(sdm, sdm.rightsCode, caption, rights);
        }
        // The class name and the caption are passed separately: rows match the caption, and the
        // level gate matches the class name.
        const auto verdict = sdm.formRights.OpenGate({opening, formName, caption, mode});
        QCOMPARE(verdict.allowed, refusal.isEmpty());
        QCOMPARE(verdict.message, refusal);
        QCOMPARE(verdict.error, error);
        // The custom refusal text replaces every refusal but the level gate's.
        sdm.noRightMessage = QStringLiteral("Yetkiniz yok, müdüre başvurun");
        const auto custom = sdm.formRights.OpenGate({opening, formName, caption, mode});
        QCOMPARE(custom.allowed, refusal.isEmpty());
        // Allowed rows keep an empty message, and level-gate refusals (error true) keep their own
        // wording.
        QCOMPARE(custom.message, refusal.isEmpty() || error ? refusal : sdm.noRightMessage);
        QVERIFY(st.ui.messages.isEmpty()); // the gate decides; the opener shows
    }

    void openGateRecordsWindowCaptions()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // securityActive is never set here, so every opener below allows.
        sdm.recordFormNames = true;
        // With the security system off a window class's caption is still offered for rights;
        // a generic form's is offered when its rights are applied.
        using O = FormRights::Opening;
        // Generic, defined and modal form openers do not write their caption when security is off.
        for (O opening : {O::GenericForm, O::DefinedForm, O::ModalForm})
            QVERIFY(sdm.formRights
                        .OpenGate(
                            {opening, QStringLiteral("FStok"), QStringLiteral("Stok Kartları"), 0})
                        .allowed);
        QVERIFY(!QFile::exists(st.path(QStringLiteral("Users.Cfg"))));
        // The window opener records its caption even with security off.
        QVERIFY(sdm.formRights
                    .OpenGate({O::Window, QStringLiteral("FLog"), QStringLiteral("Log Listesi"), 0})
                    .allowed);
        QFile f(st.path(QStringLiteral("Users.Cfg")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // One newline-terminated line per caption, read as UTF-8.
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("Log Listesi\n"));
    }

    void usersCfg()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // With recordFormNames still false, this call writes no file.
        sdm.RecordFormName(QStringLiteral("Garson Listesi"));
        QVERIFY(!QFile::exists(st.path(QStringLiteral("Users.Cfg"))));
        sdm.recordFormNames = true;
        sdm.securityActive = true;
        sdm.userLevel = 3;
        // Both checks see Garson Listesi, but the file holds it once; captions appear in the order
        // they were first seen.
        sdm.HasListRight(QStringLiteral("S"), QStringLiteral("Garson Listesi"));
        sdm.HasRefreshRight(QStringLiteral("S"), QStringLiteral("Garson Listesi"));
        sdm.HasSelectRight(QStringLiteral("S"), QStringLiteral("Stok Kartları"));
        QFile f(st.path(QStringLiteral("Users.Cfg")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("Garson Listesi\nStok Kartları\n"));
    }

    void namedPassword()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // No password set: no prompt.
        QVERIFY(sdm.AskNamedPassword(QStringLiteral("Genel Tablolar")));
        QVERIFY(st.ui.questions.isEmpty());
        QVERIFY(st.ui.unexpected.isEmpty());
        // The setting stores only the hash of 4321.
        sdm.WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Genel Tablolar"),
                         PasswordHash::hash(QStringLiteral("4321")));
        st.ui.answer(QStringLiteral("1111"));
        // The wrong reply 1111 is refused and followed by the no-right message.
        QVERIFY(!sdm.AskNamedPassword(QStringLiteral("Genel Tablolar")));
        QCOMPARE(st.ui.messageTexts().last(),
                 QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
        st.ui.answer(QStringLiteral("4321"));
        QVERIFY(sdm.AskNamedPassword(QStringLiteral("Genel Tablolar")));
        // A password kept in clear by an older database still matches, and is hashed.
        sdm.WriteSetting(
            QStringLiteral("Sistem"), QStringLiteral("Genel Tablolar"), QStringLiteral("9"));
        st.ui.answer(QStringLiteral("9"));
        QVERIFY(sdm.AskNamedPassword(QStringLiteral("Genel Tablolar")));
        QVERIFY(PasswordHash::isHash(
            sdm.ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Genel Tablolar"), {})));
        // A null answer stands for a cancelled prompt and refuses.
        st.ui.answer(QVariant());
        QVERIFY(!sdm.AskNamedPassword(QStringLiteral("Genel Tablolar")));
    }
};

QTEST_MAIN(TestFormRights)
#include "tst_FormRights.moc"
