/*
 * Tests the report layout model and its file handling. It covers serialising a layout and parsing
 * it back without loss, looking up and editing bands and objects by name, and page orientation. It
 * checks that files not in this layout format are refused both for loading and for saving, and
 * that the old file stays when a save fails. It also covers mapping report names to layout file
 * names and checking that a name holds no path. Each test starts from DefaultListBase or from
 * bytes written to a QTemporaryDir, so no test depends on another.
 */
#include "ReportLayout.h"
#include "ReportLayoutFile.h"
#include "TemplateReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Report;

// The layout file format and the named-object access generators and runners use.
class tst_ReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEverything();
    void namedObjectAccess();
    void landscapeSwapsTheSides();
    void foreignFileIsRefusedAndLeftAlone_data();
    void foreignFileIsRefusedAndLeftAlone();
    void unknownVersionIsRefused();
    void failedSaveKeepsTheOldFile();
    void layoutFileNames_data();
    void layoutFileNames();
    void plainNames_data();
    void plainNames();

private:
    // Whole contents of a file, or an empty array if it cannot be opened.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void tst_ReportLayout::roundTripKeepsEverything()
{
    ReportLayout layout = DefaultListBase();
    // The SQL text holds <, &, > and double quotes, which the file format must escape and restore.
    layout.setVariable(QStringLiteral("SQLD"), QStringLiteral("SELECT * FROM ADSSATIR <&> \"x\""));
    layout.setVariable(QStringLiteral("MFIELD"), QStringLiteral("FISCOUNTER"));
    // The memo text mixes an expression with Turkish letters; every property set below must
    // survive the round trip.
    ReportObject *memo = layout.addMemo(QStringLiteral("MasterData1"),
                                        QStringLiteral("Tutar"),
                                        QRectF(10.5, 2, 120, 15),
                                        QStringLiteral("[SUM(<frDB.\"TUTAR\">,MasterData1)] İĞÜŞ"));
    QVERIFY(memo);
    memo->display = DisplayKind::Numeric;
    memo->format = QStringLiteral("%2.2f");
    memo->align = HAlign::Right;
    memo->font = {QStringLiteral("Tahoma"), 9.5, true, true};
    memo->background = QColor(0x80, 0, 0);
    memo->stretch = true;
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = QStringLiteral("Picture1");
    picture.rect = QRectF(0, 0, 50, 50);
    // The length is given, so all 19 bytes, non-text ones included, are stored as picture data.
    picture.picture = QByteArray("\x89PNG\r\n\x1a\n-not-really", 19);
    layout.findBand(QStringLiteral("ReportTitle1"))->objects << picture;
    layout.findBand(QStringLiteral("MasterData1"))->columns = 3;
    layout.findBand(QStringLiteral("GroupHeader1"))->condition = QStringLiteral("frDB.\"GRUP\"");

    ReportLayout back;
    QString error;
    QVERIFY2(ParseLayout(SerializeLayout(layout), &back, &error), qPrintable(error));
    QCOMPARE(back.variables, layout.variables);
    QCOMPARE(back.pages.size(), 1);
    QCOMPARE(back.pages.first().bands.size(), layout.pages.first().bands.size());
    // Bands are compared one by one first, so a failure names the band that differs; the whole
    // layout is compared after.
    for (int i = 0; i < layout.pages.first().bands.size(); ++i)
        QCOMPARE(back.pages.first().bands.at(i), layout.pages.first().bands.at(i));
    QVERIFY(back == layout);
}

void tst_ReportLayout::namedObjectAccess()
{
    ReportLayout layout = DefaultListBase();
    // Band and object names are matched regardless of case.
    QVERIFY(layout.findBand(QStringLiteral("masterdata1")));
    QVERIFY(layout.setText(QStringLiteral("Memo1"), QStringLiteral("SATIŞ LİSTESİ")));
    QCOMPARE(layout.findObject(QStringLiteral("MEMO1"))->text, QStringLiteral("SATIŞ LİSTESİ"));
    // setText and addMemo report an unknown object or band by returning false or null, without
    // adding anything.
    QVERIFY(!layout.setText(QStringLiteral("Yok"), QStringLiteral("x")));
    QVERIFY(!layout.addMemo(QStringLiteral("NoBand"), QStringLiteral("M"), {}, {}));
    const QString name = layout.uniqueName(QStringLiteral("Memo"));
    QCOMPARE(name, QStringLiteral("Memo2")); // Memo1 is the title
    layout.addMemo(QStringLiteral("Footer1"), name, QRectF(0, 0, 10, 10), QStringLiteral("t"));
    QCOMPARE(layout.bandOfObject(name)->name, QStringLiteral("Footer1"));
    // Removing a band drops it from look-ups; removing an object does the same for the object.
    QVERIFY(layout.removeBand(QStringLiteral("GroupFooter1")));
    QVERIFY(!layout.findBand(QStringLiteral("GroupFooter1")));
    QVERIFY(layout.removeObject(name));
    QVERIFY(!layout.findObject(name));
}

