/*
 * A small SQL tokenizer and the checks built on it. They tell one read-only query apart from
 * anything else and find parts of a statement without a full parse. Tokenize splits text into
 * blanks, comments, words, single-quoted text, double-quoted names, dollar-quoted text and
 * one-character symbols. It records each token's parenthesis depth, and every other function scans
 * that token list. Depth lets callers look only at the outermost level, such as the SELECT list
 * and ORDER BY, or at each WHERE on its own level. Words are compared upper-cased, and text inside
 * strings and comments never counts as a word.
 */
#include "QuerySqlText.h"

#include <QSet>

namespace QuerySqlText {

namespace {

bool isWordChar(QChar c)
{
    // Letters and digits of any script, plus underscore. "12abc" is therefore one word.
    return c.isLetterOrNumber() || c == u'_';
}

// The next token that is neither a blank nor a comment, from index i on; -1 when none.
int nextSolid(const QList<Token> &tokens, int i)
{
    for (; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Kind::Space && tokens[i].kind != Token::Kind::Comment)
            return i;
    }
    return -1;
}

bool isSymbol(const QString &sql, const Token &t, QChar c)
{
    // Symbol tokens are always one character, so testing the first character is enough.
    return t.kind == Token::Kind::Symbol && sql.at(t.start) == c;
}

} // namespace

QList<Token> Tokenize(const QString &sql)
{
    QList<Token> tokens;
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        Token t;
        t.start = i;
        // A token's depth is the depth before it is read. A ")" is then given the depth after it
        // closes, so both parentheses of a pair share the outer depth. In "a(b)", a, ( and ) have
        // depth 0 and b has depth 1.
        t.depth = depth;
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            t.kind = Token::Kind::Space;
            while (i < n && sql.at(i).isSpace())
                ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            t.kind = Token::Kind::Comment;
            while (i < n && sql.at(i) != u'\n' && sql.at(i) != u'\r')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            t.kind = Token::Kind::Comment;
            // An unclosed block comment takes the rest of the text and is marked unclosed.
            const int close = int(sql.indexOf(QLatin1String("*/"), i + 2));
            t.unclosed = close < 0;
            i = close < 0 ? n : close + 2;
        } else if (c == u'\'' || c == u'"') {
            t.kind = c == u'\'' ? Token::Kind::Text : Token::Kind::Quoted;
            ++i;
            t.unclosed = true;
            // A doubled quote is an escaped quote, so 'it''s' is one token. If the text ends
            // before the closing quote, the token stays marked unclosed.
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    t.unclosed = false;
                    break;
                }
                ++i;
            }
        } else if (c == u'$' && i + 1 < n && (sql.at(i + 1) == u'$' || sql.at(i + 1).isLetter())) {
            // A dollar-quoted text of the server database: $tag$ ... $tag$.
            int j = i + 1;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            // The tag is "$", word characters, then "$", such as "$body$" or "$$". The text runs
            // to the next copy of the same tag. Without a second "$", as in "$a b", only the "$"
            // becomes a symbol, and reading goes on at "a".
            if (j < n && sql.at(j) == u'$') {
                const QString tag = sql.mid(i, j - i + 1);
                const int close = int(sql.indexOf(tag, j + 1));
                t.kind = Token::Kind::Text;
                t.unclosed = close < 0;
                i = close < 0 ? n : close + int(tag.size());
            } else {
                t.kind = Token::Kind::Symbol;
                ++i;
            }
        } else if (isWordChar(c)) {
            t.kind = Token::Kind::Word;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
        } else {
            t.kind = Token::Kind::Symbol;
            if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                // Unbalanced input can take depth below zero here; the checks below look for that
                // themselves.
                --depth;
                t.depth = depth;
            }
            ++i;
        }
        t.length = i - t.start;
        tokens.append(t);
    }
    return tokens;
}

QString Word(const QString &sql, const Token &token)
{
    if (token.kind != Token::Kind::Word)
        return QString();
    return sql.mid(token.start, token.length).toUpper();
}

// Strings and comments are single tokens, so a ";" inside them is never a Symbol here.
bool IsSingleStatement(const QString &sql)
{
    const QList<Token> tokens = Tokenize(sql);
    int depth = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        // Any unclosed text, name or comment refuses the statement.
        if (t.unclosed)
            return false;
        if (t.kind != Token::Kind::Symbol)
            continue;
        const QChar c = sql.at(t.start);
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
        else if (c == u';' && nextSolid(tokens, i + 1) >= 0)
            return false;
    }
    // An unclosed "(" also refuses.
    return depth == 0;
}

