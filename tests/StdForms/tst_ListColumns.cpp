// The columns of a list start wide enough for what they show, until the user saves his own.

#include "StdFormsFixture.h"

#include "ColumnLayoutStore.h"
#include "TDDSet.h"
#include "TFStdDev.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

using namespace StdFormsFixture;

// Opens the FKisi list twice on one station: first with no saved layout, then after a layout for
// FKisi's DBG grid has been saved.
class TestListColumns : public QObject
{
    Q_OBJECT

private slots:
    void columnsFitTheirContents()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st, 10));
        TFSDM &sdm = *st.sdm;
        // The long name goes in as an extra row, so the fitted ADI column has to cover text wider
        // than the rows startWithKisi seeded; its dotted and accented capitals make the measured
        // advance depend on the real glyphs.
        const QString longName = QStringLiteral("ŞÜKRÜ İĞDELİOĞLU ÇAĞLAYANGİL");
        QVERIFY(exec(sdm.DB,
                     QStringLiteral("INSERT INTO KISI (KODU,ADI) VALUES ('K9',")
                         + QuotedSql(longName) + u')'));
        // Builds a fresh form on each call, so the second call sees whatever layout is stored by
        // then. It finds the ADI column by header text, case-insensitively, and returns its width
        // together with the long name's pixel advance in the grid's font. When no header matches
        // it returns (-1, 0), which fails the first check and cannot equal 40.
        const auto adiWidth = [&sdm, &longName]() {
            TFStdDev form(sdm);
            form.setObjectName(QStringLiteral("FKisi"));
            form.tDBG->eTableName = QStringLiteral("KISI");
            form.Initialize();
            form.show();
            QHeaderView *header = form.DBG->horizontalHeader();
            for (int c = 0; c < header->count(); ++c)
                if (form.DBG->model()
                        ->headerData(c, Qt::Horizontal)
                        .toString()
                        .contains(QStringLiteral("ADI"), Qt::CaseInsensitive))
                    return std::make_pair(form.DBG->columnWidth(c),
                                          form.DBG->fontMetrics().horizontalAdvance(longName));
            return std::make_pair(-1, 0);
        };
        const auto [width, text] = adiWidth();
        QVERIFY2(width >= text, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(text)));

        // A saved layout of the user wins.
        TFStdDev saved(sdm);
        saved.setObjectName(QStringLiteral("FKisi"));
        saved.tDBG->eTableName = QStringLiteral("KISI");
        saved.Initialize();
        // Every column gets 40, so the final comparison does not depend on which index ADI has.
        for (int c = 0; c < saved.DBG->horizontalHeader()->count(); ++c)
            saved.DBG->setColumnWidth(c, 40);
        // The header state is stored under the same form name and grid name the lambda's form
        // uses, so the next adiWidth() call must come back with 40 instead of the fitted width.
        ColumnLayoutStore(sdm, QStringLiteral("FKisi"))
            .Save(QStringLiteral("DBG"), saved.DBG->horizontalHeader()->saveState());
        QCOMPARE(adiWidth().first, 40);
    }
};

QTEST_MAIN(TestListColumns)
#include "tst_ListColumns.moc"
