// "Genel Tablolar": the tabs of the tables most often mended by hand open with their rows.

#include "TestStation.h"

#include "TDDSet.h"
#include "TFTableEdit.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

namespace {

// A started station whose check tables are complete, with the sample rows they come with.
bool startWithCheckTables(TestStation &st)
{
    return st.startPrepared(QStringLiteral("check tables"), [](TestStation &s) {
        if (!s.startQuiet())
            return false;
        s.sdm->schema.RunCheckTableRepairIfNeeded();
        return s.sdm->DB.hasTable(QStringLiteral("KRM_CARI"));
    });
}

QStringList tabTexts(QTabBar *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

} // namespace

class TestTFTableEdit : public QObject
{
    Q_OBJECT

private slots:
    void tabsOpenTheirTables_data() { TestStation::addBackendRows(); }
    void tabsOpenTheirTables()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithCheckTables(st));
        TFSDM &sdm = *st.sdm;
        st.ui.clear();
        TFTableEdit editor(sdm);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(tabTexts(editor.TabTablolar), TFTableEdit::quickTables);
        // The first tab is open with its rows at once.
        QCOMPARE(editor.TabTablolar->currentIndex(), 0);
        QCOMPARE(editor.tTable->eTableName, QStringLiteral("MASALAR"));
        QCOMPARE(editor.CBTablo->currentText(), QStringLiteral("MASALAR"));
        QCOMPARE(editor.DBG->model()->rowCount(), 1);

        // Rows of the sample data (STOKGRUP and STOK also hold the service group and product).
        const QList<QPair<QString, int>> expected = {{QStringLiteral("GARSON"), 3},
                                                     {QStringLiteral("DEPART"), 1},
                                                     {QStringLiteral("STOKGRUP"), 3},
                                                     {QStringLiteral("STOK"), 3},
                                                     {QStringLiteral("KRM_CARI"), 0},
                                                     {QStringLiteral("MASALAR"), 1}};
        for (const auto &[table, rows] : expected) {
            const int tab = int(TFTableEdit::quickTables.indexOf(table));
            QTest::mouseClick(
                editor.TabTablolar, Qt::LeftButton, {}, editor.TabTablolar->tabRect(tab).center());
            QCOMPARE(editor.tTable->eTableName, table);
            QCOMPARE(editor.TabTablolar->currentIndex(), tab);
            QCOMPARE(editor.CBTablo->currentText(), table);
            QCOMPARE(editor.DBG->model()->rowCount(), rows);
            if (table == QLatin1String("STOK")) {
                // Columns start wide enough for what they show.
                int adi = -1;
                for (int c = 0; c < editor.DBG->model()->columnCount(); ++c)
                    if (editor.DBG->model()->headerData(c, Qt::Horizontal).toString() == u"ADI")
                        adi = c;
                QVERIFY(adi >= 0);
                QVERIFY(editor.DBG->columnWidth(adi) > editor.DBG->fontMetrics().horizontalAdvance(
                            QStringLiteral("Hizmet Bedeli")));
            }
        }
        QVERIFY2(st.ui.messageTexts().isEmpty(), qPrintable(st.ui.messageTexts().join(u'\n')));
    }

    // A database without one of the tables shows no tab for it.
    void noTabForAMissingTable()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithCheckTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.DB.exec(QStringLiteral("DROP TABLE MASALAR")));
        st.ui.clear();
        TFTableEdit editor(sdm);
        editor.show();
        QStringList rest = TFTableEdit::quickTables;
        rest.removeOne(QStringLiteral("MASALAR"));
        QCOMPARE(tabTexts(editor.TabTablolar), rest);
        QCOMPARE(editor.tTable->eTableName, QStringLiteral("GARSON"));
        QCOMPARE(editor.DBG->model()->rowCount(), 3);
        QVERIFY(st.ui.messageTexts().isEmpty());
    }
};

QTEST_MAIN(TestTFTableEdit)
#include "tst_TFTableEdit.moc"