// Leading blanks, comments and "(" are skipped. Any other symbol or a quoted token coming before
// the first word gives an empty result.
QString FirstWord(const QString &sql)
{
    const QList<Token> tokens = Tokenize(sql);
    for (const Token &t : tokens) {
        if (t.kind == Token::Kind::Word)
            return Word(sql, t);
        if (t.kind == Token::Kind::Symbol && sql.at(t.start) == u'(')
            continue; // "(SELECT ...) UNION (SELECT ...)"
        if (t.kind != Token::Kind::Space && t.kind != Token::Kind::Comment)
            return QString();
    }
    return QString();
}

bool IsQuery(const QString &sql)
{
    // A WITH query passes as well as SELECT, for example "WITH c AS (SELECT ...) SELECT ...".
    const QString first = FirstWord(sql);
    return (first == QLatin1String("SELECT") || first == QLatin1String("WITH"))
           && IsSingleStatement(sql);
}

QList<SelectAlias> OuterAliases(const QString &sql)
{
    QList<SelectAlias> out;
    const QList<Token> tokens = Tokenize(sql);
    int select = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        // Only depth 0 counts, so in a WITH query the SELECT inside the parentheses is skipped and
        // the main one is used.
        if (tokens[i].depth == 0 && Word(sql, tokens[i]) == QLatin1String("SELECT")) {
            select = i;
            break;
        }
    }
    if (select < 0)
        return out;
    QList<QPair<int, int>> items; // token index ranges [from, to)
    int from = select + 1;
    int end = int(tokens.size());
    // The list is split at depth-0 commas up to the depth-0 FROM, so the comma in "SUM(A, B)" does
    // not split it. Without FROM, the list runs to the end.
    for (int i = select + 1; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.depth != 0)
            continue;
        if (Word(sql, t) == QLatin1String("FROM")) {
            end = i;
            break;
        }
        if (isSymbol(sql, t, u',')) {
            items.append({from, i});
            from = i + 1;
        }
    }
    items.append({from, end});
    for (const auto &[a, b] : items) {
        // The last two solid tokens: AS NAME.
        int last = -1, before = -1;
        for (int i = b - 1; i >= a; --i) {
            if (tokens[i].kind == Token::Kind::Space || tokens[i].kind == Token::Kind::Comment)
                continue;
            if (last < 0) {
                last = i;
            } else {
                before = i;
                break;
            }
        }
        // Only items ending in AS and a bare word give an alias. "SELECT A.X AS KOD, SUM(B) AS
        // TOP, C FROM T" gives KOD for "A.X" and TOP for "SUM(B)", and skips C. A double-quoted
        // alias is not a word and is skipped too.
        if (last < 0 || before < 0 || tokens[last].kind != Token::Kind::Word
            || Word(sql, tokens[before]) != QLatin1String("AS")) {
            continue;
        }
        // The expression runs from the item's first token, which may be a blank, hence the trim,
        // up to the AS.
        const int exprStart = tokens[a].start;
        const QString expression = sql.mid(exprStart, tokens[before].start - exprStart).trimmed();
        if (!expression.isEmpty())
            out.append({Word(sql, tokens[last]), expression});
    }
    return out;
}

Range OuterOrderBy(const QString &sql)
{
    Range r;
    const QList<Token> tokens = Tokenize(sql);
    // The loop does not stop at a match, so the last depth-0 ORDER BY found decides the range.
    // When there is none, r stays as constructed.
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].depth != 0 || Word(sql, tokens[i]) != QLatin1String("ORDER"))
            continue;
        const int by = nextSolid(tokens, i + 1);
        if (by < 0 || Word(sql, tokens[by]) != QLatin1String("BY"))
            continue;
        r.start = tokens[i].start;
        r.end = int(sql.size());
        for (int j = by + 1; j < tokens.size(); ++j) {
            const QString w = Word(sql, tokens[j]);
            // The range ends before a depth-0 LIMIT, OFFSET, FETCH or ";". In "... ORDER BY A
            // LIMIT 5" it covers "ORDER BY A " only. With none of these, it runs to the end of the
            // text.
            if (tokens[j].depth == 0
                && (w == QLatin1String("LIMIT") || w == QLatin1String("OFFSET")
                    || w == QLatin1String("FETCH") || isSymbol(sql, tokens[j], u';'))) {
                r.end = tokens[j].start;
                break;
            }
        }
    }
    return r;
}

