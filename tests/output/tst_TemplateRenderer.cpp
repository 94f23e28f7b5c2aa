// The renderer through its programming interface: what the printed-output cases under
// tests/data/output cannot show (callbacks, the data set's position, hostile layouts).

#include "MemoryDataSet.h"
#include "TemplateRenderer.h"
#include "TemplateTag.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds an in-memory data set with a text column ADI and a currency column TUTAR, adding one row
// per pair in the given order. An empty list gives the two fields and no rows, which the
// missing-field case relies on.
std::unique_ptr<MemoryDataSet> items(const QList<QPair<QString, double>> &rows)
{
    // The column order fixes the value order in each appended row: the pair's string goes to ADI
    // and its number to TUTAR.
    auto set = std::make_unique<MemoryDataSet>(
        QList<MemoryDataSet::Field>{{QStringLiteral("ADI"), ColumnKind::Text},
                                    {QStringLiteral("TUTAR"), ColumnKind::Currency}});
    for (const auto &row : rows)
        set->appendRow({row.first, row.second});
    return set;
}

// Fixes the program date, the clock and the SQL date literal so that rendered output and rewritten
// SQL come out the same on every run. The literal is the text the SQL block case expects BUGUN to
// become.
RenderOptions fixedOptions()
{
    RenderOptions options;
    options.programDate = QDate(2026, 12, 14);
    options.now = QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9));
    options.programDateLiteral = QStringLiteral("'2026-12-14'");
    return options;
}

} // namespace

// Each slot is a Qt Test function run in declaration order. Those with a _data companion run once
// per row added there.
class tst_TemplateRenderer : public QObject
{
    Q_OBJECT

private slots:
    void bandTagMarkers_data();
    void bandTagMarkers();
    void fieldNamesIgnoreCase_data();
    void fieldNamesIgnoreCase();
    void sqlBlockFeedsTheBandsThatFollow();
    void failedSqlKeepsTheDetailDataSet();
    void pageHeaderLinesAreTheTwoLinesAboveTheBand_data();
    void pageHeaderLinesAreTheTwoLinesAboveTheBand();
    void detailIsLeftOnItsFirstRecord();
    void missingFieldsAreAskedAboutOnceBeforeTheFirstRow();
    void layoutFileIsFoundIgnoringCaseAndReadAfresh();
    void missingLayoutNamesItsPath();
    void bandWithManyTagsKeepsTotalsForEveryColumn();
    void garbageLayoutsRenderWithoutCrashing();
};

// Each row gives the text inside one bracket of a band and the tag parseBand must produce from it.
// A decimals or fieldNumber of -1 appears where no digit follows the marker or the name is not a
// number.
void tst_TemplateRenderer::bandTagMarkers_data()
{
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("totalled");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fieldNumber");

    // The enum values are turned into int because the data columns are typed int and QCOMPARE
    // compares them that way.
    const int left = int(TemplateTag::Align::Left);
    const int right = int(TemplateTag::Align::Right);
    const int centre = int(TemplateTag::Align::Centre);
    // Trailing spaces only widen the field and are not kept in the name.
    QTest::newRow("plain") << "ADI  " << left << false << -1 << "ADI" << -1;
    QTest::newRow("currency") << "$TUTAR" << right << true << -1 << "TUTAR" << -1;
    QTest::newRow("euro") << QStringLiteral("€TUTAR") << right << true << -1 << "TUTAR" << -1;
    QTest::newRow("total") << "+ADET" << right << true << -1 << "ADET" << -1;
    // A digit right after ~ is read as the decimal count. A letter there stays at the start of the
    // name, as the next row shows.
    QTest::newRow("tilde digit") << "~3ORAN" << right << true << 3 << "ORAN" << -1;
    QTest::newRow("tilde letter stays in the name")
        << "~XORAN" << right << true << -1 << "XORAN" << -1;
    // The | marker right-aligns and takes decimals like ~, but these rows expect it not to total
    // the column.
    QTest::newRow("bar digit") << "|2FIYAT" << right << false << 2 << "FIYAT" << -1;
    QTest::newRow("bar letter stays in the name")
        << "|FIYAT" << right << false << -1 << "FIYAT" << -1;
    QTest::newRow("right") << ">ADET" << right << false << -1 << "ADET" << -1;
    QTest::newRow("centre") << ":ADI" << centre << false << -1 << "ADI" << -1;
    // + both totals and right-aligns, and the *M and /M markers are expected to vanish from the
    // name.
    QTest::newRow("million markers removed") << "+*MADET/M" << right << true << -1 << "ADET" << -1;
    // A colon after the name is expected to cut away itself and the character after it, so ADI:X
    // becomes ADI.
    QTest::newRow("colon and next character removed")
        << "ADI:X " << left << false << -1 << "ADI" << -1;
    // fieldNumber is filled only when the name, after any leading >, parses as a number: 0. gives
    // 0 and .12 gives 12, while A.B stays -1. In every case the name keeps its dot.
    QTest::newRow("field number, first") << "0.  " << left << false << -1 << "0." << 0;
    QTest::newRow("field number, dot first") << ">.12" << right << false << -1 << ".12" << 12;
    QTest::newRow("field number, not a number") << "A.B" << left << false << -1 << "A.B" << -1;
}

