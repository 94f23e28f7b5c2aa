// Layout files the program writes itself: the shipped layouts of a new station and the default
// layout of a list screen.

#include "DefaultLayouts.h"
#include "ListTemplate.h"
#include "StationFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    // A missing or unreadable file gives an empty array.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_LayoutFiles : public QObject
{
    Q_OBJECT

private slots:
    void shippedLayoutsFillOnlyWhatIsMissing();
    void listTemplate_data();
    void listTemplate();
    void listTemplateIsNeverOverwritten();
};

void tst_LayoutFiles::shippedLayoutsFillOnlyWhatIsMissing()
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    // The site's own check layout, under another letter case, stays as it is.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("TSR")));
    QFile own(dir.filePath(QStringLiteral("TSR/adisyon.rpf")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("site layout\n");
    own.close();

    // The call returns the names it wrote, in this order. ADISYON.RPF is absent because a file of
    // that name already exists under another letter case.
    QCOMPARE(DefaultLayouts::InstallDefaultLayouts(station),
             (QStringList{QStringLiteral("SIPARIS.RPF"),
                          QStringLiteral("TPFatura.RPF"),
                          QStringLiteral("SayfaKes.RPF")}));
    QCOMPARE(readAll(own.fileName()), QByteArray("site layout\n"));
    // Names() includes ADISYON.RPF. Each shipped resource must be non-empty, and every layout
    // except the site's own must match the station's copy byte for byte.
    for (const QString &name : DefaultLayouts::Names()) {
        const QByteArray shipped = readAll(QStringLiteral(":/velmora/layouts/") + name);
        QVERIFY2(!shipped.isEmpty(), qPrintable(name));
        if (name != QLatin1String("ADISYON.RPF"))
            QCOMPARE(readAll(station.path(QStringLiteral("Tsr/") + name)), shipped);
    }
    // A second run finds every layout present and writes nothing.
    QVERIFY(DefaultLayouts::InstallDefaultLayouts(station).isEmpty());
}

void tst_LayoutFiles::listTemplate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // First come the fixed left text and the two UNVAN fields, with the date, time and user fields
    // on the right. Then the title, a blank line, the captions, a dash rule as wide as each field,
    // and one repeating row in braces.
    const QString turkish = QStringLiteral(
        "\n"
        " Velmora Bilisim                                                                       "
        "Tarih : [BUGUN   ]\n"
        " [UNVAN1                                                                             ]"
        " Saat  : [>BUSAAT ]\n"
        " [UNVAN2                                                                             ]"
        " Yetki.: [PYETKILI]\n"
        " Satışlar\n"
        "\n"
        " Ürün Adı         Tutar    Tarih      Kısa\n"
        " ---------------- -------- ---------- ----\n"
        "{[ADI           ] [>TUTAR] [tarih   ] [>K]}\n");
    // The English template differs only in the three labels and the alignment marker: every '>'
    // becomes '|', except in the time field.
    QString english = turkish;
    english.replace(QStringLiteral("Tarih : "), QStringLiteral("Date  : "));
    english.replace(QStringLiteral(" Saat  : "), QStringLiteral(" Time  : "));
    english.replace(QStringLiteral(" Yetki.: "), QStringLiteral(" User  : "));
    english.replace(u'>', u'|');
    english.replace(QStringLiteral("[|BUSAAT ]"), QStringLiteral("[>BUSAAT ]"));
    QTest::newRow("TURKISH") << QStringLiteral("TURKISH") << turkish;
    QTest::newRow("ENGLISH") << QStringLiteral("ENGLISH") << english;
}

void tst_LayoutFiles::listTemplate()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    // Field widths, as traced in the expected text: ADI gets 16 characters ("[ADI", 11 spaces,
    // "]"). TUTAR needs its name, marker and brackets, 8. The date gets 10. K needs 4, "[>K]", so
    // its title "Kısaltma" is cut to "Kısa".
    const QList<ListTemplate::Column> columns = {
        // 130 px: 16 characters, more than the name needs.
        {QStringLiteral("ADI"), ColumnKind::Text, QStringLiteral("Ürün Adı"), 130},
        // Too narrow for the name: the name and its brackets decide.
        {QStringLiteral("TUTAR"), ColumnKind::Currency, QStringLiteral("Tutar"), 20},
        // Dates get ten characters whatever the column's width.
        {QStringLiteral("tarih"), ColumnKind::Date, QStringLiteral("Tarih"), 8},
        // A title longer than the column is cut.
        {QStringLiteral("K"), ColumnKind::SmallInt, QStringLiteral("Kısaltma"), 8},
    };
    QCOMPARE(ListTemplate::Build(columns, QStringLiteral("Satışlar"), language), expected);
}

void tst_LayoutFiles::listTemplateIsNeverOverwritten()
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    const QList<ListTemplate::Column> columns
        = {{QStringLiteral("ADI"), ColumnKind::Text, QStringLiteral("Adı"), 80}};
    QVERIFY(ListTemplate::CreateListTemplate(station,
                                             columns,
                                             QStringLiteral("URUN.LST"),
                                             QStringLiteral("Ürünler"),
                                             QStringLiteral("TURKISH")));
    const QString path = dir.filePath(QStringLiteral("Tsr/URUN.LST"));
    // The first call writes Tsr/URUN.LST with exactly what Build makes for the same columns, title
    // and language.
    QCOMPARE(QString::fromUtf8(readAll(path)),
             ListTemplate::Build(columns, QStringLiteral("Ürünler"), QStringLiteral("TURKISH")));

    QFile edited(path);
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write("edited by the user\n");
    edited.close();
    // A second call with a lower-case name and another title still reports success, and the user's
    // edited file stays untouched.
    QVERIFY(ListTemplate::CreateListTemplate(station,
                                             columns,
                                             QStringLiteral("urun.lst"),
                                             QStringLiteral("Other"),
                                             QStringLiteral("TURKISH")));
    QCOMPARE(readAll(path), QByteArray("edited by the user\n"));
}

QTEST_GUILESS_MAIN(tst_LayoutFiles)
#include "tst_LayoutFiles.moc"
