/*
 * Hides passwords, card numbers and hashes in SQL and message text before it is shown or logged.
 * maskSql tokenizes the statement, and SqlMasker marks the tokens holding values that are compared
 * with, assigned to or inserted into a secret column; the text is then rebuilt with the mask in
 * their place. maskText also masks the key/value details of constraint errors and any Argon2 hash,
 * and maskFieldLines masks the value of "Name: value" lines. isSecretColumn and isSecretSettingKey
 * decide what counts as secret, both working on text folded by plain().
 */
#include "SecretMask.h"

#include "TurkishText.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace {

// Lower case with the Turkish letters written as their Latin bases, so "Şifresi", "SIFRESI"
// and "sifresi" all read "sifresi".
QString plain(const QString &text)
{
    QString s = TurkishText::toLower(text);
    // The fold replaces characters in place, one for one.
    for (QChar &c : s) {
        switch (c.unicode()) {
        case u'ş':
            c = u's';
            break;
        case u'ı':
        case u'î':
            c = u'i';
            break;
        case u'ğ':
            c = u'g';
            break;
        case u'ü':
        case u'û':
            c = u'u';
            break;
        case u'ö':
            c = u'o';
            break;
        case u'ç':
            c = u'c';
            break;
        case u'â':
            c = u'a';
            break;
        default:
            break;
        }
    }
    return s;
}

bool containsPasswordWord(const QString &plainText)
{
    // Matched as substrings, so GSIFRE, KASIYERSIFRE or db_password all count.
    static const char *const words[] = {"sifre", "password", "passwd", "pswd", "parola", "secret"};
    for (const char *w : words)
        if (plainText.contains(QLatin1String(w)))
            return true;
    return false;
}

enum class Tok { Space, Word, Name, Literal, Number, Op, Open, Close, Comma, Other };

struct Token
{
    Tok kind;
    qsizetype start;
    qsizetype length;
};

// The tokens cover the text end to end without gaps, which lets the masker copy every unmasked
// token back verbatim.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto isWordChar
        = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; };
    while (i < n) {
        const QChar c = s.at(i);
        const qsizetype start = i;
        Tok kind = Tok::Other;
        if (c.isSpace()) {
            while (i < n && s.at(i).isSpace())
                ++i;
            kind = Tok::Space;
        } else if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
            kind = Tok::Space;
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            kind = Tok::Space;
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (s.at(i) == u'\'') {
                    if (i + 1 < n && s.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            kind = Tok::Literal;
        } else if (c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (s.at(i) == close) {
                    if (close != u']' && i + 1 < n && s.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            kind = Tok::Name;
        } else if (c.isLetter() || c == u'_' || c == u'@' || c == u'#') {
            ++i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            kind = Tok::Word;
        } else if (c.isDigit()) {
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == u'.'))
                ++i;
            kind = Tok::Number;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            while (i < n
                   && (s.at(i) == u'=' || s.at(i) == u'<' || s.at(i) == u'>' || s.at(i) == u'!'))
                ++i;
            kind = Tok::Op;
        } else {
            // Every other character, including . ; and -, is a one-character token.
            ++i;
            kind = c == u'('   ? Tok::Open
                   : c == u')' ? Tok::Close
                   : c == u',' ? Tok::Comma
                               : Tok::Other;
        }
        out.append({kind, start, i - start});
    }
    return out;
}

class SqlMasker
{
public:
    explicit SqlMasker(const QString &sql)
        : m_sql(sql)
        , m_tokens(tokenize(sql))
    {
        // m_sig lists the indexes of the non-space tokens; every k below counts in it, while
        // m_masked holds token indexes.
        for (qsizetype i = 0; i < m_tokens.size(); ++i)
            if (m_tokens.at(i).kind != Tok::Space)
                m_sig.append(i);
    }

    QString run()
    {
        const qsizetype n = m_sig.size();
        for (qsizetype k = 0; k < n; ++k) {
            // This first pass reads all literals before any name is judged, so a setting key
            // anywhere in the statement makes VALUESTR secret throughout.
            if (sig(k).kind != Tok::Literal)
                continue;
            const QString value = literalValue(sig(k));
            // A statement naming a password setting carries that setting's value.
            if (SecretMask::isSecretSettingKey(value))
                m_settingSecret = true;
            if (value.startsWith(QLatin1String("$argon2")))
                mark(k);
        }
        for (qsizetype k = 0; k < n; ++k) {
            // A secret name followed by an operator, LIKE, ILIKE, IN or their NOT forms masks the
            // expression after it; e.g. SET GSIFRE='1234' WHERE ID=5 masks '1234' and stops at
            // WHERE, leaving 5.
            if (secretIdent(k)) {
                const qsizetype j = k + 1;
                if (j < n && sig(j).kind == Tok::Op)
                    markExpression(j + 1);
                else if (j + 1 < n && isKeyword(j, "NOT")
                         && (isKeyword(j + 1, "LIKE") || isKeyword(j + 1, "ILIKE")
                             || isKeyword(j + 1, "IN")))
                    markExpression(j + 2);
                else if (j < n
                         && (isKeyword(j, "LIKE") || isKeyword(j, "ILIKE") || isKeyword(j, "IN")))
                    markExpression(j + 1);
            }
            // The reversed form, a value, an operator and then the secret name, masks that one
            // value.
            if (isValue(k) && k + 2 < n && sig(k + 1).kind == Tok::Op && secretIdent(k + 2))
                mark(k);
            if (isKeyword(k, "INSERT"))
                markInsertValues(k);
        }
        if (m_masked.isEmpty())
            return m_sql;
        QString out;
        out.reserve(m_sql.size());
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            const Token &t = m_tokens.at(i);
            if (!m_masked.contains(i))
                out += QStringView(m_sql).mid(t.start, t.length);
            else if (t.kind == Tok::Literal)
                out += u'\'' + SecretMask::mask + u'\'';
            else
                out += SecretMask::mask;
        }
        return out;
    }