// Parses one bracket's content and checks every field of the resulting tag against the row.
void tst_TemplateRenderer::bandTagMarkers()
{
    QFETCH(QString, inner);
    QFETCH(int, align);
    QFETCH(bool, totalled);
    QFETCH(int, decimals);
    QFETCH(QString, name);
    QFETCH(int, fieldNumber);
    const TemplateTag tag = TemplateTag::parseBand(inner);
    QCOMPARE(int(tag.align), align);
    QCOMPARE(tag.totalled, totalled);
    QCOMPARE(tag.decimals, decimals);
    QCOMPARE(tag.name, name);
    QCOMPARE(tag.fieldNumber, fieldNumber);
}

void tst_TemplateRenderer::fieldNamesIgnoreCase_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("found");
    QTest::newRow("as written") << "TUTAR"
                                << "TUTAR" << true;
    QTest::newRow("database hands back lower case") << "adi"
                                                    << "ADI" << true;
    QTest::newRow("Turkish dotless i") << QStringLiteral("ışık") << "IŞIK" << true;
    QTest::newRow("Turkish dotted capital")
        << QStringLiteral("içecek") << QStringLiteral("İÇECEK") << true;
    QTest::newRow("another name") << "ADI"
                                  << "ADET" << false;
}

void tst_TemplateRenderer::fieldNamesIgnoreCase()
{
    QFETCH(QString, field);
    QFETCH(QString, tag);
    QFETCH(bool, found);
    // The field under test sits in column 1 behind a dummy column, so a hit must return exactly 1
    // and not just some index.
    MemoryDataSet set({{QStringLiteral("X"), ColumnKind::Text}, {field, ColumnKind::Text}});
    QCOMPARE(set.fieldIndex(tag), found ? 1 : -1);
}

// An SQL block starts after a >>> line. Its statement must reach runSql after rewriting, and the
// bands below it must read the query's rows.
void tst_TemplateRenderer::sqlBlockFeedsTheBandsThatFollow()
{
    RenderOptions options = fixedOptions();
    QStringList executed;
    // Records each statement the renderer passes in. Returning two rows, 10 and 5, makes the band
    // below print both of them and a total of 15,00.
    options.runSql = [&executed](const QString &sql) -> std::unique_ptr<OutputDataSet> {
        executed.append(sql);
        return items({{QStringLiteral("Çay"), 10}, {QStringLiteral("Su"), 5}});
    };
    ReportContext context;
    // The filter is expected to be inserted into every WHERE, including the one inside the
    // sub-select.
    context.filterSql = QStringLiteral("DEPKODU='1'");
    auto given = items({{QStringLiteral("Given"), 1}});
    // The layout holds a band, the >>> marker line with text around it, the SQL line, and then the
    // band that the query feeds.
    const QStringList layout = {
        QStringLiteral("Before"),
        QStringLiteral("{[ADI  ] [$TUTAR]}"),
        QStringLiteral("x >>>>>>>>>>>>>>> x"),
        QStringLiteral("SELECT * FROM ADSSATIR WHERE TARIH=BUGUN AND ID IN (SELECT ID FROM X "
                       "WHERE Y=1)"),
        QStringLiteral("{[ADI  ] [$TUTAR]}"),
    };
    TemplateRenderer renderer(options, context);
    const TemplateRenderer::Result result
        = renderer.renderLines(QStringLiteral("T.RPF"), layout, nullptr, given.get());
    QVERIFY(result.ok);
    // The filter goes first after WHERE and is joined with AND, and BUGUN is replaced by
    // programDateLiteral.
    QCOMPARE(executed,
             QStringList{QStringLiteral(
                 "SELECT * FROM ADSSATIR WHERE DEPKODU='1' AND TARIH='2026-12-14' AND ID IN "
                 "(SELECT ID FROM X WHERE DEPKODU='1' AND Y=1)")});
    // The band above the block used the given data set, the one below the query's result.
    QCOMPARE(result.lines.mid(0, 2),
             (QStringList{QStringLiteral("Before"), QStringLiteral(" Given       1,00 ")}));
    QVERIFY(result.lines.contains(QStringLiteral(" Çay        10,00 ")));
    // 15,00 is the total of 10 and 5, printed with the name column left blank.
    QVERIFY(result.lines.contains(QStringLiteral("            15,00 ")));
    // The marker line is consumed and is never printed as text.
    QVERIFY(!result.lines.contains(QStringLiteral("x >>>>>>>>>>>>>>> x")));
}

