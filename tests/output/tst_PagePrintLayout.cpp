/*
 * Checks PagePrintLayout::Layout, which turns report text lines into printed lines with a bold
 * flag. It adds footers numbered " Sayfa : n " and repeats the column captions on each new page.
 * PageLength gives the lines per page for a setting and an orientation.
 */
#include "PagePrintLayout.h"

#include <QtTest>

using PagePrintLayout::Line;

class tst_PagePrintLayout : public QObject
{
    Q_OBJECT

private slots:
    void headingBoldUntilItsRule();
    void pagesRepeatTheCaptionsAndAreNumbered();
    void shortPageSettingsDoNotBreak();
};

static QStringList report(int rows)
{
    // Five heading lines, with the captions fourth and the dash rule fifth, then the rows, an '='
    // rule and the total: rows + 7 lines in all.
    QStringList lines{QStringLiteral(" GÜNLÜK SATIŞ"),
                      QString(),
                      QStringLiteral(" Tarih: 14.12.2026"),
                      QStringLiteral(" Ürün        Tutar"),
                      QStringLiteral(" ------ -------")};
    for (int i = 0; i < rows; ++i)
        lines << QStringLiteral(" Ürün %1   %2").arg(i).arg(i * 1.5, 0, 'f', 2);
    lines << QStringLiteral(" ====== =======") << QStringLiteral(" Toplam  999,00");
    return lines;
}

void tst_PagePrintLayout::headingBoldUntilItsRule()
{
    const QList<Line> out = PagePrintLayout::Layout(report(3), 75, false);
    QVERIFY(out.at(0).bold);
    QVERIFY(out.at(3).bold);
    QVERIFY(out.at(4).bold);  // the rule itself still belongs to the heading
    QVERIFY(!out.at(5).bold); // the rows are regular
    // The grand total prints bold again.
    const auto total = std::find_if(out.begin(), out.end(), [](const Line &l) {
        return l.text == QStringLiteral(" Toplam  999,00");
    });
    QVERIFY(total != out.end() && total->bold);
    QCOMPARE(out.last().text, QStringLiteral(" Sayfa : 1 "));
}

void tst_PagePrintLayout::pagesRepeatTheCaptionsAndAreNumbered()
{
    // 193 rows plus 7 make 200 lines, which need three pages of 75.
    const QStringList lines = report(193); // 200 lines
    const QList<Line> out = PagePrintLayout::Layout(lines, 75, false);
    QStringList footers;
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (!out.at(k).text.startsWith(QLatin1String(" Sayfa : ")))
            continue;
        footers << out.at(k).text;
        if (out.at(k).newPageAfter) {
            QCOMPARE(out.at(k + 3).text, lines.at(3));
            QCOMPARE(out.at(k + 4).text, lines.at(4));
        }
    }
    QCOMPARE(footers,
             QStringList({QStringLiteral(" Sayfa : 1 "),
                          QStringLiteral(" Sayfa : 2 "),
                          QStringLiteral(" Sayfa : 3 ")}));
    // Landscape pages hold 210/297 of the lines.
    QCOMPARE(PagePrintLayout::PageLength(75, true), 53);
    QCOMPARE(PagePrintLayout::PageLength(0, false), 75);
}

void tst_PagePrintLayout::shortPageSettingsDoNotBreak()
{
    for (int lineCount : {1, 2, 3, 6}) {
        // With a page too short to hold the heading, the output has exactly as many lines as the
        // input.
        const QList<Line> out = PagePrintLayout::Layout(report(20), lineCount, false);
        QCOMPARE(out.size(), report(20).size());
    }
}

QTEST_GUILESS_MAIN(tst_PagePrintLayout)
#include "tst_PagePrintLayout.moc"