private:
    const Token &sig(qsizetype k) const { return m_tokens.at(m_sig.at(k)); }
    QString text(const Token &t) const { return m_sql.mid(t.start, t.length); }

    QString literalValue(const Token &t) const
    {
        // Drops the opening quote, then the closing one if present, and undoes doubled quotes,
        // e.g. 'a''b' gives a'b.
        QString v = m_sql.mid(t.start + 1, t.length - 1);
        if (v.endsWith(u'\''))
            v.chop(1);
        return v.replace(QLatin1String("''"), QLatin1String("'"));
    }

    QString nameOf(const Token &t) const
    {
        // qMax keeps a lone opening bracket or quote from giving a negative length.
        if (t.kind == Tok::Name)
            return m_sql.mid(t.start + 1, qMax<qsizetype>(0, t.length - 2));
        return text(t);
    }

    bool isIdent(qsizetype k) const { return sig(k).kind == Tok::Word || sig(k).kind == Tok::Name; }
    bool isValue(qsizetype k) const
    {
        return sig(k).kind == Tok::Literal || sig(k).kind == Tok::Number;
    }
    bool isKeyword(qsizetype k, const char *word) const
    {
        return sig(k).kind == Tok::Word
               && QStringView(m_sql)
                          .mid(sig(k).start, sig(k).length)
                          .compare(QLatin1String(word), Qt::CaseInsensitive)
                      == 0;
    }
    // Keywords that end a comparison or assignment; markExpression stops at them.
    bool isStopKeyword(qsizetype k) const
    {
        static const char *const words[]
            = {"AND",   "OR",     "WHERE", "FROM",   "ORDER",     "GROUP",  "HAVING",
               "LIMIT", "OFFSET", "UNION", "EXCEPT", "SET",       "VALUES", "INTERSECT",
               "THEN",  "ELSE",   "END",   "WHEN",   "RETURNING", "ON",     "JOIN"};
        for (const char *w : words)
            if (isKeyword(k, w))
                return true;
        return false;
    }

    bool secretName(const QString &name) const
    {
        // VALUESTR counts only once the statement has named a secret setting key.
        return SecretMask::isSecretColumn(name)
               || (m_settingSecret && plain(name) == QLatin1String("valuestr"));
    }
    bool secretIdent(qsizetype k) const { return isIdent(k) && secretName(nameOf(sig(k))); }

    void mark(qsizetype k) { m_masked.insert(m_sig.at(k)); }

    // The values of the expression that starts at k, up to the end of the comparison or
    // assignment it belongs to.
    void markExpression(qsizetype k)
    {
        int depth = 0;
        // Stops at a top-level comma, stop keyword or semicolon, or at the closing parenthesis of
        // the enclosing group; values inside nested parentheses are all masked, e.g. PIN IN (1,2)
        // masks 1 and 2.
        for (; k < m_sig.size(); ++k) {
            const Tok kind = sig(k).kind;
            if (kind == Tok::Open) {
                ++depth;
            } else if (kind == Tok::Close) {
                if (depth == 0)
                    return;
                --depth;
            } else if (depth == 0
                       && (kind == Tok::Comma || isStopKeyword(k)
                           || (kind == Tok::Other && text(sig(k)) == QLatin1String(";")))) {
                return;
            } else if (kind == Tok::Literal || kind == Tok::Number) {
                mark(k);
            }
        }
    }

    // INSERT INTO table (columns) VALUES (...), (...): the values in the place of a secret
    // column.
    void markInsertValues(qsizetype k)
    {
        const qsizetype n = m_sig.size();
        qsizetype m = k + 1;
        if (m >= n || !isKeyword(m, "INTO"))
            return;
        ++m;
        // The table name may be dotted, e.g. dbo.GARSON; an INSERT without a column list masks
        // nothing.
        while (m < n && (isIdent(m) || text(sig(m)) == QLatin1String(".")))
            ++m;
        if (m >= n || sig(m).kind != Tok::Open)
            return;
        QStringList columns;
        for (++m; m < n && sig(m).kind != Tok::Close; ++m)
            if (isIdent(m))
                columns << nameOf(sig(m));
        ++m;
        if (m >= n || !isKeyword(m, "VALUES"))
            return;
        ++m;
        while (m < n && sig(m).kind == Tok::Open) {
            int depth = 0;
            // position counts the top-level commas of one row to find the column of the value at
            // hand; e.g. INSERT INTO GARSON (GADI,GSIFRE) VALUES ('A','1234') masks only '1234'.
            // Values beyond the column list stay.
            int position = 0;
            for (++m; m < n; ++m) {
                const Tok kind = sig(m).kind;
                if (kind == Tok::Open) {
                    ++depth;
                } else if (kind == Tok::Close) {
                    if (depth == 0) {
                        ++m;
                        break;
                    }
                    --depth;
                } else if (kind == Tok::Comma && depth == 0) {
                    ++position;
                } else if ((kind == Tok::Literal || kind == Tok::Number)
                           && position < columns.size() && secretName(columns.at(position))) {
                    mark(m);
                }
            }
            // Further rows separated by commas are walked the same way.
            if (m < n && sig(m).kind == Tok::Comma)
                ++m;
            else
                break;
        }
    }

    // Refers to the caller's string, so a masker must not outlive it; maskSql uses a temporary.
    const QString &m_sql;
    QList<Token> m_tokens;
    QList<qsizetype> m_sig;
    QSet<qsizetype> m_masked;
    bool m_settingSecret = false;
};

} // namespace

