// The grid filter and sort as SQL text, the first-open FORMLAR row and the form names.

#include "FormDefinition.h"
#include "FormRegistry.h"
#include "GridFilter.h"
#include "SqliteDialect.h"

#include <QtTest>

using Op = GridFilter::Operator;
// Registering both enums as metatypes lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(ColumnKind)
Q_DECLARE_METATYPE(GridFilter::Operator)

class TestGridFilter : public QObject
{
    Q_OBJECT

private slots:
    void criterion_data()
    {
        // Each row builds one criterion on the column ADI; an empty expected string means the
        // criterion is refused, and ToSql must then report an error.
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<Op>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("value2");
        QTest::addColumn<QString>("expected");
        const QVariant none;
        // Text equality becomes a LIKE with the value as a prefix: abc gives LIKE 'abc%'.
        QTest::newRow("text begins with") << ColumnKind::Text << Op::Equal << QVariant("abc")
                                          << none << QStringLiteral(" (ADI LIKE 'abc%')");
        // Quotes are doubled inside the literal, so the semicolon and dashes stay part of the
        // text.
        QTest::newRow("quotes doubled") << ColumnKind::Text << Op::Equal << QVariant("a'b; --")
                                        << none << QStringLiteral(" (ADI LIKE 'a''b; --%')");
        // A value that already holds % is used as typed, with no % added.
        QTest::newRow("wildcard kept") << ColumnKind::Text << Op::Equal << QVariant("%ab%") << none
                                       << QStringLiteral(" (ADI LIKE '%ab%')");
        QTest::newRow("not equal stays negative")
            << ColumnKind::Text << Op::NotEqual << QVariant("abc") << none
            << QStringLiteral(" (NOT ADI LIKE 'abc%')");
        // Only Equal and NotEqual turn into LIKE here; Greater compares the text as it stands.
        QTest::newRow("text greater keeps value")
            << ColumnKind::Text << Op::Greater << QVariant("M") << none
            << QStringLiteral(" (ADI > 'M')");
        // With no value, Equal tests IS NULL and NotEqual IS NOT NULL, for text and integer
        // columns alike.
        QTest::newRow("null test")
            << ColumnKind::Text << Op::Equal << none << none << QStringLiteral(" (ADI IS NULL)");
        QTest::newRow("not null test") << ColumnKind::Integer << Op::NotEqual << none << none
                                       << QStringLiteral(" (ADI IS NOT NULL)");
        // A comma is read as the decimal separator and the number is written with a point: 12,5
        // gives 12.5.
        QTest::newRow("number") << ColumnKind::Currency << Op::GreaterOrEqual << QVariant("12,5")
                                << none << QStringLiteral(" (ADI >= 12.5)");
        QTest::newRow("number range") << ColumnKind::Integer << Op::Between << QVariant(1)
                                      << QVariant(9) << QStringLiteral(" (ADI BETWEEN 1 AND 9)");
        // A value that does not read as a number drops the whole criterion.
        QTest::newRow("number refuses text")
            << ColumnKind::Integer << Op::Equal << QVariant("1 OR 1=1") << none << QString();
        // Flag values are matched without regard to case: True gives 1, false gives 0.
        QTest::newRow("flag true") << ColumnKind::Flag << Op::Equal << QVariant("True") << none
                                   << QStringLiteral(" (ADI = 1)");
        QTest::newRow("flag false") << ColumnKind::Flag << Op::Equal << QVariant("false") << none
                                    << QStringLiteral(" (ADI = 0)");
        // Dates typed as day.month.year are written as ISO strings: 31.12.2026 gives '2026-12-31';
        // QDate values take the same form.
        QTest::newRow("date") << ColumnKind::Date << Op::Less << QVariant("31.12.2026") << none
                              << QStringLiteral(" (ADI < '2026-12-31')");
        QTest::newRow("date range")
            << ColumnKind::Date << Op::Between << QVariant(QDate(2026, 1, 1))
            << QVariant(QDate(2026, 1, 31))
            << QStringLiteral(" (ADI BETWEEN '2026-01-01' AND '2026-01-31')");
        QTest::newRow("date refuses junk")
            << ColumnKind::Date << Op::Equal << QVariant("yesterday") << none << QString();
        // Read as numbers by a plain conversion, but no SQL literal.
        QTest::newRow("number refuses inf")
            << ColumnKind::Currency << Op::Equal << QVariant("inf") << none << QString();
        QTest::newRow("number refuses -inf")
            << ColumnKind::Float << Op::Greater << QVariant("-inf") << none << QString();
        QTest::newRow("number refuses nan")
            << ColumnKind::Integer << Op::Equal << QVariant("nan") << none << QString();
        QTest::newRow("range refuses an infinite bound")
            << ColumnKind::Currency << Op::Between << QVariant("1") << QVariant("infinity")
            << QString();
    }