void tst_ReportLayout::landscapeSwapsTheSides()
{
    ReportLayout layout = DefaultListBase();
    ReportPage &page = layout.pages.first();
    // The content width grows from 718 to 1047 once width and height are exchanged.
    QCOMPARE(qRound(page.contentWidth()), 718);
    layout.setOrientation(page, Orientation::Landscape);
    QVERIFY(page.width > page.height);
    QCOMPARE(qRound(page.contentWidth()), 1047);
    layout.setOrientation(page, Orientation::Landscape); // twice changes nothing more
    QVERIFY(page.width > page.height);
}

void tst_ReportLayout::foreignFileIsRefusedAndLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("another program's xml")
        << QByteArray("<?xml version=\"1.0\"?>\n<TfrxReport Version=\"4\"><TfrxReportPage "
                      "Name=\"Page1\"/></TfrxReport>\n");
    // The literal is split so the hex escape \x02 does not swallow the following F. The length is
    // given because the data starts with NUL bytes.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02"
                                          "FRF2\xff\xfe",
                                          9);
    // An empty file is foreign too.
    QTest::newRow("empty") << QByteArray();
}

void tst_ReportLayout::foreignFileIsRefusedAndLeftAlone()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Adisyon.FR3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // A file not in this format is classed Foreign. Loading and saving must both fail, name the
    // file in the error, and leave its bytes as they were.
    QCOMPARE(CheckLayoutFile(path), FileCheck::Foreign);
    ReportLayout layout;
    QString error;
    QVERIFY(!LoadLayout(path, &layout, &error));
    QVERIFY(error.contains(QStringLiteral("Adisyon.FR3")));
    QVERIFY(!SaveLayout(path, DefaultListBase(), &error));
    QVERIFY(error.contains(QStringLiteral("Adisyon.FR3")));
    QCOMPARE(readAll(path), content);
}

void tst_ReportLayout::unknownVersionIsRefused()
{
    ReportLayout layout;
    QString error;
    // The error must quote the unknown version number.
    QVERIFY(!ParseLayout("<VelmoraReport version=\"99\"/>", &layout, &error));
    QVERIFY(error.contains(QStringLiteral("99")));
}

void tst_ReportLayout::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Liste.FR3"));
    QString error;
    QVERIFY(SaveLayout(path, DefaultListBase(), &error));
    const QByteArray before = readAll(path);
    QVERIFY(!before.isEmpty());
    // The folder turns read-only: the temporary file cannot be made, the old file stays.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ReportLayout changed = DefaultListBase();
    changed.setText(QStringLiteral("Memo1"), QStringLiteral("changed"));
    const bool saved = SaveLayout(path, changed, &error);
    // Write permission is given back before the result is judged, so QTemporaryDir can remove the
    // folder even when the test skips or fails.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A user that ignores permissions saves anyway, and then nothing about the old file can be
    // shown.
    if (saved)
        QSKIP("the file system lets this user write anyway (root)");
    QCOMPARE(readAll(path), before);
}

void tst_ReportLayout::layoutFileNames_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("layout");
    QTest::newRow("query report") << "TPXRap.RPR"
                                  << "TPXRap.FR3";
    QTest::newRow("list") << "MUSTERI.LST"
                          << "MUSTERI.FR3";
    // The base name keeps its case; the new extension is written as .FR3.
    QTest::newRow("lower case") << "musteri.lst"
                                << "musteri.FR3";
    // A name without an extension gets .FR3 added.
    QTest::newRow("plain") << "TPXRap"
                           << "TPXRap.FR3";
    // A backslash counts as a folder separator, and the folder is dropped.
    QTest::newRow("with folder") << "Rpr\\TPXRap.RPR"
                                 << "TPXRap.FR3";
    QTest::newRow("already a layout") << "Adisyon.FR3"
                                      << "Adisyon.FR3";
}

void tst_ReportLayout::layoutFileNames()
{
    QFETCH(QString, report);
    QFETCH(QString, layout);
    QCOMPARE(ReportLayoutFileName(report), layout);
}

void tst_ReportLayout::plainNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    // Only a bare file name is plain. Letters beyond ASCII are allowed, while a separator of
    // either kind, a parent reference, a drive prefix, a bare .. or an empty name is refused.
    QTest::newRow("name") << "Adisyon.FR3" << true;
    QTest::newRow("turkish") << "Günlük Satış.FR3" << true;
    QTest::newRow("parent") << "../Database.Ini" << false;
    QTest::newRow("folder") << "sub/x.FR3" << false;
    QTest::newRow("backslash") << "..\\x.FR3" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("drive") << "C:x.FR3" << false;
    QTest::newRow("dots") << ".." << false;
    QTest::newRow("empty") << "" << false;
}

void tst_ReportLayout::plainNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainFileName(name), plain);
}

QTEST_MAIN(tst_ReportLayout)
#include "tst_ReportLayout.moc"