// When runSql returns null, the band after the block falls back to the detail data set that was
// passed in, and rendering still reports ok.
void tst_TemplateRenderer::failedSqlKeepsTheDetailDataSet()
{
    RenderOptions options = fixedOptions();
    options.runSql = [](const QString &) { return std::unique_ptr<OutputDataSet>(); };
    ReportContext context;
    auto given = items({{QStringLiteral("Given"), 1}});
    const QStringList layout = {QStringLiteral(">>>>>>>>>>>>>>>"),
                                QStringLiteral("SELECT bad"),
                                QStringLiteral("{[ADI  ] [$TUTAR]}")};
    const TemplateRenderer::Result result
        = TemplateRenderer(options, context)
              .renderLines(QStringLiteral("T.RPF"), layout, nullptr, given.get());
    QVERIFY(result.ok);
    // The first output line is already the given row, so neither the marker line nor the failed
    // SQL line printed anything.
    QCOMPARE(result.lines.first(), QStringLiteral(" Given       1,00 "));
}

// Each row gives a layout and the two lines expected in context.pageHeaderLines afterwards. They
// are the two output lines just before the last band's output, with empty strings where fewer than
// two exist.
void tst_TemplateRenderer::pageHeaderLinesAreTheTwoLinesAboveTheBand_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("header");
    const QString band = QStringLiteral("{[ADI  ] [$TUTAR]}");
    QTest::newRow("captions and rule")
        << QStringList{QStringLiteral("Title"),
                       QStringLiteral("Urun     Tutar"),
                       QStringLiteral("----- -------"),
                       band}
        << QStringList{QStringLiteral("Urun     Tutar"), QStringLiteral("----- -------")};
    QTest::newRow("band on the second line")
        << QStringList{QStringLiteral("Urun     Tutar"), band}
        << QStringList{QString(), QStringLiteral("Urun     Tutar")};
    QTest::newRow("band on the first line")
        << QStringList{band} << QStringList{QString(), QString()};
    // With two bands only the second counts. Per the expected value, the line two above it is the
    // blank line that closes the first band's output, and the line just above is C.
    QTest::newRow("the last band counts")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), band, QStringLiteral("C"), band}
        << QStringList{QStringLiteral(" "), QStringLiteral("C")};
}

void tst_TemplateRenderer::pageHeaderLinesAreTheTwoLinesAboveTheBand()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, header);
    const RenderOptions options = fixedOptions();
    ReportContext context;
    // The list starts with a stale value, which shows the renderer replaces the whole list even
    // when the new entries are empty.
    context.pageHeaderLines = {QStringLiteral("old")};
    auto detail = items({{QStringLiteral("Su"), 5}});
    QVERIFY(TemplateRenderer(options, context)
                .renderLines(QStringLiteral("T.RPF"), layout, nullptr, detail.get())
                .ok);
    QCOMPARE(context.pageHeaderLines, header);
}

// The detail set is moved past its last row before rendering. The renderer must then leave it back
// on row 0, not at its end.
void tst_TemplateRenderer::detailIsLeftOnItsFirstRecord()
{
    const RenderOptions options = fixedOptions();
    ReportContext context;
    auto detail = items({{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}});
    // Two next() calls step over both rows, which the atEnd check confirms.
    detail->next();
    detail->next();
    QVERIFY(detail->atEnd());
    QVERIFY(TemplateRenderer(options, context)
                .renderLines(
                    QStringLiteral("T.RPF"), {QStringLiteral("{[ADI]}")}, nullptr, detail.get())
                .ok);
    QCOMPARE(detail->position(), 0);
}

