// The groups of column kinds that every caller asks about (numbers, texts, dates), over every
// kind, so that a kind added later is placed in its groups on purpose.

#include "SchemaModel.h"

#include <QtTest>

// Registers ColumnKind with Qt's meta-type system so it can be a column of the test table and be
// read back with QFETCH.
Q_DECLARE_METATYPE(ColumnKind)

class TestSchemaModel : public QObject
{
    Q_OBJECT

private slots:
    // One row per kind, giving the expected answer of every group predicate. Date-time sets both
    // datePart and timePart, so it belongs to both groups at once.
    void kindGroups_data()
    {
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("fractional");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("datePart");
        QTest::addColumn<bool>("timePart");
        // The lambda keeps each row on one line, with flags in the column order declared above. A
        // swapped argument would quietly test the wrong predicate.
        auto row = [](const char *name,
                      ColumnKind kind,
                      bool whole,
                      bool fractional,
                      bool text,
                      bool datePart,
                      bool timePart) {
            QTest::newRow(name) << kind << whole << fractional << text << datePart << timePart;
        };
        row("small integer", ColumnKind::SmallInt, true, false, false, false, false);
        row("integer", ColumnKind::Integer, true, false, false, false, false);
        row("large integer", ColumnKind::BigInt, true, false, false, false, false);
        row("auto-increment", ColumnKind::AutoInc, true, false, false, false, false);
        row("float", ColumnKind::Float, false, true, false, false, false);
        row("currency", ColumnKind::Currency, false, true, false, false, false);
        row("text", ColumnKind::Text, false, false, true, false, false);
        row("memo", ColumnKind::Memo, false, false, true, false, false);
        row("date", ColumnKind::Date, false, false, false, true, false);
        row("date-time", ColumnKind::DateTime, false, false, false, true, true);
        row("time", ColumnKind::Time, false, false, false, false, true);
        // A flag is 0 or 1, neither a number to total nor a text.
        row("flag", ColumnKind::Flag, false, false, false, false, false);
        // Blob, like flag, belongs to no group, so every predicate below must answer false for it.
        row("blob", ColumnKind::Blob, false, false, false, false, false);
    }
    void kindGroups()
    {
        QFETCH(ColumnKind, kind);
        QFETCH(bool, whole);
        QFETCH(bool, fractional);
        QFETCH(bool, text);
        QFETCH(bool, datePart);
        QFETCH(bool, timePart);
        QCOMPARE(isWholeNumberKind(kind), whole);
        QCOMPARE(isFractionalKind(kind), fractional);
        // The combined predicates are checked against the OR of their parts. Date-time must
        // therefore be a date-or-time kind, and no kind may be a number without being whole or
        // fractional.
        QCOMPARE(isNumberKind(kind), whole || fractional);
        QCOMPARE(isTextKind(kind), text);
        QCOMPARE(hasDatePart(kind), datePart);
        QCOMPARE(hasTimePart(kind), timePart);
        QCOMPARE(isDateOrTimeKind(kind), datePart || timePart);
    }
};

QTEST_GUILESS_MAIN(TestSchemaModel)
#include "tst_SchemaModel.moc"
