// Waiter codes as keyed hashes, the system and named passwords as Argon2id hashes.

#include "TestStation.h"

#include "PasswordHash.h"
#include "WaiterFixture.h"

#include <QSqlQuery>
#include <QtTest>

class TestSecrets : public QObject
{
    Q_OBJECT

private slots:
    // Each test with a _data twin runs once for every row that TestStation::addBackendRows adds,
    // so its checks must hold on each backend.
    void siteKeyIsMadeOnceAndKeptOutsideGarson_data() { TestStation::addBackendRows(); }
    // If each station made its own site key, the second hash of "123456" would differ from the
    // first and CONFIG would hold more than one keyName row.
    void siteKeyIsMadeOnceAndKeptOutsideGarson()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        const QString first
            = WaiterSecret(sdm.DB, sdm.settings).keyedHash(QStringLiteral("123456"));
        QVERIFY(first.startsWith(WaiterSecret::prefix));
        QVERIFY(!first.contains(QStringLiteral("123456")));
        // A second module (another station) finds the same key and the same hash.
        QVERIFY(st.startQuiet(QStringLiteral("KASA2")));
        QCOMPARE(WaiterSecret(st.sdm->DB, st.sdm->settings).keyedHash(QStringLiteral("123456")),
                 first);
        // A code one digit off must hash differently, so the equal hashes above come from the
        // equal code and not from a hash that ignores its input.
        QVERIFY(WaiterSecret(st.sdm->DB, st.sdm->settings).keyedHash(QStringLiteral("123457"))
                != first);
        auto db = st.openDirect();
        // Exactly one key row after two stations have hashed codes, so the second station read the
        // key instead of adding another.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME=")
                            + QuotedSql(WaiterSecret::keyName))
                     .toInt(),
                 1);
    }

    void lookUpByValue_data() { TestStation::addBackendRows(); }
    // Waiter 01 gets "1111", 02 a code with a quote in it and 03 an empty code; matchClause must
    // quote the entry, find nobody for an empty one and match both hashed and clear stored values.
    void lookUpByValue()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(WaiterFixture::addWaiter(
            sdm, QStringLiteral("01"), QStringLiteral("ALI"), 1, QStringLiteral("1111")));
        QVERIFY(WaiterFixture::addWaiter(sdm,
                                         QStringLiteral("02"),
                                         QStringLiteral("VELI"),
                                         1,
                                         QStringLiteral("2'2"),
                                         QStringLiteral("7"),
                                         QString(),
                                         true));
        QVERIFY(WaiterFixture::addWaiter(sdm,
                                         QStringLiteral("03"),
                                         QStringLiteral("BOS"),
                                         1,
                                         QString(),
                                         QStringLiteral("7"),
                                         QString(),
                                         true));
        WaiterSecret secrets(sdm.DB, sdm.settings);
        // The clause is pasted after WHERE, so it must be complete SQL that quotes the entry
        // itself; an empty result means no waiter matched.
        const auto who = [&](const QString &entry) {
            return sdm.DB
                .scalar(QStringLiteral("SELECT GKODU FROM GARSON WHERE ")
                        + secrets.matchClause(entry))
                .toString();
        };
        QCOMPARE(who(QStringLiteral("1111")), QStringLiteral("01"));
        QCOMPARE(who(QStringLiteral("2'2")), QStringLiteral("02")); // clear, with a quote
        QCOMPARE(who(QString()), QString());                        // never the waiter without
        QCOMPARE(who(WaiterFixture::storedCode(sdm, QStringLiteral("01"))), QString()); // the hash
        // A prefix of a real code finds nobody, so a match needs the whole value.
        QCOMPARE(who(QStringLiteral("111")), QString());

        // After its use the clear value is replaced by its hash and still found.
        secrets.protectClearValue(QStringLiteral("2'2"));
        // After protectClearValue the stored code equals keyedHash of the clear value, and the
        // lookup by the same typed value still finds 02.
        QCOMPARE(WaiterFixture::storedCode(sdm, QStringLiteral("02")),
                 secrets.keyedHash(QStringLiteral("2'2")));
        QCOMPARE(who(QStringLiteral("2'2")), QStringLiteral("02"));
        // No clear value is left once 02 has been protected, so a full sweep reports 0; the count
        // is of rows it changed.
        QCOMPARE(secrets.protectClearValues(), 0);
    }

    void protectsEveryClearValue_data() { TestStation::addBackendRows(); }
    // Waiters 01 and 02 get the clear codes 9901 and 9902; one sweep must report 2 and leave no
    // GSIFRE beginning with 99.
    void protectsEveryClearValue()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        for (const QString &code : {QStringLiteral("01"), QStringLiteral("02")})
            QVERIFY(WaiterFixture::addWaiter(sdm,
                                             code,
                                             code,
                                             1,
                                             QStringLiteral("99") + code,
                                             QStringLiteral("7"),
                                             QString(),
                                             true));
        QCOMPARE(WaiterSecret(sdm.DB, sdm.settings).protectClearValues(), 2);
        auto db = st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM GARSON WHERE GSIFRE LIKE '99%'"))
                     .toInt(),
                 0);
    }

    void namedPasswords_data() { TestStation::addBackendRows(); }
    // The password is stored hashed under Sistem with its own name as key; with none stored the
    // check passes without a prompt, a wrong or cancelled entry fails, and the right one passes.
    void namedPasswords()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        const QString name = QStringLiteral("İade İşlemi");
        // No password of that name: no dialog at all.
        QVERIFY(sdm.AskNamedPassword(name));
        QVERIFY(st.ui.questions.isEmpty());

        sdm.SetPasswordSetting(name, QStringLiteral("4321"));
        const QString stored = sdm.ReadSetting(QStringLiteral("Sistem"), name, QString());
        QVERIFY(PasswordHash::isHash(stored));
        st.ui.answer(QStringLiteral("1234"));
        // A wrong entry fails: the prompt is the name followed by a fixed request for the system
        // password, and a refusal message follows.
        QVERIFY(!sdm.AskNamedPassword(name));
        QCOMPARE(st.ui.questions.last(),
                 QStringLiteral("İade İşlemi Giriniz / Sistem Şifrenizi Giriniz."));
        QCOMPARE(st.ui.messageTexts().last(),
                 QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
        st.ui.answer(QVariant()); // cancelled
        QVERIFY(!sdm.AskNamedPassword(name));
        st.ui.answer(QStringLiteral("4321"));
        QVERIFY(sdm.AskNamedPassword(name));
    }

    void clearPasswordsAreHashedAfterUse_data() { TestStation::addBackendRows(); }
    // A value written in clear passes once, is rewritten as a hash by that use, and then still
    // passes; this runs for the system password and for a named one.
    void clearPasswordsAreHashedAfterUse()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        for (const QString &key :
             {QStringLiteral("Genel Tablolar"), QStringLiteral("Sistem Şifresi")}) {
            // WriteSetting is used here instead of SetPasswordSetting, which produced a hash in
            // namedPasswords, so the value starts out in clear.
            sdm.WriteSetting(QStringLiteral("Sistem"), key, QStringLiteral("eski"));
            st.ui.answer(QStringLiteral("eski"));
            QVERIFY(key == QStringLiteral("Sistem Şifresi") ? sdm.AskSystemPassword()
                                                            : sdm.AskNamedPassword(key));
            // Clearing the cache and reading CONFIG directly make the check see what the use
            // wrote.
            sdm.ClearSettingsCache();
            auto db = st.openDirect();
            const QString stored = db->scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE "
                                                             "KEYNAME=")
                                              + QuotedSql(key))
                                       .toString();
            QVERIFY2(PasswordHash::isHash(stored), qPrintable(key));
            st.ui.answer(QStringLiteral("eski"));
            QVERIFY(key == QStringLiteral("Sistem Şifresi") ? sdm.AskSystemPassword()
                                                            : sdm.AskNamedPassword(key));
        }
    }

    // Sqlite only: on a fresh station an empty entry passes and "x" fails, and the prompt is shown
    // even for the passing empty entry.
    void emptySystemPasswordMatchesEmptyEntry()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        st.ui.answer(QString());
        QVERIFY(st.sdm->AskSystemPassword());
        // The prompt still shows.
        QCOMPARE(st.ui.questions.size(), 1);
        st.ui.answer(QStringLiteral("x"));
        QVERIFY(!st.sdm->AskSystemPassword());
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_Secrets.moc"
