// The grid filter and sort as SQL text, the first-open FORMLAR row and the form names.

#include "FormDefinition.h"
#include "FormRegistry.h"
#include "GridFilter.h"
#include "SqliteDialect.h"

#include <QtTest>

using Op = GridFilter::Operator;
Q_DECLARE_METATYPE(ColumnKind)
Q_DECLARE_METATYPE(GridFilter::Operator)

class TestGridFilter : public QObject
{
    Q_OBJECT

private slots:
    void criterion_data()
    {
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<Op>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("value2");
        QTest::addColumn<QString>("expected");
        const QVariant none;
        QTest::newRow("text begins with") << ColumnKind::Text << Op::Equal << QVariant("abc")
                                          << none << QStringLiteral(" (ADI LIKE 'abc%')");
        QTest::newRow("quotes doubled") << ColumnKind::Text << Op::Equal << QVariant("a'b; --")
                                        << none << QStringLiteral(" (ADI LIKE 'a''b; --%')");
        QTest::newRow("wildcard kept") << ColumnKind::Text << Op::Equal << QVariant("%ab%") << none
                                       << QStringLiteral(" (ADI LIKE '%ab%')");
        QTest::newRow("not equal stays negative")
            << ColumnKind::Text << Op::NotEqual << QVariant("abc") << none
            << QStringLiteral(" (NOT ADI LIKE 'abc%')");
        QTest::newRow("text greater keeps value")
            << ColumnKind::Text << Op::Greater << QVariant("M") << none
            << QStringLiteral(" (ADI > 'M')");
        QTest::newRow("null test")
            << ColumnKind::Text << Op::Equal << none << none << QStringLiteral(" (ADI IS NULL)");
        QTest::newRow("not null test") << ColumnKind::Integer << Op::NotEqual << none << none
                                       << QStringLiteral(" (ADI IS NOT NULL)");
        QTest::newRow("number") << ColumnKind::Currency << Op::GreaterOrEqual << QVariant("12,5")
                                << none << QStringLiteral(" (ADI >= 12.5)");
        QTest::newRow("number range") << ColumnKind::Integer << Op::Between << QVariant(1)
                                      << QVariant(9) << QStringLiteral(" (ADI BETWEEN 1 AND 9)");
        QTest::newRow("number refuses text")
            << ColumnKind::Integer << Op::Equal << QVariant("1 OR 1=1") << none << QString();
        QTest::newRow("flag true") << ColumnKind::Flag << Op::Equal << QVariant("True") << none
                                   << QStringLiteral(" (ADI = 1)");
        QTest::newRow("flag false") << ColumnKind::Flag << Op::Equal << QVariant("false") << none
                                    << QStringLiteral(" (ADI = 0)");
        QTest::newRow("date") << ColumnKind::Date << Op::Less << QVariant("31.12.2026") << none
                              << QStringLiteral(" (ADI < '2026-12-31')");
        QTest::newRow("date range")
            << ColumnKind::Date << Op::Between << QVariant(QDate(2026, 1, 1))
            << QVariant(QDate(2026, 1, 31))
            << QStringLiteral(" (ADI BETWEEN '2026-01-01' AND '2026-01-31')");
        QTest::newRow("date refuses junk")
            << ColumnKind::Date << Op::Equal << QVariant("yesterday") << none << QString();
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
        QVERIFY(bad.ToSql().isEmpty());
    }

    void dialectLike()
    {
        SqliteDialect d;
        GridFilter f;
        f.criteria << GridFilter::Criterion{
            QStringLiteral("ADI"), ColumnKind::Text, Op::Equal, QStringLiteral("ab"), {}};
        QCOMPARE(f.ToSql(&d),
                 QStringLiteral(" (")
                     + d.likeIgnoreCase(QStringLiteral("ADI"), QStringLiteral("'ab%'")) + u')');
    }

    void sortOrder()
    {
        const QStringList fields{QStringLiteral("KODU"), QStringLiteral("ADI")};
        QCOMPARE(
            GridSortOrder({{QStringLiteral("ADI"), true}, {QStringLiteral("KODU"), false}}, fields),
            QStringLiteral("ADI DESC,KODU"));
        // A calculated or unknown column changes nothing on the server.
        QCOMPARE(GridSortOrder({{QStringLiteral("TOPLAM"), false}}, fields), QString());
    }

    void firstOpenRow()
    {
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
        QCOMPARE(FormDefinition::InsertSql(d),
                 QStringLiteral("INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, "
                                "MAXKAYIT, LBASLIK, KBASLIK, DBASLIK, LGIRIS, DGIRIS, ETABLENAME, "
                                "EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT,TARIHALANI )VALUES "
                                "('FGarson',1,'Garson''lar',2,1000,'Garson''lar','Garson''lar',"
                                "'Garson''lar',0,0,'GARSON','GADI=''x''','','GADI DESC,GKODU',"
                                "800,600,'')"));
        QCOMPARE(FormDefinition::DefinedName(QStringLiteral("FStok Kartları")),
                 QStringLiteral("FStok"));
        QCOMPARE(FormRegistry::FormNameOf(QStringLiteral("TFConfig")), QStringLiteral("FConfig"));
    }
};

QTEST_MAIN(TestGridFilter)
#include "tst_GridFilter.moc"
