/*
 * Drives the report designer, the run chooser and the preview window through real widgets and
 * synthetic mouse events, then checks what each leaves in the layout, on disk or on screen. The
 * designer tests install or write a layout into a temporary station folder and open
 * TFReportDesigner on that path. They drag on its canvas with the local drag helper, then reload
 * the file after saving to see what was kept. The chooser test clicks each named button of TFRSor
 * and reads back its choice. The preview test prepares a many-page report from an in-memory data
 * set and steps through it with TFReportPreview's buttons.
 */
#include "MemoryDataSet.h"
#include "ReportLayoutFile.h"
#include "ReportPreparer.h"
#include "ShippedReportLayouts.h"
#include "StationFolder.h"
#include "TFRSor.h"
#include "TFReportDesigner.h"
#include "TFReportPreview.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace Report;

namespace {

// Builds one mouse event and delivers it synchronously with sendEvent, so the widget has handled
// it before the call returns and no event loop is needed. The button that changed is always given
// as the left one; the held buttons are passed separately, and that is what tells a release apart
// from a press or a move.
void mouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type,
                      QPointF(at),
                      widget->mapToGlobal(QPointF(at)),
                      Qt::LeftButton,
                      buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Simulates a left-button drag as a press, two moves and a release. The halfway move gives the
// canvas motion before the end point; for example, a drag from (100,50) to (180,70) passes through
// (140,60). The release reports no buttons held because the left one has just been let go.
void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

// Each slot builds its own windows and its own temporary files, so the slots share no state.
class tst_ReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void designerMovesAFieldThatStaysMoved();
    void designerResizesAddsAndUndoes();
    void designerEditsLaterPagesAndMovesBetweenBands();
    void designerKeepsForeignFiles();
    void chooserAnswers_data();
    void chooserAnswers();
    void previewPages();
};

// Moves one field by dragging, saves it through the BtnKaydet button, and checks on disk that only
// that field's rectangle changed.
void tst_ReportWindows::designerMovesAFieldThatStaysMoved()
{
    // The temporary directory is the station root and is removed when the slot returns.
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    QVERIFY(ShippedReportLayouts::Install(station, QStringLiteral("Adisyon.FR3")));
    const QString path = station.path(QStringLiteral("FR3/Adisyon.FR3"));
    ReportLayout before;
    QString error;
    QVERIFY(LoadLayout(path, &before, &error));
    // The original rectangle is read from the file before the designer opens, so the comparison
    // does not depend on the designer's own copy.
    const QRectF original = before.findObject(QStringLiteral("Masa"))->rect;
    {
        // Scoped so that the designer is destroyed before the file is reloaded below.
        TFReportDesigner designer(path);
        QVERIFY(designer.loaded());
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        QWidget *canvas = designer.findChild<QWidget *>(QStringLiteral("DesignCanvas"));
        QVERIFY(canvas);
        const QRect r = designer.canvasRectOf(QStringLiteral("Masa"));
        QVERIFY(r.isValid());
        // The offset is in canvas pixels; dividing it by the zoom checked next gives the
        // layout-unit move that the reload verifies.
        drag(canvas, r.center(), r.center() + QPoint(83, 15));
        // Narrow receipt layouts are drawn at twice their size.
        QCOMPARE(designer.canvas()->zoom(), 2.0);
        QCOMPARE(designer.selectedObject(), QStringLiteral("Masa"));
        QVERIFY(designer.findChild<QPushButton *>(QStringLiteral("BtnKaydet")));
        // Clicking BtnKaydet is what writes the move to the file; the reload after the scope reads
        // the result.
        designer.findChild<QPushButton *>(QStringLiteral("BtnKaydet"))->click();
    }
    ReportLayout after;
    QVERIFY(LoadLayout(path, &after, &error));
    // Moved on the 4-unit grid: 41.5 → 40, 7.5 → 8.
    QCOMPARE(after.findObject(QStringLiteral("Masa"))->rect, original.translated(40, 8));
    // Everything else is as it was.
    after.findObject(QStringLiteral("Masa"))->rect = original;
    QVERIFY(after == before);
}

