/*
 * Parses report expressions into ExprNode trees and evaluates them against an ExprContext. The
 * Parser descends by precedence: additive calls multiplicative, which calls unary, which calls
 * primary, which calls additive again for brackets and call arguments; every level stops at its
 * first error, and only the first message is kept. Evaluate walks the tree, leaving field, name
 * and aggregate values to the context. ParseMemoText cuts memo text into literal pieces and the
 * bracketed expressions inside it, and CollectAggregates finds the aggregate calls a tree uses.
 */
#include "ReportExpression.h"

#include "CoreUtilities.h"
#include "TurkishText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace Report {

namespace {

const QStringList &aggregateNames()
{
    // Call names are uppercased when parsed, so "sum(...)" matches too.
    static const QStringList names{QStringLiteral("SUM"),
                                   QStringLiteral("COUNT"),
                                   QStringLiteral("AVG"),
                                   QStringLiteral("MIN"),
                                   QStringLiteral("MAX")};
    return names;
}

bool isNameChar(QChar c)
{
    // Names may also hold '_' and '#', besides letters and digits.
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {}

    ExprPtr parse(QString *error)
    {
        ExprPtr node = additive();
        skipBlanks();
        // Text left after a whole expression is an error: "1 2" fails at "2".
        if (node && m_pos < m_text.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_text.mid(m_pos)));
        // A recorded error wins even when a node came back, so an unterminated text deep inside
        // also fails the whole parse.
        if (!m_error.isEmpty()) {
            *error = m_error;
            return nullptr;
        }
        return node;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool accept(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    ExprPtr fail(const QString &message)
    {
        // Only the first failure is kept, so the message points at where parsing first went wrong.
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }

    ExprPtr additive()
    {
        // The loop makes operators of the same level group from the left: "8-3-2" gives (8-3)-2 =
        // 3.
        ExprPtr left = multiplicative();
        while (left) {
            skipBlanks();
            if (m_pos >= m_text.size())
                break;
            const QChar c = m_text.at(m_pos);
            if (c != u'+' && c != u'-')
                break;
            ++m_pos;
            ExprPtr right = multiplicative();
            if (!right)
                return nullptr;
            left = binary(c, left, right);
        }
        return left;
    }

    // Multiplication and division bind tighter: "1+2*3" parses as 1+(2*3).
    ExprPtr multiplicative()
    {
        ExprPtr left = unary();
        while (left) {
            skipBlanks();
            if (m_pos >= m_text.size())
                break;
            const QChar c = m_text.at(m_pos);
            if (c != u'*' && c != u'/')
                break;
            ++m_pos;
            ExprPtr right = unary();
            if (!right)
                return nullptr;
            left = binary(c, left, right);
        }
        return left;
    }

    static ExprPtr binary(QChar op, ExprPtr left, ExprPtr right)
    {
        auto node = std::make_shared<ExprNode>();
        node->kind = ExprNode::Kind::Binary;
        node->op = op;
        node->args = {left, right};
        return node;
    }

    ExprPtr unary()
    {
        // A minus applies to the unary expression after it and can repeat: "--2" is 2, and "-2*3"
        // is (-2)*3.
        if (accept(u'-')) {
            ExprPtr inner = unary();
            if (!inner)
                return nullptr;
            auto node = std::make_shared<ExprNode>();
            node->kind = ExprNode::Kind::Negate;
            node->args = {inner};
            return node;
        }
        return primary();
    }

    QString quoted(QChar quote)
    {
        QString value;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == quote) {
                // A doubled quote stands for one quote inside the text: 'it''s' reads as it's.
                if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                    value += quote;
                    ++m_pos;
                    continue;
                }
                return value;
            }
            value += c;
        }
        // The partial text is returned and callers check m_error to drop it.
        fail(QStringLiteral("unterminated text"));
        return value;
    }

    QString name()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    ExprPtr primary()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return fail(QStringLiteral("expression ends too early"));
        const QChar c = m_text.at(m_pos);
        if (c == u'(') {
            ++m_pos;
            ExprPtr inner = additive();
            if (inner && !accept(u')'))
                return fail(QStringLiteral("\")\" missing"));
            return inner;
        }
        // The angle brackets only wrap one primary and leave no node of their own.
        if (c == u'<') { // <frDB."FIELD">
            ++m_pos;
            ExprPtr inner = primary();
            if (inner && !accept(u'>'))
                return fail(QStringLiteral("\">\" missing"));
            return inner;
        }
        if (c == u'\'' || c == u'"') {
            auto node = std::make_shared<ExprNode>();
            node->kind = ExprNode::Kind::Text;
            node->text = quoted(c);
            return m_error.isEmpty() ? node : nullptr;
        }
        // Runs of digits and dots, so ".5" is read, while "1.2.3" fails as a bad number.
        if (c.isDigit() || c == u'.') {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size()
                   && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.'))
                ++m_pos;
            bool ok = false;
            auto node = std::make_shared<ExprNode>();
            node->number = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("bad number"));
            return node;
        }
        const QString word = name();
        // A character that cannot start anything, such as ')', ends the parse here.
        if (word.isEmpty())
            return fail(QStringLiteral("unexpected \"%1\"").arg(c));
        skipBlanks();
        // A word followed by a dot is a field of that word, with the field name bare or in double
        // quotes.
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'.') {
            ++m_pos;
            skipBlanks();
            auto node = std::make_shared<ExprNode>();
            node->kind = ExprNode::Kind::Field;
            node->text = word;
            if (m_pos < m_text.size() && m_text.at(m_pos) == u'"')
                node->field = quoted(u'"');
            else
                node->field = name();
            if (node->field.isEmpty())
                return fail(QStringLiteral("field name missing after \"%1.\"").arg(word));
            return m_error.isEmpty() ? node : nullptr;
        }
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'(') {
            ++m_pos;
            auto node = std::make_shared<ExprNode>();
            node->kind = ExprNode::Kind::Call;
            node->text = word.toUpper();
            // Empty parentheses give a call without arguments, as in DATE().
            if (!accept(u')')) {
                do {
                    ExprPtr arg = additive();
                    if (!arg)
                        return nullptr;
                    node->args << arg;
                } while (accept(u','));
                if (!accept(u')'))
                    return fail(QStringLiteral("\")\" missing"));
            }
            // An aggregate's last argument must be a bare name, taken as its data band: SUM(X."F",
            // Band) parses, SUM(X."F") does not.
            if (node->isAggregate() && node->aggregateBand().isEmpty())
                return fail(QStringLiteral("%1 needs the name of a data band").arg(node->text));
            return node;
        }
        // Any other word stays a Name, looked up by the context at evaluation.
        auto node = std::make_shared<ExprNode>();
        node->kind = ExprNode::Kind::Name;
        node->text = word;
        return node;
    }

    // Only a reference is held, so the parser must not outlive the text; ParseExpression keeps
    // both in one scope.
    const QString &m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