// Tags naming absent fields must each raise one askYesNo per band before any row prints. A no
// answer must abandon the whole render.
void tst_TemplateRenderer::missingFieldsAreAskedAboutOnceBeforeTheFirstRow()
{
    RenderOptions options = fixedOptions();
    QStringList questions;
    options.askYesNo = [&questions](const QString &text) {
        questions.append(text);
        return true;
    };
    // Upper-casing stands in for translation so the expected question text shows that each
    // question passes through translate.
    options.translate = [](const QString &text) { return text.toUpper(); };
    ReportContext context;
    // YOK and YOK2 are not fields of the data set. The first band has both of them plus a 3YOK
    // tag, and the second band repeats YOK.
    const QStringList layout
        = {QStringLiteral("{[ADI] [YOK] [3YOK] [YOK2]}"), QStringLiteral("{[ADI] [YOK]}")};

    auto three
        = items({{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}});
    QVERIFY(TemplateRenderer(options, context)
                .renderLines(QStringLiteral("T.RPF"), layout, nullptr, three.get())
                .ok);
    // Once per missing tag of each band, whatever the number of rows; "3..." names are silent.
    const QString asked = QStringLiteral(" ISIMLI ALAN HATALI ; DEVAM EDILSIN MI ?");
    QCOMPARE(questions,
             (QStringList{QStringLiteral("YOK") + asked,
                          QStringLiteral("YOK2") + asked,
                          QStringLiteral("YOK") + asked}));

    questions.clear();
    // A data set with no rows prints no band rows, so no question may be asked.
    auto none = items({});
    QVERIFY(TemplateRenderer(options, context)
                .renderLines(QStringLiteral("T.RPF"), layout, nullptr, none.get())
                .ok);
    QVERIFY(questions.isEmpty());

    // Answering no must stop the render at the first question.
    options.askYesNo = [&questions](const QString &text) {
        questions.append(text);
        return false;
    };
    const TemplateRenderer::Result refused
        = TemplateRenderer(options, context)
              .renderLines(QStringLiteral("T.RPF"), layout, nullptr, three.get());
    // abandoned separates a refusal from an error. No partial output is kept, and the detail is
    // still left on row 0.
    QVERIFY(!refused.ok);
    QVERIFY(refused.abandoned);
    QVERIFY(refused.lines.isEmpty());
    QCOMPARE(questions.size(), 1);
    QCOMPARE(three->position(), 0);
}

// The file is written in mixed case and asked for in upper case. The second write shows the
// renderer reads the file again on each call, and that both CRLF endings and a missing final
// newline give plain lines.
void tst_TemplateRenderer::layoutFileIsFoundIgnoringCaseAndReadAfresh()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Adisyon.rpf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This line has a CRLF ending, and the result must not keep the carriage return.
    file.write("first\r\n");
    file.close();

    RenderOptions options = fixedOptions();
    options.templateFolder = dir.path();
    ReportContext context;
    TemplateRenderer renderer(options, context);
    TemplateRenderer::Result result
        = renderer.render(QStringLiteral("ADISYON.RPF"), nullptr, nullptr);
    QVERIFY(result.ok);
    QCOMPARE(result.lines, QStringList{QStringLiteral("first")});

    // Reopening with WriteOnly truncates the file, so the new content fully replaces the old.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("second\nthird");
    file.close();
    result = renderer.render(QStringLiteral("ADISYON.RPF"), nullptr, nullptr);
    QCOMPARE(result.lines, (QStringList{QStringLiteral("second"), QStringLiteral("third")}));
}

// A missing name and a name that is a folder must both fail with the full path plus the translated
// message, and neither may set abandoned.
void tst_TemplateRenderer::missingLayoutNamesItsPath()
{
    QTemporaryDir dir;
    RenderOptions options = fixedOptions();
    options.templateFolder = dir.path();
    options.translate = [](const QString &text) {
        return text == QLatin1String("Form Dosyasi Bulunamadi") ? QStringLiteral("Form not found")
                                                                : text;
    };
    ReportContext context;
    // A directory bearing a layout's name must count as not found rather than being read.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("FOLDER.RPF")));
    for (const QString &name : {QStringLiteral("NONE.RPF"), QStringLiteral("FOLDER.RPF")}) {
        const TemplateRenderer::Result result
            = TemplateRenderer(options, context).render(name, nullptr, nullptr);
        QVERIFY(!result.ok);
        QVERIFY(!result.abandoned);
        QCOMPARE(result.error, dir.filePath(name) + QStringLiteral(" Form not found"));
    }
}

