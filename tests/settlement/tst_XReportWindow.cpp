// The X report's windows as a manager uses them: the time window typed on the keypad, the
// report behind its password, the buttons a refused password leaves, "&Dosyala", "&Yazdır" with
// its paper cut, the Z buttons waiting for the Z run, and a stored report opened again.

#include "PasswordHash.h"
#include "Screenshot.h"
#include "TFXRapFilitre.h"
#include "TFXRaporu.h"
#include "XReportFixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace XReportFixtures;

namespace {

// Finds a push button by object name among the widget's descendants and ends the whole run through
// qFatal when none matches, so the loops below never dereference a null pointer for a missing or
// renamed button.
QPushButton *button(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

} // namespace

// Drives the X report's two windows as real widgets: the filter dialog that yields an
// XReportWindow, then the report window with its printing, page cut, Z run and file choice
// replaced by lambdas that record what they are given.
class tst_XReportWindow : public QObject
{
    Q_OBJECT

private slots:
    void timeWindowKeypad()
    {
        XReportFixture f(TestStation::Backend::Sqlite);
        TFXRapFilitre dialog(f.sdm(), XReportWindow());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Before any input the window spans the whole day, and the department label comes from the
        // fixture's station.
        QCOMPARE(dialog.EdBaslangic->text(), QStringLiteral("00:00"));
        QCOMPARE(dialog.EdBitis->text(), QStringLiteral("23:59"));
        QCOMPARE(dialog.LblDepartman->text(), QStringLiteral("BAR"));
        // The keys type into the field last tapped.
        QTest::mouseClick(dialog.EdBitis, Qt::LeftButton);
        // BtnSil first empties the tapped field's "23:59", so the five keys after it build "22:30"
        // on an empty text: 2, 2, the colon key, 3, 0.
        for (const char *key : {"BtnSil", "Btn2", "Btn2", "BtnIkiNokta", "Btn3", "Btn0"})
            QTest::mouseClick(button(dialog, key), Qt::LeftButton);
        QCOMPARE(dialog.EdBitis->text(), QStringLiteral("22:30"));
        // Typed straight into the field, past the keypad; accepting must not refuse this text,
        // only replace it.
        dialog.EdBaslangic->setText(QStringLiteral("99"));
        // Each push button of the dialog, keypad and action buttons alike, must be at least 60
        // pixels tall; a failure names the button.
        for (QWidget *w : dialog.findChildren<QPushButton *>())
            QVERIFY2(w->height() >= 60, qPrintable(w->objectName()));
        Screenshot(dialog, QStringLiteral("FXRapFilitre"));
        QTest::mouseClick(dialog.BtnRaporuHazirla, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // A text that is no time becomes the day's start.
        QCOMPARE(dialog.EdBaslangic->text(), QStringLiteral("00:00"));
        QCOMPARE(dialog.window().start, QTime(0, 0));
        QCOMPARE(dialog.window().end, QTime(22, 30));
        // The end at 22:30 is what keeps this window from counting as a whole day.
        QVERIFY(!dialog.window().wholeDay());
    }

    // Runs the test once for each backend row that TestStation::addBackendRows adds.
    void reportButtons_data() { TestStation::addBackendRows(); }
    void reportButtons()
    {
        VELMORA_BACKEND(backend);
        XReportFixture f(backend);
        f.hotelDay();
        f.st.clock.time = QDateTime(day, QTime(23, 30));
        XReportPasswords(f.sdm().settings).SetXPassword(false, QStringLiteral("77"));
        // A per-user setting under "Kesme" whose key is the system user's name followed by "
        // Yazicisi"; its value is the printer target each page cut is expected to receive below.
        f.sdm().WriteSetting(QStringLiteral("Kesme"),
                             f.sdm().systemUser + QStringLiteral(" Yazicisi"),
                             QStringLiteral("socket://127.0.0.1:9"));
        TFXRaporu window(f.sdm(), false, XReportWindow());
        QList<XReportPrintLayout> printed;
        QStringList cuts;
        // Stands in for the printer: each layout is kept for inspection and reported as printed,
        // and the error text pointer is left untouched.
        window.printPages = [&](const XReportPrintLayout &layout, QString *) {
            printed << layout;
            return true;
        };
        window.sendPageCut = [&](const QString &printer) { cuts << printer; };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A wrong password: "Yetkiniz Yok", nothing to print or save, the way out open.
        f.st.ui.answer(QStringLiteral("1"));
        // BuildXReport is expected to raise a password prompt, which reads the "1" queued just
        // above; it differs from the "77" set earlier.
        window.BuildXReport();
        QVERIFY(f.st.ui.messageTexts().contains(QStringLiteral("Yetkiniz Yok")));
        QVERIFY(window.Memo->toPlainText().isEmpty());
        for (const char *name :
             {"BtnXRaporu", "BtnYazdir", "BtnDosyala", "BtnZRaporu", "BtnZRaporu2"})
            QVERIFY2(!button(window, name)->isEnabled(), name);
        QVERIFY(window.BtnKapat->isEnabled());
        QVERIFY(!window.MnZRaporuAl->isEnabled());

        // Empties the stub UI so the message checks after the save cannot be met by texts left
        // from the refused attempt.
        f.st.ui.clear();
        f.st.ui.answer(QStringLiteral("77"));
        window.BuildXReport();
        // The card line is one row of the report built from the fixture's hotel day; the whole
        // memo is printed when it is missing.
        QVERIFY2(
            window.Memo->toPlainText().contains(QStringLiteral("K KARTI    :         50,00   33%")),
            qPrintable(window.Memo->toPlainText()));
        QCOMPARE(window.PnlBaslik->text(), QStringLiteral("X Raporu"));
        for (const char *name : {"BtnXRaporu", "BtnYazdir", "BtnDosyala"})
            QVERIFY2(button(window, name)->isEnabled(), name);
        // No Z run wired yet: its buttons stay off.
        QVERIFY(!window.BtnZRaporu->isEnabled());
        for (QPushButton *b : window.findChildren<QPushButton *>())
            QVERIFY2(b->height() >= 60, qPrintable(b->objectName()));
        Screenshot(window, QStringLiteral("FXRaporu"));

        QTest::mouseClick(window.BtnYazdir, Qt::LeftButton);
        QCOMPARE(printed.size(), 1);
        // At least, not equal: the printed layout can carry lines beyond the report's own, such as
        // the page mark checked next.
        QVERIFY(printed.first().lines.size() >= window.Lines().size());
        // 75 lines to a page: the report takes two.
        QCOMPARE(printed.first().lines.last().text, QStringLiteral(" Sayfa : 2"));
        // One cut per page, each sent to the printer target stored under "Kesme" above.
        QCOMPARE(cuts, QStringList(2, QStringLiteral("socket://127.0.0.1:9")));

        QTest::mouseClick(window.BtnDosyala, Qt::LeftButton);
        // The name the save is expected to pick with the clock fixed above; the same file is
        // reopened at the end.
        const QString name = QStringLiteral("0514122026233000.ZRP");
        QVERIFY2(f.st.ui.messageTexts().contains(QStringLiteral("Rapor Kaydedildi : ") + name),
                 qPrintable(f.st.ui.messageTexts().join(u'|')));
        const QString saved = f.sdm().station.path(QStringLiteral("ZRAP/") + name);
        QVERIFY(QFile::exists(saved));

        int zRuns = 0;
        window.zReport = [&](TFXRaporu &w) {
            ++zRuns;
            w.ShowReport({QStringLiteral("Z")}, QStringLiteral("Z Raporu"));
        };
        window.updateButtons();
        QTest::mouseClick(window.BtnZRaporu2, Qt::LeftButton);
        QCOMPARE(zRuns, 1);
        QCOMPARE(window.PnlBaslik->text(), QStringLiteral("Z Raporu"));

        // "Eski Z Raporu": its own password, then the chosen file in the window.
        XReportPasswords(f.sdm().settings).SetOldReportsPassword(QStringLiteral("55"));
        // Whatever folder the window offers, the chooser returns the report saved by "&Dosyala"
        // above.
        window.chooseReportFile
            = [&](const QString &folder) { return QDir(folder).filePath(name); };
        f.st.ui.answer(QStringLiteral("54"));
        window.MnEskiZRaporu->trigger();
        QCOMPARE(window.Memo->toPlainText(), QStringLiteral("Z"));
        f.st.ui.answer(QStringLiteral("55"));
        window.MnEskiZRaporu->trigger();
        QVERIFY(window.Memo->toPlainText().contains(QStringLiteral("K KARTI    :")));
    }
};

QTEST_MAIN(tst_XReportWindow)
#include "tst_XReportWindow.moc"