// Works only on the designer's in-memory layout: a resize by the corner, then a memo added to a
// band, then both steps undone in reverse order.
void tst_ReportWindows::designerResizesAddsAndUndoes()
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    QVERIFY(ShippedReportLayouts::Install(station, QStringLiteral("Siparis.fr3")));
    const QString path = station.path(QStringLiteral("FR3/Siparis.fr3"));
    TFReportDesigner designer(path);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QWidget *canvas = designer.canvas();
    // The field is selected before the drag, and the drag starts one pixel inside its bottom-right
    // corner; the test expects this to resize the field with its top-left fixed rather than move
    // it.
    designer.selectObject(QStringLiteral("Masa"));
    const QRectF start = designer.layout().findObject(QStringLiteral("Masa"))->rect;
    const QRect r = designer.canvasRectOf(QStringLiteral("Masa"));
    // Pulling 60 pixels left and 10 down should narrow the field and make it taller, as the three
    // checks after this line verify.
    drag(canvas, r.bottomRight() - QPoint(1, 1), r.bottomRight() + QPoint(-60, 10));
    const QRectF resized = designer.layout().findObject(QStringLiteral("Masa"))->rect;
    QCOMPARE(resized.topLeft(), start.topLeft());
    QVERIFY(resized.width() < start.width());
    QVERIFY(resized.height() > start.height());

    // The selected band decides where BtnMemo puts the new memo; the check expects it to be the
    // band's last object and to be left selected.
    designer.selectBand(QStringLiteral("Summary1"));
    designer.findChild<QPushButton *>(QStringLiteral("BtnMemo"))->click();
    const QString added = designer.selectedObject();
    QVERIFY(designer.layout().findBand(QStringLiteral("Summary1"))->objects.last().name == added);

    // The first BtnGeriAl click reverses the latest step, the added memo; the second click
    // reverses the resize and restores the exact starting rectangle.
    designer.findChild<QPushButton *>(QStringLiteral("BtnGeriAl"))->click();
    QVERIFY(!designer.layout().findObject(added));
    designer.findChild<QPushButton *>(QStringLiteral("BtnGeriAl"))->click();
    QCOMPARE(designer.layout().findObject(QStringLiteral("Masa"))->rect, start);
}

// Saves a two-page layout and edits only its second page in the designer, including a drag that
// moves a field from one band into another.
void tst_ReportWindows::designerEditsLaterPagesAndMovesBetweenBands()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Iki.FR3"));
    ReportLayout twoPages;
    QString error;
    // ParseLayout reports its reason through error, and QVERIFY2 prints that reason on failure.
    QVERIFY2(ParseLayout(R"(<VelmoraReport version="1">
        <Page name="Page1"><Band name="ReportTitle1" kind="ReportTitle" height="40">
         <Memo name="Baslik" left="0" top="0" width="300" height="16">Başlık</Memo></Band></Page>
        <Page name="Page2"><Band name="PageHeader2" kind="PageHeader" height="40">
         <Memo name="Tarih2" left="8" top="4" width="120" height="16">[DATE]</Memo></Band>
        <Band name="MasterData2" kind="MasterData" height="40" data="frDB">
         <Memo name="Alan" left="8" top="4" width="120" height="16">[frDB."ADI"]</Memo></Band>
        </Page></VelmoraReport>)",
                         &twoPages,
                         &error),
             qPrintable(error));
    QVERIFY2(SaveLayout(path, twoPages, &error), qPrintable(error));
    {
        TFReportDesigner designer(path);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        // The second page is chosen in the tree and drawn on the canvas.
        auto *tree = designer.findChild<QTreeWidget *>(QStringLiteral("DesignTree"));
        // Clicking the second top-level item must make page index 1 current, as the next check
        // shows.
        QTreeWidgetItem *second = tree->topLevelItem(1);
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(second).center());
        QCOMPARE(designer.currentPage(), 1);
        // bandBody gives an invalid rectangle for a band that is not on the shown page; that is
        // how the test tells that the canvas switched pages.
        QVERIFY(designer.canvas()->bandBody(QStringLiteral("MasterData2")).isValid());
        QVERIFY(!designer.canvas()->bandBody(QStringLiteral("ReportTitle1")).isValid());

        // The data field is dragged up into the page header.
        const QRect from = designer.canvasRectOf(QStringLiteral("Alan"));
        const QRectF header = designer.canvas()->bandBody(QStringLiteral("PageHeader2"));
        // Aiming the field's centre half its height below the header top plus 20 puts the field's
        // top 20 into the header, shifted 40 to the right. These offsets are what give the saved
        // left of 48 (8 + 40) and top of 20 checked after the reload.
        const QPoint to(from.center().x() + 40, int(header.top()) + 20 + from.height() / 2);
        drag(designer.canvas(), from.center(), to);
        // Two objects in PageHeader2 and none in MasterData2 mean that the field was moved between
        // bands, not copied.
        QCOMPARE(designer.layout().findBand(QStringLiteral("PageHeader2"))->objects.size(), 2);
        QVERIFY(designer.layout().findBand(QStringLiteral("MasterData2"))->objects.isEmpty());
        // Undo must also reverse the band change and put Alan back in MasterData2.
        designer.findChild<QPushButton *>(QStringLiteral("BtnGeriAl"))->click();
        QCOMPARE(designer.layout().findBand(QStringLiteral("MasterData2"))->objects.size(), 1);
        // The rectangle is read again because after the undo the field is back at its old place.
        drag(designer.canvas(), designer.canvasRectOf(QStringLiteral("Alan")).center(), to);
        QCOMPARE(designer.selectedObject(), QStringLiteral("Alan"));
        // save() is called directly here instead of through a button, and its result must be true.
        QVERIFY(designer.save());
    }
    ReportLayout saved;
    QVERIFY(LoadLayout(path, &saved, &error));
    QCOMPARE(saved.bandOfObject(QStringLiteral("Alan"))->name, QStringLiteral("PageHeader2"));
    const QRectF moved = saved.findObject(QStringLiteral("Alan"))->rect;
    QCOMPARE(moved.size(), QSizeF(120, 16));
    QCOMPARE(moved.left(), 48.0);
    QCOMPARE(moved.top(), 20.0);
    // The first page is as it was.
    QCOMPARE(saved.pages.first(), twoPages.pages.first());
}