    void fieldNames_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("accepted");
        // Keywords are refused in any case and only as whole names: in, OR and Select are refused
        // while INDIRIM, which begins with IN, is kept.
        QTest::newRow("column") << QStringLiteral("kodu") << true;
        QTest::newRow("keyword in") << QStringLiteral("in") << false;
        QTest::newRow("keyword OR") << QStringLiteral("OR") << false;
        QTest::newRow("keyword select") << QStringLiteral("Select") << false;
        QTest::newRow("keyword inside a name") << QStringLiteral("INDIRIM") << true;
        QTest::newRow("not a name") << QStringLiteral("KODU=KODU") << false;
    }
    void fieldNames()
    {
        QFETCH(QString, field);
        QFETCH(bool, accepted);
        GridFilter f;
        f.criteria << GridFilter::Criterion{field, ColumnKind::Integer, Op::Equal, 1, {}};
        QStringList errors;
        // No dialect and an error list: a refused field gives empty SQL and a non-empty list, and
        // the same name must also drop out of GridSortOrder even when listed among the known
        // fields.
        const QString sql = f.ToSql(nullptr, &errors);
        QCOMPARE(!sql.isEmpty(), accepted);
        QCOMPARE(errors.isEmpty(), accepted);
        QCOMPARE(GridSortOrder({{field, false}}, {field}).isEmpty(), !accepted);
    }

    // The list ANDs its date, group and branch conditions after the filter: criteria joined
    // with OR must be one bracketed term, or the date limit would bind to the last one only.
    void orJoinedCriteriaAreOneTerm_data()
    {
        QTest::addColumn<int>("criteria");
        QTest::addColumn<bool>("orJoin");
        QTest::addColumn<bool>("negated");
        QTest::addColumn<QString>("expected");
        // Each criterion text starts with a space, so joining with " OR " leaves two spaces before
        // the next bracket; two or more OR-joined criteria are wrapped in brackets and negated
        // puts NOT in front. A single criterion stays bare, and AND joins need no brackets.
        QTest::newRow("one criterion") << 1 << true << false << QStringLiteral(" (A = 1)");
        QTest::newRow("two with OR")
            << 2 << true << false << QStringLiteral("( (A = 1) OR  (B = 2))");
        QTest::newRow("three with OR")
            << 3 << true << false << QStringLiteral("( (A = 1) OR  (B = 2) OR  (C = 3))");
        QTest::newRow("two with AND")
            << 2 << false << false << QStringLiteral(" (A = 1) AND  (B = 2)");
        QTest::newRow("negated OR")
            << 2 << true << true << QStringLiteral("NOT ( (A = 1) OR  (B = 2))");
    }
    void orJoinedCriteriaAreOneTerm()
    {
        QFETCH(int, criteria);
        QFETCH(bool, orJoin);
        QFETCH(bool, negated);
        QFETCH(QString, expected);
        GridFilter f;
        f.orJoin = orJoin;
        f.negated = negated;
        // Criterion i is named A, B, C in turn with value i + 1, giving A = 1, B = 2, C = 3.
        const char *names[] = {"A", "B", "C"};
        for (int i = 0; i < criteria; ++i)
            f.criteria << GridFilter::Criterion{
                QString::fromLatin1(names[i]), ColumnKind::Integer, Op::Equal, i + 1, {}};
        QCOMPARE(f.ToSql(), expected);
    }

    void refusedCriteriaAreDropped()
    {
        GridFilter f;
        f.orJoin = true;
        f.criteria << GridFilter::Criterion{QStringLiteral("CONFIGID"),
                                            ColumnKind::Integer,
                                            Op::Equal,
                                            QStringLiteral("abc"),
                                            {}}
                   << GridFilter::Criterion{QStringLiteral("KODU"),
                                            ColumnKind::Text,
                                            Op::Equal,
                                            QStringLiteral("x"),
                                            {}};
        QStringList errors;
        // Accepted returns a copy with refused criteria removed and their field names in errors,
        // keeping orJoin; its SQL equals the original's because ToSql already leaves refused
        // criteria out.
        const GridFilter kept = f.Accepted(nullptr, &errors);
        QCOMPARE(errors, QStringList{QStringLiteral("CONFIGID")});
        QCOMPARE(kept.criteria.size(), 1);
        QCOMPARE(kept.criteria.first().field, QStringLiteral("KODU"));
        QVERIFY(kept.orJoin);
        QCOMPARE(kept.ToSql(), f.ToSql());
        // What is left is refused no more.
        errors.clear();
        // Filtering the kept copy again removes nothing and reports no error.
        QCOMPARE(kept.Accepted(nullptr, &errors).criteria.size(), 1);
        QVERIFY(errors.isEmpty());
    }
    void criterion()
    {
        QFETCH(ColumnKind, kind);
        QFETCH(Op, op);
        QFETCH(QVariant, value);
        QFETCH(QVariant, value2);
        QFETCH(QString, expected);
        GridFilter f;
        f.criteria << GridFilter::Criterion{QStringLiteral("ADI"), kind, op, value, value2};
        QStringList errors;
        QCOMPARE(f.ToSql(nullptr, &errors), expected);
        // Errors are expected exactly when the SQL is empty.
        QCOMPARE(errors.isEmpty(), !expected.isEmpty());
    }

    void joinedAndNegated()
    {
        GridFilter f;
        f.criteria << GridFilter::Criterion{QStringLiteral("ADI"),
                                            ColumnKind::Text,
                                            Op::Equal,
                                            QStringLiteral("True"),
                                            {}}
                   << GridFilter::Criterion{QStringLiteral("AKTIF"),
                                            ColumnKind::Flag,
                                            Op::Equal,
                                            QStringLiteral("True"),
                                            {}};
        // A text "True" stays a text; only the flag criterion becomes a number.
        QCOMPARE(f.ToSql(), QStringLiteral(" (ADI LIKE 'True%') AND  (AKTIF = 1)"));
        f.orJoin = true;
        f.negated = true;
        QCOMPARE(f.ToSql(), QStringLiteral("NOT ( (ADI LIKE 'True%') OR  (AKTIF = 1))"));
        // A field name that is not a plain name never reaches the SQL.
        GridFilter bad;
        bad.criteria << GridFilter::Criterion{
            QStringLiteral("ADI;DROP"), ColumnKind::Text, Op::Equal, QStringLiteral("x"), {}};
        // ADI;DROP is not a plain name, so the only criterion is dropped and no SQL is left.
        QVERIFY(bad.ToSql().isEmpty());
    }

    void dialectLike()
    {
        SqliteDialect d;
        GridFilter f;
        f.criteria << GridFilter::Criterion{
            QStringLiteral("ADI"), ColumnKind::Text, Op::Equal, QStringLiteral("ab"), {}};
        // With a dialect, a text Equal uses the dialect's case-insensitive LIKE on the quoted
        // prefix pattern, still wrapped in " (" and ")".
        QCOMPARE(f.ToSql(&d),
                 QStringLiteral(" (")
                     + d.likeIgnoreCase(QStringLiteral("ADI"), QStringLiteral("'ab%'")) + u')');
    }

    void sortOrder()
    {
        const QStringList fields{QStringLiteral("KODU"), QStringLiteral("ADI")};
        // true sorts descending; names are joined with commas and no spaces, in the given order.
        QCOMPARE(
            GridSortOrder({{QStringLiteral("ADI"), true}, {QStringLiteral("KODU"), false}}, fields),
            QStringLiteral("ADI DESC,KODU"));
        // A calculated or unknown column changes nothing on the server.
        QCOMPARE(GridSortOrder({{QStringLiteral("TOPLAM"), false}}, fields), QString());
    }

    void firstOpenRow()
    {
        // The definition carries a caption with a quote, a filter with quotes and an order ending
        // in ID.
        FormDefinition d;
        d.formName = QStringLiteral("FGarson");
        d.caption = QStringLiteral("Garson'lar");
        d.windowState = 2;
        d.maxRecords = 1000;
        d.tableName = QStringLiteral("GARSON");
        d.filter = QStringLiteral("GADI='x'");
        d.order = QStringLiteral("GADI DESC,GKODU,ID");
        d.width = 800;
        d.height = 600;
        // InsertSql doubles every quote, repeats the caption in CAPTION, LBASLIK, KBASLIK and
        // DBASLIK, sets TASARIMAKTIF to 1 and LGIRIS and DGIRIS to 0, and drops the trailing ID
        // from the order: GADI DESC,GKODU,ID becomes GADI DESC,GKODU.
        QCOMPARE(FormDefinition::InsertSql(d),
                 QStringLiteral("INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, "
                                "MAXKAYIT, LBASLIK, KBASLIK, DBASLIK, LGIRIS, DGIRIS, ETABLENAME, "
                                "EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT,TARIHALANI )VALUES "
                                "('FGarson',1,'Garson''lar',2,1000,'Garson''lar','Garson''lar',"
                                "'Garson''lar',0,0,'GARSON','GADI=''x''','','GADI DESC,GKODU',"
                                "800,600,'')"));
        // FStok Kartları gives FStok, the text before the space, and FormNameOf drops the leading
        // T of the class name TFConfig.
        QCOMPARE(FormDefinition::DefinedName(QStringLiteral("FStok Kartları")),
                 QStringLiteral("FStok"));
        QCOMPARE(FormRegistry::FormNameOf(QStringLiteral("TFConfig")), QStringLiteral("FConfig"));
    }
};

QTEST_MAIN(TestGridFilter)
#include "tst_GridFilter.moc"