void tst_TemplateRenderer::bandWithManyTagsKeepsTotalsForEveryColumn()
{
    // 250 field columns, more than the 200 the layout format was made for, then a computed
    // column adding columns 49 and 50 (values 48 and 49).
    const int columns = 250;
    auto detail = std::make_unique<MemoryDataSet>();
    QString band = QStringLiteral("{");
    QVariantList row;
    for (int c = 0; c < columns; ++c) {
        // The names run from F000 to F249, zero-padded to three digits.
        const QString name = QStringLiteral("F%1").arg(c, 3, 10, QLatin1Char('0'));
        detail->addField(name, ColumnKind::Integer);
        // Every column gets a totalling tag, so the total line must carry a sum for each of the
        // 250 columns and for the computed one.
        band += QStringLiteral("[+") + name + QStringLiteral("] ");
        // Each value equals its column index, so every sum can be worked out: the last field holds
        // 249 per row and totals 498 over two rows.
        row.append(c);
    }
    // The computed tag &49+50 adds two columns on each row: 48+49 gives 97 per row and 194 over
    // both rows, printed with two decimals.
    band += QStringLiteral("[+&49+50 ]}");
    detail->appendRow(row);
    detail->appendRow(row);

    const RenderOptions options = fixedOptions();
    ReportContext context;
    const TemplateRenderer::Result result
        = TemplateRenderer(options, context)
              .renderLines(QStringLiteral("T.RPF"), {band}, nullptr, detail.get());
    QVERIFY(result.ok);
    QCOMPARE(result.lines.size(), 5); // two rows, "=", totals, the band's blank line
    // Only the line ending is compared because the full line is very long, and qPrintable shows
    // the actual line when the check fails.
    QVERIFY2(result.lines.at(0).endsWith(QStringLiteral("    249      97,00 ")),
             qPrintable(result.lines.at(0)));
    QVERIFY2(result.lines.at(3).endsWith(QStringLiteral("    498     194,00 ")),
             qPrintable(result.lines.at(3)));
}

// Renders 300 random layouts. Every one must return ok and leave the detail on its first row.
void tst_TemplateRenderer::garbageLayoutsRenderWithoutCrashing()
{
    QTemporaryDir dir;
    RenderOptions options = fixedOptions();
    options.templateFolder = dir.path();
    int messages = 0;
    // Messages are counted instead of shown, so no round waits for a user.
    options.showMessage = [&messages](const QString &) { ++messages; };
    ReportContext context;
    context.listConditions = QStringLiteral(" Koşullar : x");
    auto master = items({{QStringLiteral("Su"), 5}});
    auto detail = items({{QStringLiteral("Çay"), 10}, {QStringLiteral("Su"), 5}});

    // Random bytes, and random strings of the characters the layout language reacts to.
    QRandomGenerator random(20261214);
    // A fixed seed makes every round repeatable. Repeating > in the pool raises its share of the
    // picks, so marker-like runs turn up more often.
    const QByteArray syntax("[]{}<>$+~|:^_#&*M/.%BA0123456789 \xE9\r\n>>>>>>>>>>>>>>>");
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 1 to 1999 bytes. The buffer starts uninitialized, but the loop assigns
        // every byte.
        QByteArray bytes(int(random.bounded(1, 2000)), Qt::Uninitialized);
        for (char &b : bytes) {
            // Odd rounds draw any byte value, and even rounds draw only from the syntax pool.
            b = round % 2 ? char(random.bounded(256))
                          : syntax.at(int(random.bounded(int(syntax.size()))));
        }
        // Every round reuses the same file. WriteOnly truncates it, so no bytes from a longer
        // earlier round remain.
        QFile file(dir.filePath(QStringLiteral("X.LST")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const TemplateRenderer::Result result
            = TemplateRenderer(options, context)
                  .render(QStringLiteral("X.LST"), master.get(), detail.get());
        QVERIFY(result.ok);
        // The detail must be rewound even when the layout made no sense.
        QCOMPARE(detail->position(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_TemplateRenderer)
#include "tst_TemplateRenderer.moc"