// Bool counts as a number; text never does, even text made of digits.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString plainText(const QVariant &v)
{
    // Doubles become up to 15 significant digits without trailing zeros: 2.5 gives "2.5".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

bool ExprNode::isAggregate() const
{
    return kind == Kind::Call && aggregateNames().contains(text);
}

QString ExprNode::aggregateBand() const
{
    if (args.isEmpty())
        return {};
    const ExprPtr &last = args.last();
    // The band is the last argument, and only when it is a bare name.
    return last->kind == Kind::Name ? last->text : QString();
}

ExprPtr ParseExpression(const QString &text, QString *error)
{
    Parser parser(text);
    return parser.parse(error);
}

double ToNumber(const QVariant &value)
{
    // A null or text that does not convert counts as 0.
    if (value.isNull())
        return 0;
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? n : 0;
}

QVariant Evaluate(const ExprNode &node, ExprContext &context, QString *error)
{
    switch (node.kind) {
    case ExprNode::Kind::Number:
        return node.number;
    case ExprNode::Kind::Text:
        return node.text;
    case ExprNode::Kind::Field:
        return context.fieldValue(node.text, node.field, error);
    case ExprNode::Kind::Name:
        return context.nameValue(node.text, error);
    case ExprNode::Kind::Negate:
        return -ToNumber(Evaluate(*node.args.at(0), context, error));
    case ExprNode::Kind::Binary: {
        const QVariant a = Evaluate(*node.args.at(0), context, error);
        const QVariant b = Evaluate(*node.args.at(1), context, error);
        // A '+' joins texts when either side is not a number: "A" + 1 gives "A1", and a null plus
        // 5 gives the text "5". Only two nulls are added as numbers, giving 0.
        if (node.op == u'+' && (!isNumeric(a) || !isNumeric(b)) && !(a.isNull() && b.isNull()))
            return plainText(a) + plainText(b);
        const double x = ToNumber(a);
        const double y = ToNumber(b);
        switch (node.op.unicode()) {
        case u'+':
            return x + y;
        case u'-':
            return x - y;
        case u'*':
            return x * y;
        default:
            // Division by zero gives 0 instead of infinity.
            return y == 0 ? 0.0 : x / y;
        }
    }
    case ExprNode::Kind::Call:
        if (node.isAggregate())
            return context.aggregateValue(node, error);
        // DATE and TIME without arguments are answered like the bare names.
        if ((node.text == u"DATE" || node.text == u"TIME") && node.args.isEmpty())
            return context.nameValue(node.text, error);
        if (node.text == u"UPPERCASE" && node.args.size() == 1)
            return TurkishText::toUpper(plainText(Evaluate(*node.args.at(0), context, error)));
        if (node.text == u"ROUND" && node.args.size() == 2) {
            const double value = ToNumber(Evaluate(*node.args.at(0), context, error));
            const int decimals = int(ToNumber(Evaluate(*node.args.at(1), context, error)));
            // The decimals are held between 0 and 10.
            return CoreUtilities::RoundTo(value, qBound(0, decimals, 10));
        }
        // An unknown name and a known one with the wrong number of arguments both end here,
        // keeping any earlier error.
        if (error->isEmpty())
            *error = QStringLiteral("unknown function %1").arg(node.text);
        return {};
    }
    return {};
}

void CollectAggregates(const ExprPtr &node, QList<ExprPtr> *calls)
{
    if (!node)
        return;
    // The descent stops at an aggregate, so an aggregate inside another is not collected on its
    // own.
    if (node->isAggregate()) {
        calls->append(node);
        return;
    }
    for (const ExprPtr &arg : std::as_const(node->args))
        CollectAggregates(arg, calls);
}

bool ParsedMemo::hasExpressions() const
{
    for (const MemoPiece &piece : pieces) {
        if (piece.expression)
            return true;
    }
    return false;
}

ParsedMemo ParseMemoText(const QString &text)
{
    ParsedMemo memo;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // Find the closing bracket, stepping over quoted texts.
        qsizetype j = i + 1;
        QChar quote;
        // Brackets inside a bracket are counted, so "[a[b]]" closes at its last ']', and brackets
        // within quotes are skipped.
        int depth = 0;
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'"' || d == u'\'') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']') {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        // An opening bracket that never closes keeps the rest of the text as plain text.
        if (j >= text.size()) { // no closing bracket: plain text
            literal += text.mid(i);
            break;
        }
        const QString source = text.mid(i + 1, j - i - 1);
        QString error;
        ExprPtr expression = ParseExpression(source, &error);
        // A bracket that does not parse stays in the output, brackets included, and only the first
        // such error is recorded as "[source]: message".
        if (!expression) {
            if (memo.error.isEmpty())
                memo.error = QStringLiteral("[%1]: %2").arg(source, error);
            literal += text.mid(i, j - i + 1);
        } else {
            // Text gathered since the last expression becomes one literal piece just before it.
            if (!literal.isEmpty())
                memo.pieces.append({literal, nullptr, {}});
            literal.clear();
            memo.pieces.append({{}, expression, source});
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        memo.pieces.append({literal, nullptr, {}});
    return memo;
}

} // namespace Report
