// Message texts through LANG, component captions through LANGCAPT, menu captions through the
// Lng files.

#include "IniFile.h"
#include "TestStation.h"
#include "Translation.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Counts rows in LANG across every language, so an extra insert shows up whatever its language.
int langRows(TVelmoraDB &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM LANG")).toInt();
}

// The English translation stored for one sentence; the sentence is bound as a parameter.
QString translationOf(TVelmoraDB &db, const QString &sentence)
{
    return db
        .scalar(QStringLiteral("SELECT TRANSLATION FROM LANG WHERE LANG='ENGLISH' AND "
                               "SENTENCE=?"),
                {sentence})
        .toString();
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void turkishIsShownAsItIs_data() { TestStation::addBackendRows(); }
    // With the language start() leaves and with an empty language, text passes through unchanged
    // and no statement is run.
    void turkishIsShownAsItIs()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        st.ui.clear();
        const quint64 before = st.sdm->DB.statementCount();
        QCOMPARE(st.sdm->Translate(QStringLiteral("Kayıt Bulunamadı")),
                 QStringLiteral("Kayıt Bulunamadı"));
        st.sdm->language.clear();
        QCOMPARE(st.sdm->Translate(QStringLiteral("Kayıt Bulunamadı")),
                 QStringLiteral("Kayıt Bulunamadı"));
        QCOMPARE(st.sdm->DB.statementCount(), before);
    }

    void sentencesFillTheTable_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sentence");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString backend = QString::fromLatin1(b);
            // Each backend gets a plain sentence and one with an apostrophe, which must be stored
            // and found like any other text.
            QTest::newRow(qPrintable(backend + QStringLiteral(": plain")))
                << backend << QStringLiteral("Kayıt Bulunamadı");
            QTest::newRow(qPrintable(backend + QStringLiteral(": with a quote")))
                << backend << QStringLiteral("Müşteri'nin Kartı Yok");
        }
    }
    void sentencesFillTheTable()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, sentence);
        TestStation st(backend);
        QVERIFY(st.start());
        st.ui.clear();
        TFSDM &sdm = *st.sdm;
        // The language is set directly; from here on Translate looks up the ENGLISH column of
        // LANG.
        sdm.language = QStringLiteral("ENGLISH");
        const int before = langRows(sdm.DB);

        // First showing: recorded, shown in Turkish, nobody asked.
        sdm.ShowInfo(sentence);
        QCOMPARE(st.ui.messageTexts(), QStringList{sentence});
        QVERIFY(st.ui.questions.isEmpty());
        QCOMPARE(langRows(sdm.DB), before + 1);
        QCOMPARE(translationOf(sdm.DB, sentence), sentence);

        // Second showing: the translation is asked for, stored and shown.
        st.ui.answer(QStringLiteral("Translated"));
        sdm.ShowInfo(sentence);
        // A stored translation equal to the sentence counts as untranslated, so the second showing
        // asks, using a prompt of the language name followed by " / " and the sentence.
        QCOMPARE(st.ui.questions,
                 QStringList{QStringLiteral("Please Enter ENGLISH Translation : / ") + sentence});
        QCOMPARE(st.ui.messageTexts().last(), QStringLiteral("Translated"));
        QCOMPARE(translationOf(sdm.DB, sentence), QStringLiteral("Translated"));

        // From then on the translation is shown without a question.
        st.ui.clear();
        sdm.ShowError(sentence);
        QCOMPARE(st.ui.messageTexts(), QStringList{QStringLiteral("Translated")});
        QVERIFY(st.ui.questions.isEmpty());
        // The row count stays at before + 1, so storing the answer updated the row the first
        // showing inserted.
        QCOMPARE(langRows(sdm.DB), before + 1);
    }

    void unansweredQuestionKeepsTheText_data() { TestStation::addBackendRows(); }
    void unansweredQuestionKeepsTheText()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        sdm.language = QStringLiteral("ENGLISH");
        const QString text = QStringLiteral("Masa Dolu");
        // The first call inserts the sentence without asking; the ui is cleared afterwards, so
        // only the next two questions are counted.
        QCOMPARE(sdm.Translate(text), text);
        st.ui.clear();
        // A null answer stands for a cancelled question.
        st.ui.answer(QVariant()); // cancelled
        QCOMPARE(sdm.Translate(text), text);
        st.ui.answer(text); // OK with the text unchanged
        QCOMPARE(sdm.Translate(text), text);
        QCOMPARE(st.ui.questions.size(), 2);
        // Cancelling and answering with the same text both leave the translation equal to the
        // sentence, so the sentence stays untranslated and is asked about again next time.
        QCOMPARE(translationOf(sdm.DB, text), text);
    }

    void textsTheTableCannotHoldAreShownAsTheyAre_data() { TestStation::addBackendRows(); }
    void textsTheTableCannotHoldAreShownAsTheyAre()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        st.ui.clear();
        TFSDM &sdm = *st.sdm;
        sdm.language = QStringLiteral("ENGLISH");
        const int before = langRows(sdm.DB);
        // 101 characters: one more than 100.
        const QString longText = QString(101, u'a');
        QCOMPARE(sdm.Translate(longText), longText);
        QCOMPARE(sdm.Translate(QStringLiteral("  ")), QStringLiteral("  "));
        // Neither the overlong text nor the blank-only text was recorded, and no message or
        // question was shown.
        QCOMPARE(langRows(sdm.DB), before);
        QVERIFY(st.ui.messages.isEmpty());
    }

    void messagesDuringAFailedTransaction_data() { TestStation::addBackendRows(); }
    void messagesDuringAFailedTransaction()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        st.ui.clear();
        TFSDM &sdm = *st.sdm;
        sdm.language = QStringLiteral("ENGLISH");
        QVERIFY(sdm.DB.transaction());
        // A failed statement inside an open transaction; on postgres this puts the transaction in
        // an aborted state that rejects further statements until rollback.
        QVERIFY(!sdm.DB.exec(QStringLiteral("INSERT INTO NOSUCHTABLE VALUES (1)")));
        // The error is shown as it is, with no second error about the look-up itself.
        sdm.ShowError(QStringLiteral("Kayıt Yapılamadı"));
        // Only the original text is shown, with no second error from the translation look-up.
        QCOMPARE(st.ui.messageTexts(), QStringList{QStringLiteral("Kayıt Yapılamadı")});
        // The rollback must still succeed after the look-up.
        QVERIFY(sdm.DB.rollback());
    }

    void formCaptions_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("expected"); // button, label, group box, action, edit
        for (const char *b : {"sqlite", "postgres"}) {
            const QString backend = QString::fromLatin1(b);
            // The index picks a column of LANGCAPT: "1" is LANG1, "2" is LANG2 and "0" is CAPTION.
            QTest::newRow(qPrintable(backend + QStringLiteral(": English")))
                << backend << QStringLiteral("1")
                << QStringList{QStringLiteral("Save"),
                               QStringLiteral("Name"),
                               QStringLiteral("Details"),
                               QStringLiteral("Print"),
                               QStringLiteral("Ali")};
            // Empty captions leave the component as it was.
            QTest::newRow(qPrintable(backend + QStringLiteral(": German")))
                << backend << QStringLiteral("2")
                << QStringList{QStringLiteral("Speichern"),
                               QStringLiteral("Adı"),
                               QStringLiteral("Bilgi"),
                               QStringLiteral("Yazdır"),
                               QStringLiteral("Ali")};
            // Index "0" applies the CAPTION column, so the label and the group take their stored
            // captions "Adı :" and "Bilgiler".
            QTest::newRow(qPrintable(backend + QStringLiteral(": Turkish captions")))
                << backend << QStringLiteral("0")
                << QStringList{QStringLiteral("Kaydet"),
                               QStringLiteral("Adı :"),
                               QStringLiteral("Bilgiler"),
                               QStringLiteral("Yazdır"),
                               QStringLiteral("Ali")};
            // An index that names no language column changes no component and shows no message.
            QTest::newRow(qPrintable(backend + QStringLiteral(": no such index")))
                << backend << QStringLiteral("LANG1; DROP TABLE LANG")
                << QStringList{QStringLiteral("Kaydet"),
                               QStringLiteral("Adı"),
                               QStringLiteral("Bilgi"),
                               QStringLiteral("Yazdır"),
                               QStringLiteral("Ali")};
        }
    }
    void formCaptions()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, index);
        QFETCH(QStringList, expected);
        TestStation st(backend);
        QVERIFY(st.start());
        st.ui.clear();
        TVelmoraDB &db = st.sdm->DB;
        const QString insert
            = QStringLiteral("INSERT INTO LANGCAPT (FORMNAME,COMPNAME,CAPTION,LANG1,"
                             "LANG2) VALUES (?,?,?,?,?)");
        // LANGCAPT rows are keyed by the form's and the component's object names. Only the FDeneme
        // rows whose components exist on the form can take effect.
        const QList<QStringList> rows = {
            {"FDeneme", "BtnKaydet", "Kaydet", "Save", "Speichern"},
            {"FDeneme", "LblAdi", "Adı :", "Name", ""},
            {"FDeneme", "GrpBilgi", "Bilgiler", "Details", ""},
            {"FDeneme", "AcYazdir", "Yazdır", "Print", ""},
            {"FDeneme", "EdtAdi", "Ad", "Name", "Name"},          // an editor keeps its contents
            {"FDeneme", "BtnYok", "Yok", "None", "Keine"},        // not on the form
            {"FBaska", "BtnKaydet", "Kaydet", "Other", "Andere"}, // another form
        };
        for (const QStringList &r : rows)
            QVERIFY(db.exec(insert, {r.at(0), r.at(1), r.at(2), r.at(3), r.at(4)}));

        QWidget form;
        form.setObjectName(QStringLiteral("FDeneme"));
        // The button, label and editor sit inside the group box, so the captions must reach
        // children of children, not only direct children of the form.
        auto *group = new QGroupBox(QStringLiteral("Bilgi"), &form);
        group->setObjectName(QStringLiteral("GrpBilgi"));
        auto *button = new QPushButton(QStringLiteral("Kaydet"), group);
        button->setObjectName(QStringLiteral("BtnKaydet"));
        auto *label = new QLabel(QStringLiteral("Adı"), group);
        label->setObjectName(QStringLiteral("LblAdi"));
        auto *edit = new QLineEdit(QStringLiteral("Ali"), group);
        edit->setObjectName(QStringLiteral("EdtAdi"));
        auto *action = new QAction(QStringLiteral("Yazdır"), &form);
        action->setObjectName(QStringLiteral("AcYazdir"));

        st.sdm->TranslateFormCaptions(&form, index);
        // The line editor shows "Ali" in every row, even though its rows hold "Name" in both
        // language columns.
        QCOMPARE((QStringList{
                     button->text(), label->text(), group->title(), action->text(), edit->text()}),
                 expected);
        QVERIFY(st.ui.messages.isEmpty());
    }

    void languageIndexes()
    {
        // ENGLISH, GERMAN and RUSSIAN map to "1", "2" and "3"; TURKISH and any unknown name give
        // an empty index.
        QCOMPARE(Translation::LanguageIndex(QStringLiteral("ENGLISH")), QStringLiteral("1"));
        QCOMPARE(Translation::LanguageIndex(QStringLiteral("GERMAN")), QStringLiteral("2"));
        QCOMPARE(Translation::LanguageIndex(QStringLiteral("RUSSIAN")), QStringLiteral("3"));
        QCOMPARE(Translation::LanguageIndex(QStringLiteral("TURKISH")), QString());
        QCOMPARE(Translation::LanguageIndex(QStringLiteral("FRENCH")), QString());
    }

    void menuCaptions()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.start());
        st.ui.clear();
        TFSDM &sdm = *st.sdm;
        sdm.language = QStringLiteral("ENGLISH");

        QWidget form;
        form.setObjectName(QStringLiteral("FMain"));
        auto *bar = new QMenuBar(&form);
        bar->setObjectName(QStringLiteral("MM"));
        QMenu *file = bar->addMenu(QStringLiteral("Dosya"));
        file->setObjectName(QStringLiteral("MnDosya"));
        QAction *save = file->addAction(QStringLiteral("Kaydet"));
        save->setObjectName(QStringLiteral("MnKaydet"));
        file->addSeparator();
        QMenu *more = file->addMenu(QStringLiteral("Diğer"));
        more->setObjectName(QStringLiteral("MnDiger"));
        QMenu *deeper = more->addMenu(QStringLiteral("Daha"));
        deeper->setObjectName(QStringLiteral("MnDaha"));
        QAction *deepest = deeper->addAction(QStringLiteral("En Alt"));
        deepest->setObjectName(QStringLiteral("MnEnAlt"));

        // A file that has only another language gets this language's section.
        const QString path = st.path(QStringLiteral("Lng/FPOSFMainMM.Ln2"));
        {
            QDir().mkpath(QFileInfo(path).absolutePath());
            IniFile ini(path);
            ini.setValue(
                QStringLiteral("GERMAN"), QStringLiteral("Menu MnDosya"), QStringLiteral("Datei"));
            QVERIFY(ini.save());
        }
        // The first run finds no ENGLISH section, so it writes one from the current texts and
        // leaves the menu showing "Dosya".
        sdm.TranslateMenu(&form, QStringLiteral("MM"));
        QCOMPARE(file->title(), QStringLiteral("Dosya"));
        {
            IniFile ini(path);
            QVERIFY(ini.load());
            // Keys are "Menu " plus the object name, prefixed by dots for depth. MnDosya in the
            // bar gets none, its items get "..", each deeper submenu adds one more, and the
            // separator gets no key.
            QCOMPARE(ini.keys(QStringLiteral("ENGLISH")),
                     (QStringList{QStringLiteral("Menu MnDosya"),
                                  QStringLiteral("..Menu MnKaydet"),
                                  QStringLiteral("..Menu MnDiger"),
                                  QStringLiteral("...Menu MnDaha"),
                                  QStringLiteral("....Menu MnEnAlt")}));
            QCOMPARE(ini.value(QStringLiteral("ENGLISH"), QStringLiteral("..Menu MnDiger")),
                     QStringLiteral("Diğer"));
            // The GERMAN section written earlier survives the rewrite.
            QCOMPARE(ini.value(QStringLiteral("GERMAN"), QStringLiteral("Menu MnDosya")),
                     QStringLiteral("Datei"));
            // Someone translates two of them.
            ini.setValue(
                QStringLiteral("ENGLISH"), QStringLiteral("Menu MnDosya"), QStringLiteral("File"));
            ini.setValue(QStringLiteral("ENGLISH"),
                         QStringLiteral("....Menu MnEnAlt"),
                         QStringLiteral("Bottom"));
            // An empty translation for MnKaydet.
            ini.setValue(QStringLiteral("ENGLISH"), QStringLiteral("..Menu MnKaydet"), QString());
            QVERIFY(ini.save());
        }
        // The new text shows that an empty entry takes the action's current text, not the one
        // first written.
        save->setText(QStringLiteral("Kaydet!"));
        sdm.TranslateMenu(&form, QStringLiteral("MM"));
        QCOMPARE(file->title(), QStringLiteral("File"));
        QCOMPARE(deepest->text(), QStringLiteral("Bottom"));
        // The empty entry left the action's text as it was.
        QCOMPARE(save->text(), QStringLiteral("Kaydet!"));
        IniFile ini(path);
        QVERIFY(ini.load());
        // The empty entry was filled with the action's current text "Kaydet!".
        QCOMPARE(ini.value(QStringLiteral("ENGLISH"), QStringLiteral("..Menu MnKaydet")),
                 QStringLiteral("Kaydet!"));
        QVERIFY(st.ui.messages.isEmpty());
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_Translation.moc"