bool SecretMask::isSecretColumn(const QString &name)
{
    // Matching ignores case, Turkish letters and surrounding spaces; e.g. MUSTERI_KARTNO ends in
    // kartno and counts, while pin counts only as the whole name.
    QString p = plain(name).trimmed();
    if (p.isEmpty())
        return false;
    if (containsPasswordWord(p))
        return true;
    return p.endsWith(QLatin1String("kartno")) || p == QLatin1String("pin")
           || p == QLatin1String("cvv") || p == QLatin1String("cvc");
}

bool SecretMask::isSecretSettingKey(const QString &key)
{
    // simplified() collapses inner spacing, so the listed keys match with any run of spaces; keys
    // over 80 characters never count.
    const QString p = plain(key).simplified();
    if (p.isEmpty() || p.size() > 80)
        return false;
    if (containsPasswordWord(p))
        return true;
    // Named passwords whose names do not say so.
    static const char *const named[] = {"fr rapor tasarim",
                                        "salon masa garson",
                                        "cari kartlar listesi",
                                        "iade islemi",
                                        "liste cikti tasarimi",
                                        "personel cari kart",
                                        "odeme tahsilat listesi",
                                        "happy hour fiyat listesi",
                                        "genel tablolar",
                                        "departmansal fiyat listesi",
                                        "adisyon arsivi giris"};
    // The listed keys must match the whole folded key.
    for (const char *n : named)
        if (p == QLatin1String(n))
            return true;
    return false;
}

QString SecretMask::maskSql(const QString &sql)
{
    return SqlMasker(sql).run();
}

QString SecretMask::maskText(const QString &text)
{
    QString s = maskSql(text);
    // The details of a constraint error name the key and its value: Key (gsifre)=(1234).
    static const QRegularExpression keyValue(QStringLiteral("\\(([^()]*)\\)=\\(([^()]*)\\)"));
    // Matches are gathered last first, so each replacement works nearer the end of the text and
    // earlier offsets stay valid even though the mask length differs from the value.
    QList<QRegularExpressionMatch> hits;
    auto it = keyValue.globalMatch(s);
    while (it.hasNext())
        hits.prepend(it.next());
    for (const QRegularExpressionMatch &m : std::as_const(hits)) {
        // If any column of a composite key is secret, the whole value group is masked.
        const QStringList columns = m.captured(1).split(u',');
        for (const QString &c : columns) {
            QString name = c.trimmed();
            name.remove(u'"');
            if (isSecretColumn(name)) {
                s.replace(m.capturedStart(2), m.capturedLength(2), mask);
                break;
            }
        }
    }
    // Argon2 hash strings left anywhere in the text are masked after the SQL pass.
    static const QRegularExpression hash(QStringLiteral("\\$argon2[A-Za-z0-9$=,+/.\\-]*"));
    s.replace(hash, mask);
    return s;
}

QString SecretMask::maskFieldLines(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Using <= handles the empty line after a final line break; line breaks are copied one
    // character at a time, so \r\n stays intact.
    while (i <= n) {
        qsizetype end = i;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        QString line = text.mid(i, end - i);
        const qsizetype colon = line.indexOf(u':');
        // Only the label before the first colon is judged, and it must not be empty; the value
        // becomes a space and the mask.
        if (colon > 0 && isSecretColumn(line.left(colon)))
            line = line.left(colon + 1) + u' ' + mask;
        out += line;
        if (end >= n)
            break;
        out += text.at(end);
        i = end + 1;
    }
    return out;
}

QString SecretMask::maskAllButLast(const QString &text, int keep)
{
    // A text no longer than what would be kept is shown as stars only: it may be a whole code.
    if (keep < 0 || text.size() <= keep)
        return QString(text.size(), u'*');
    return QString(text.size() - keep, u'*') + text.right(keep);
}
