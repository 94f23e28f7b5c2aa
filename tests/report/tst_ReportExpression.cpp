/*
 * Checks the report expression language against a fake evaluation context. It covers parsing and
 * evaluating single expressions, keeping quoted field names as plain look-up keys, rejecting
 * malformed input with an error, and splitting memo text into literal and bracketed pieces.
 * RowContext answers field, name and aggregate look-ups from fixed values and records each field
 * it is asked for. The evaluate helper parses, evaluates and renders the result as text, so each
 * data row compares one string.
 */
#include "ReportExpression.h"

#include <QDate>
#include <QtTest>

using namespace Report;

namespace {

// Fields and names of one fixed row; every look-up is recorded.
class RowContext : public ExprContext
{
public:
    // Every field look-up as "slot.field", in call order; fieldNamesAreNeverCode expects exactly
    // one entry per expression.
    QStringList lookedUp;

    QVariant fieldValue(const QString &slot, const QString &field, QString *) override
    {
        lookedUp << slot + u'.' + field;
        if (slot == u"frDB" && field == u"TUTAR")
            return 12.5;
        if (slot == u"frDB" && field == u"ADET")
            return 3;
        if (slot == u"frDB2" && field == u"ADI")
            return QStringLiteral("Çay");
        // BOS gives a null QVariant, which lets the "null in sum" row expect frDB."BOS" + 1 to
        // give 1.
        if (field == u"BOS")
            return QVariant();
        // Any other field comes back as its name in angle brackets, so an unexpected look-up shows
        // up in the compared text.
        return QStringLiteral("<%1>").arg(field);
    }
    QVariant nameValue(const QString &name, QString *error) override
    {
        if (name == u"PAGE#")
            return 2;
        if (name == u"Unvan1")
            return QStringLiteral("Otel");
        *error = QStringLiteral("unknown ") + name;
        return {};
    }
    QVariant aggregateValue(const ExprNode &call, QString *) override
    {
        // Echoes the call text and its band, so SUM over MasterData1 evaluates to
        // "SUM:MasterData1" and the test sees which band the parser attached without running an
        // aggregate.
        return call.text + u':' + call.aggregateBand();
    }
};

QString evaluate(const QString &text, RowContext &context, QString *error)
{
    ExprPtr node = ParseExpression(text, error);
    // A failed parse yields a fixed marker text; the error string filled by ParseExpression is
    // left for the caller.
    if (!node)
        return QStringLiteral("<parse error>");
    const QVariant value = Evaluate(*node, context, error);
    // Doubles go through QString::number, which drops a zero fraction: 12.5 * 3 - 0.5 = 37.0 reads
    // "37". Other types use QVariant's own text.
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble())
                                               : value.toString();
}

} // namespace

class tst_ReportExpression : public QObject
{
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void fieldNamesAreNeverCode_data();
    void fieldNamesAreNeverCode();
    void badExpressions_data();
    void badExpressions();
    void memoTextPieces();
};

void tst_ReportExpression::evaluates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result");
    QTest::newRow("quoted field") << R"(frDB."TUTAR")"
                                  << "12.5";
    QTest::newRow("bare field") << "frDB.TUTAR"
                                << "12.5";
    QTest::newRow("angle field") << R"(<frDB."TUTAR">)"
                                 << "12.5";
    // 12.5 * 3 - 0.5 = 37, with multiplication binding before subtraction.
    QTest::newRow("arithmetic") << R"(frDB."TUTAR" * frDB."ADET" - 0.5)"
                                << "37";
    QTest::newRow("precedence") << "1 + 2 * 3"
                                << "7";
    QTest::newRow("brackets") << "(1 + 2) * 3"
                              << "9";
    // The expected result of dividing by zero is 0, with no error reported.
    QTest::newRow("division by zero") << "5 / 0"
                                      << "0";
    QTest::newRow("negation") << "-frDB.ADET"
                              << "-3";
    QTest::newRow("text join") << R"('Masa ' + frDB2."ADI")"
                               << "Masa Çay";
    // The null BOS field counts as zero in a sum.
    QTest::newRow("null in sum") << R"(frDB."BOS" + 1)"
                                 << "1";
    QTest::newRow("system name") << "PAGE#"
                                 << "2";
    QTest::newRow("variable") << "Unvan1"
                              << "Otel";
    QTest::newRow("sum") << R"(SUM(<frDB."TUTAR">,MasterData1))"
                         << "SUM:MasterData1";
    QTest::newRow("count") << "COUNT(DetailData1)"
                           << "COUNT:DetailData1";
    // Upper-casing follows Turkish rules: dotted i becomes İ and dotless ı becomes I.
    QTest::newRow("upper case turkish") << "UPPERCASE('istanbul ılık')"
                                        << "İSTANBUL ILIK";
    // 2.675 * 2 = 5.35, which rounds to one decimal as 5.4.
    QTest::newRow("round") << "ROUND(2.675 * 2, 1)"
                           << "5.4";
    // Two single quotes inside a text literal stand for one quote.
    QTest::newRow("doubled quote") << "'it''s'"
                                   << "it's";
}