void tst_ReportWindows::designerKeepsForeignFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Adisyon.FR3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is given a root element other than the VelmoraReport root that the layouts in these
    // tests use.
    file.write("<TfrxReport/>");
    file.close();
    // The warning box is closed as soon as it shows.
    QTimer::singleShot(0, [] {
        // A zero-delay timer fires once the modal box runs its own event loop; without it, opening
        // the designer would wait on the box.
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    TFReportDesigner designer(path);
    QVERIFY(!designer.loaded());
    // A second timer is needed because the first has already fired, and save() raises its own box.
    QTimer::singleShot(0, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    QVERIFY(!designer.save());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes must be exactly those written above, so the refused save left the file untouched.
    QCOMPARE(file.readAll(), QByteArray("<TfrxReport/>"));
}

// Each row pairs a button's object name with the RunChoice the chooser must report after that
// button is clicked.
void tst_ReportWindows::chooserAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("choice");
    QTest::newRow("preview") << "BtnGoster" << int(RunChoice::Preview);
    QTest::newRow("cancel") << "BtnVazgec" << int(RunChoice::Cancel);
    QTest::newRow("design") << "BtnDizayn" << int(RunChoice::Design);
    QTest::newRow("print") << "BtnYazdir" << int(RunChoice::Print);
}

void tst_ReportWindows::chooserAnswers()
{
    QFETCH(QString, button);
    QFETCH(int, choice);
    TFRSor chooser(QStringLiteral("Rapor"));
    // The window's object name is fixed whatever title is passed in.
    QCOMPARE(chooser.objectName(), QStringLiteral("FRSor"));
    auto *b = chooser.findChild<QPushButton *>(button);
    QVERIFY(b);
    // Each answer button must be at least 60 pixels tall.
    QVERIFY(b->minimumHeight() >= 60);
    b->click();
    // choice() is read right after click() with no event loop in between, so the button must set
    // it synchronously.
    QCOMPARE(int(chooser.choice()), choice);
}

// 150 rows in a one-column data set spill an A4 list onto at least two pages, which the page
// buttons need.
void tst_ReportWindows::previewPages()
{
    ReportLayout layout = ShippedReportLayouts::Build(QStringLiteral("Adisyon.FR3"),
                                                      ShippedReportLayouts::Paper::A4);
    MemoryDataSet lines({{QStringLiteral("URUNADI"), ColumnKind::Text}});
    for (int i = 0; i < 150; ++i)
        lines.appendRow({QStringLiteral("Ürün %1").arg(i)});
    ReportPreparer preparer(layout, {});
    // The rows are bound under frDB2; the page-count check that follows shows that the layout
    // reads its rows from that name.
    preparer.bind(QStringLiteral("frDB2"), &lines);
    const PreparedReport report = preparer.prepare();
    QVERIFY(report.pages.size() >= 2);
    TFReportPreview preview(report, QStringLiteral("Adisyon"));
    preview.show();
    auto *label = preview.findChild<QLabel *>(QStringLiteral("LblSayfa"));
    // LblSayfa shows the current page, counted from 1, over the total.
    QCOMPARE(label->text(), QStringLiteral("1 / %1").arg(report.pages.size()));
    preview.findChild<QPushButton *>(QStringLiteral("BtnSon"))->click();
    QCOMPARE(preview.currentPage(), int(report.pages.size()) - 1);
    preview.findChild<QPushButton *>(QStringLiteral("BtnSonraki"))->click(); // stays on the last
    QCOMPARE(preview.currentPage(), int(report.pages.size()) - 1);
    preview.findChild<QPushButton *>(QStringLiteral("BtnIlk"))->click();
    QCOMPARE(label->text(), QStringLiteral("1 / %1").arg(report.pages.size()));
    // PageView's size before BtnYakinlas is kept so that a wider view afterwards shows the zoom
    // took effect.
    const QSize small = preview.findChild<QWidget *>(QStringLiteral("PageView"))->size();
    preview.findChild<QPushButton *>(QStringLiteral("BtnYakinlas"))->click();
    QVERIFY(preview.findChild<QWidget *>(QStringLiteral("PageView"))->width() > small.width());
}

QTEST_MAIN(tst_ReportWindows)
#include "tst_ReportWindows.moc"
