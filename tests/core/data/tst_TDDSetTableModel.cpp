// A grid over an audited data set: what it shows, and that its edits are numbered and audited.

#include "DataSetFixture.h"
#include "TDDSet.h"
#include "TDDSetTableModel.h"
#include "TestStation.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace DataSetFixture;

// Each test slot has a _data twin that adds the station's backend rows, and VELMORA_BACKEND takes
// the backend of the current row, so every check repeats once per backend.
class TestTDDSetTableModel : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order of declaration: the tester before the model, the
    // model before the set, and the set before the station whose data module it was built on.
    struct Grid
    {
        explicit Grid(TestStation::Backend backend)
            : st(backend)
        {}
        // The table name and order are set before the model is built and before Open, and the
        // model tester is attached before Open, so the signals sent while the set opens are
        // checked too; returns false if the station does not start or the set does not open.
        bool start()
        {
            if (!startWithGarson(st, QStringLiteral("tester")))
                return false;
            set = std::make_unique<TDDSet>(*st.sdm);
            set->eTableName = QStringLiteral("GARSON");
            // Ordering by GARSONID makes rows 0, 1 and 2 hold keys 1, 2 and 3, which the edit test
            // relies on when it checks row 1 through GARSONID=2.
            set->eOrder = QStringLiteral("GARSONID");
            model = std::make_unique<TDDSetTableModel>(*set);
            tester = std::make_unique<QAbstractItemModelTester>(
                model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            return set->Open();
        }
        // The model's column number is the field's index in the set, so grid columns follow the
        // set's field order.
        int column(const char *name) { return set->FieldByName(QLatin1String(name)).Index(); }
        QModelIndex at(int row, const char *name) { return model->index(row, column(name)); }

        TestStation st;
        std::unique_ptr<TDDSet> set;
        std::unique_ptr<TDDSetTableModel> model;
        std::unique_ptr<QAbstractItemModelTester> tester;
    };

private slots:
    void showsTheDataSet_data() { TestStation::addBackendRows(); }
    void showsTheDataSet()
    {
        VELMORA_BACKEND(backend);
        Grid g(backend);
        QVERIFY(g.start());
        // Three seeded rows and nine fields; the horizontal header shows the field name.
        QCOMPARE(g.model->rowCount(), 3);
        QCOMPARE(g.model->columnCount(), 9);
        QCOMPARE(g.model->headerData(g.column("GADI"), Qt::Horizontal).toString(),
                 QStringLiteral("GADI"));
        // The display role formats money with a comma decimal and dates as day.month.year, while
        // the edit role hands back the QDate itself.
        QCOMPARE(g.at(0, "TUTAR").data().toString(), QStringLiteral("10,50"));
        QCOMPARE(g.at(2, "GADI").data().toString(), QStringLiteral("Ayşe"));
        QCOMPARE(g.at(1, "GTARIH").data().toString(), QStringLiteral("02.12.2026"));
        QCOMPARE(g.at(1, "GTARIH").data(Qt::EditRole).toDate(), QDate(2026, 12, 2));
        // The card secret is masked and not edited in the grid.
        QCOMPARE(g.at(0, "GSIFRE").data().toString(), QStringLiteral("***"));
        QVERIFY(!g.at(0, "GSIFRE").data(Qt::EditRole).isValid());
        QVERIFY(!(g.at(0, "GSIFRE").flags() & Qt::ItemIsEditable));
        QVERIFY(g.at(0, "GADI").flags() & Qt::ItemIsEditable);
    }

    void editsGoThroughTheDataSet_data() { TestStation::addBackendRows(); }
    void editsGoThroughTheDataSet()
    {
        VELMORA_BACKEND(backend);
        Grid g(backend);
        QVERIFY(g.start());
        TVelmoraDB &db = g.st.sdm->DB;

        // Two cells of one row make one post when the view submits.
        QVERIFY(g.model->setData(g.at(1, "GADI"), QStringLiteral("Veysel")));
        QVERIFY(g.model->setData(g.at(1, "TUTAR"), QStringLiteral("4,25")));
        QCOMPARE(g.at(1, "GADI").data().toString(), QStringLiteral("Veysel"));
        // setData only holds the edit in the row; nothing is audited until the view submits.
        QVERIFY(logLines(db).isEmpty());
        QVERIFY(g.model->submit());
        QCOMPARE(cell(db, QStringLiteral("SELECT TUTAR FROM GARSON WHERE GARSONID=2")).toDouble(),
                 4.25);
        QList<LogLine> lines = logLines(db);
        QCOMPARE(lines.size(), 1);
        // One audit line per post, starting with its tag and listing each changed field as
        // old->new, followed by " / "; the old amount is written as 3, with no decimals.
        QCOMPARE(lines.at(0).change, QStringLiteral("BP : GADI:Veli->Veysel / TUTAR:3->4,25 / "));

        // Editing another row posts the row being edited first.
        QVERIFY(g.model->setData(g.at(0, "GADI"), QStringLiteral("Ali Rıza")));
        // Moving to row 2 posts the pending edit of row 0 first, so the log reaches two lines
        // while row 2's edit is still unsaved; revert then drops that edit.
        QVERIFY(g.model->setData(g.at(2, "GADI"), QStringLiteral("Ayşe Nur")));
        QCOMPARE(logLines(db).size(), 2);
        g.model->revert();
        QCOMPARE(g.at(2, "GADI").data().toString(), QStringLiteral("Ayşe"));

        // A new row at the end is numbered; removing a row deletes it with its audit line.
        QVERIFY(g.model->insertRows(3, 1));
        // With keys 1 to 3 present, the appended row is given key 4 before anything is saved.
        QCOMPARE(g.model->rowCount(), 4);
        QCOMPARE(g.at(3, "GARSONID").data(Qt::EditRole).toLongLong(), 4);
        QVERIFY(g.model->setData(g.at(3, "GKODU"), QStringLiteral("G4")));
        QVERIFY(g.model->submit());
        // Removing row 0 deletes key 1, so the log holds the two posts, an EKLE line for the new
        // row and a SIL line whose record number is 1.
        QVERIFY(g.model->removeRows(0, 1));
        QCOMPARE(g.model->rowCount(), 3);
        QCOMPARE(cell(db, QStringLiteral("SELECT COUNT(*) FROM GARSON")).toInt(), 3);
        lines = logLines(db);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(2).operation, QStringLiteral("EKLE"));
        QCOMPARE(lines.at(3).operation, QStringLiteral("SIL"));
        QCOMPARE(lines.at(3).recordNo, QStringLiteral("1"));

        // A new row dropped before it was saved leaves nothing behind.
        QVERIFY(g.model->insertRows(1, 1));
        // The inserted row is removed before any submit, so no row is written, no audit line is
        // added and no message is shown.
        QCOMPARE(g.model->rowCount(), 4);
        QVERIFY(g.model->removeRows(1, 1));
        QCOMPARE(g.model->rowCount(), 3);
        QCOMPARE(logLines(db).size(), 4);
        QVERIFY(g.st.ui.messages.isEmpty());
    }

    void refusedKindsAreNotEditable_data() { TestStation::addBackendRows(); }
    void refusedKindsAreNotEditable()
    {
        VELMORA_BACKEND(backend);
        Grid g(backend);
        QVERIFY(g.start());
        // With only inserts allowed, cells of existing rows lose the editable flag, and setData
        // and removeRows are refused, leaving the row count at 3.
        g.set->eAllowedUpdateKinds = TDDSet::ukInsert;
        QVERIFY(!(g.at(0, "GADI").flags() & Qt::ItemIsEditable));
        QVERIFY(!g.model->setData(g.at(0, "GADI"), QStringLiteral("x")));
        QVERIFY(!g.model->removeRows(0, 1));
        QCOMPARE(g.model->rowCount(), 3);
        // The new row itself may be filled in.
        QVERIFY(g.model->insertRows(3, 1));
        QVERIFY(g.at(3, "GADI").flags() & Qt::ItemIsEditable);
        QVERIFY(g.st.ui.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTDDSetTableModel)
#include "tst_TDDSetTableModel.moc"