QList<Range> WhereConditions(const QString &sql)
{
    static const QSet<QString> enders{QStringLiteral("GROUP"),
                                      QStringLiteral("ORDER"),
                                      QStringLiteral("HAVING"),
                                      QStringLiteral("UNION"),
                                      QStringLiteral("EXCEPT"),
                                      QStringLiteral("INTERSECT"),
                                      QStringLiteral("LIMIT"),
                                      QStringLiteral("OFFSET"),
                                      QStringLiteral("WINDOW"),
                                      QStringLiteral("FETCH"),
                                      QStringLiteral("FOR"),
                                      QStringLiteral("RETURNING")};
    QList<Range> out;
    const QList<Token> tokens = Tokenize(sql);
    // Every WHERE at any depth gives its own range, starting right after the keyword.
    for (int i = 0; i < tokens.size(); ++i) {
        if (Word(sql, tokens[i]) != QLatin1String("WHERE"))
            continue;
        const int depth = tokens[i].depth;
        Range r;
        r.start = tokens[i].start + tokens[i].length;
        r.end = int(sql.size());
        for (int j = i + 1; j < tokens.size(); ++j) {
            const Token &t = tokens[j];
            // The range ends at the first token that leaves the WHERE's depth, such as the ")"
            // closing its subquery. It also ends at a clause word from enders or a ";" on the same
            // depth. Deeper tokens, such as "(B OR C)", stay inside. "SELECT * FROM T WHERE A=1
            // ORDER BY A" gives " A=1 ".
            if (t.depth < depth) {
                r.end = t.start;
                break;
            }
            if (t.depth == depth && (enders.contains(Word(sql, t)) || isSymbol(sql, t, u';'))) {
                r.end = t.start;
                break;
            }
        }
        out.append(r);
    }
    return out;
}

QString ReplaceWord(const QString &sql, const QString &word, const QString &replacement)
{
    QString out = sql;
    const QList<Token> tokens = Tokenize(sql);
    // Whole word tokens only, in any case. Going from the end keeps the earlier start positions
    // valid while lengths change. Replacing X in "X + XY" touches only the first X, and strings
    // and comments are never touched.
    for (auto it = tokens.crbegin(); it != tokens.crend(); ++it) {
        if (Word(sql, *it) == word.toUpper())
            out.replace(it->start, it->length, replacement);
    }
    return out;
}

bool IsPlainCondition(const QString &condition)
{
    // Words that end the condition or make the statement do something else.
    static const QSet<QString> outside{QStringLiteral("ORDER"),
                                       QStringLiteral("GROUP"),
                                       QStringLiteral("HAVING"),
                                       QStringLiteral("UNION"),
                                       QStringLiteral("EXCEPT"),
                                       QStringLiteral("INTERSECT"),
                                       QStringLiteral("LIMIT"),
                                       QStringLiteral("OFFSET"),
                                       QStringLiteral("WINDOW"),
                                       QStringLiteral("FETCH"),
                                       QStringLiteral("FOR"),
                                       QStringLiteral("FROM"),
                                       QStringLiteral("WHERE"),
                                       QStringLiteral("SELECT"),
                                       QStringLiteral("RETURNING")};
    static const QSet<QString> anywhere{QStringLiteral("INTO"),
                                        QStringLiteral("INSERT"),
                                        QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE"),
                                        QStringLiteral("DROP"),
                                        QStringLiteral("ALTER"),
                                        QStringLiteral("CREATE"),
                                        QStringLiteral("TRUNCATE"),
                                        QStringLiteral("GRANT"),
                                        QStringLiteral("REVOKE"),
                                        QStringLiteral("COMMIT"),
                                        QStringLiteral("ROLLBACK"),
                                        QStringLiteral("ATTACH"),
                                        QStringLiteral("DETACH"),
                                        QStringLiteral("PRAGMA"),
                                        QStringLiteral("COPY"),
                                        QStringLiteral("VACUUM")};
    const QList<Token> tokens = Tokenize(condition);
    int depth = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        // Any comment or unclosed token refuses the text.
        if (t.unclosed || t.kind == Token::Kind::Comment)
            return false;
        // Any word directly before a quote counts, so N'abc' is refused as well as E'abc'.
        if (t.kind == Token::Kind::Text && i > 0 && tokens[i - 1].kind == Token::Kind::Word) {
            // E'...' reads backslashes as escapes on the server database: its end is not
            // where it seems.
            return false;
        }
        if (t.kind == Token::Kind::Word) {
            const QString w = Word(condition, t);
            // Words that change data are refused at any depth. Clause words are refused only at
            // depth 0, so "A IN (SELECT B FROM T)" passes while "A=1 UNION SELECT ..." does not.
            if (anywhere.contains(w) || (t.depth == 0 && outside.contains(w)))
                return false;
        }
        if (t.kind != Token::Kind::Symbol)
            continue;
        const QChar c = condition.at(t.start);
        // Besides unbalanced parentheses, a ";" or backslash symbol anywhere also refuses.
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
        else if (c == u';' || c == u'\\')
            return false;
    }
    return depth == 0;
}

} // namespace QuerySqlText