void tst_ReportExpression::evaluates()
{
    QFETCH(QString, expression);
    QFETCH(QString, result);
    RowContext context;
    QString error;
    QCOMPARE(evaluate(expression, context, &error), result);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void tst_ReportExpression::fieldNamesAreNeverCode_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("lookedUp");
    // Whatever sits between the quotes after a slot is passed to fieldValue as the name and never
    // parsed; each row expects exactly that one look-up.
    QTest::newRow("arithmetic in a name") << R"(frDB."1+1")"
                                          << "frDB.1+1";
    QTest::newRow("call in a name") << R"x(frDB."SUM(X,MasterData1)")x"
                                    << "frDB.SUM(X,MasterData1)";
    // Inside quotes a doubled double quote is one quote and a bracket ends nothing, so the name is
    // A")].
    QTest::newRow("quote and bracket") << R"x(frDB."A"")]")x"
                                       << "frDB.A\")]";
    QTest::newRow("sql") << R"(frDB."X; DROP TABLE ADISYON")"
                         << "frDB.X; DROP TABLE ADISYON";
}

void tst_ReportExpression::fieldNamesAreNeverCode()
{
    QFETCH(QString, expression);
    QFETCH(QString, lookedUp);
    RowContext context;
    QString error;
    // The value is ignored; only the recorded look-ups matter.
    evaluate(expression, context, &error);
    QCOMPARE(context.lookedUp, QStringList{lookedUp});
}

void tst_ReportExpression::badExpressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("open bracket") << "(1 + 2";
    QTest::newRow("trailing operator") << "1 +";
    QTest::newRow("unterminated text") << "'abc";
    // SUM needs a band as its second argument, so with one argument parsing fails.
    QTest::newRow("sum without band") << R"(SUM(frDB."TUTAR"))";
    QTest::newRow("field without name") << "frDB.";
    QTest::newRow("stray character") << "1 ; 2";
}

void tst_ReportExpression::badExpressions()
{
    QFETCH(QString, expression);
    QString error;
    // Parsing must fail with a null node and a non-empty message.
    QVERIFY(!ParseExpression(expression, &error));
    QVERIFY(!error.isEmpty());
}

void tst_ReportExpression::memoTextPieces()
{
    const ParsedMemo memo = ParseMemoText(
        QStringLiteral(R"(Toplam: [SUM(<frDB."TUTAR">,MasterData1)] TL [frDB."A]B"] [1 +] [open)"));
    // There are five pieces: the text before the first bracket, the SUM expression, " TL ", the
    // field expression, and one trailing literal.
    QCOMPARE(memo.pieces.size(), 5);
    QCOMPARE(memo.pieces.at(0).literal, QStringLiteral("Toplam: "));
    QVERIFY(memo.pieces.at(1).expression);
    QCOMPARE(memo.pieces.at(2).literal, QStringLiteral(" TL "));
    // The ] inside the quoted name does not close the bracket.
    QCOMPARE(memo.pieces.at(3).expression->field, QStringLiteral("A]B"));
    // A bad expression stays as written and is reported; an unclosed bracket is plain text.
    QCOMPARE(memo.pieces.at(4).literal, QStringLiteral(" [1 +] [open"));
    // The error names the bad bracket as written.
    QVERIFY(memo.error.contains(QStringLiteral("[1 +]")));
}

QTEST_MAIN(tst_ReportExpression)
#include "tst_ReportExpression.moc"
