// Qt's own buttons and dialogs speak the language of the run.

#include "QtTranslations.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

class TestQtTranslations : public QObject
{
    Q_OBJECT

    static QString buttonText(QMessageBox &box, QMessageBox::StandardButton which)
    {
        // The '&' that marks a mnemonic is removed, so "&Yes" compares as "Yes".
        return box.button(which)->text().remove(u'&');
    }

private slots:
    // The language names the run uses, in any case, map to Qt locale codes. A null name, as before
    // any login, is treated as Turkish; English and unknown names map to no locale.
    void localeNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::newRow("turkish") << QStringLiteral("TURKISH") << QStringLiteral("tr");
        QTest::newRow("before any login") << QString() << QStringLiteral("tr");
        QTest::newRow("lower case") << QStringLiteral("turkish") << QStringLiteral("tr");
        QTest::newRow("german") << QStringLiteral("GERMAN") << QStringLiteral("de");
        QTest::newRow("english: Qt's own") << QStringLiteral("ENGLISH") << QString();
        QTest::newRow("unknown") << QStringLiteral("KLINGON") << QString();
    }
    void localeNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QCOMPARE(QtTranslations::LocaleName(language), locale);
    }

    void missingCatalogueLeavesEnglish()
    {
        QTemporaryDir empty;
        // A directory with no catalogue makes Install fail for Turkish, and English fails as well
        // because no translator exists for it; in both cases Qt's buttons stay English.
        QVERIFY(!QtTranslations::Install(
            *QCoreApplication::instance(), QStringLiteral("TURKISH"), empty.path()));
        QVERIFY(!QtTranslations::Install(*QCoreApplication::instance(), QStringLiteral("ENGLISH")));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(buttonText(box, QMessageBox::Yes), QStringLiteral("Yes"));
    }

    // Last: the translator stays installed for the rest of the run.
    void messageBoxButtonsInTurkish()
    {
        // Called without a directory, Install finds the Turkish catalogue in its default place.
        // Slots run in declaration order, so this one runs after the English check.
        QVERIFY(QtTranslations::Install(*QCoreApplication::instance(), QStringLiteral("TURKISH")));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok
                               | QMessageBox::Cancel);
        QCOMPARE(buttonText(box, QMessageBox::Yes), QStringLiteral("Evet"));
        QCOMPARE(buttonText(box, QMessageBox::No), QStringLiteral("Hayır"));
        QCOMPARE(buttonText(box, QMessageBox::Ok), QStringLiteral("Tamam"));
        QCOMPARE(buttonText(box, QMessageBox::Cancel), QStringLiteral("İptal"));
    }
};

// QMessageBox is a widget, so this test needs the full application that QTEST_MAIN provides.
QTEST_MAIN(TestQtTranslations)
#include "tst_QtTranslations.moc"
