#include "TurkishCollation.h"

#include "TurkishText.h"

#include <QCollator>
#include <QLocale>
#include <QString>

// Built into the program the SQLite library is called directly; built as a loadable extension
// every call goes through the routines the loading program hands over.
#ifdef VELMORA_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

namespace {

QString fromUtf16(const void *data, int bytes)
{
    return QString(reinterpret_cast<const QChar *>(data), bytes / 2);
}

int compareTurkishNoCase(void *context, int lenA, const void *a, int lenB, const void *b)
{
    const QString sa = fromUtf16(a, lenA);
    const QString sb = fromUtf16(b, lenB);
    const QString fa = TurkishText::fold(sa);
    const QString fb = TurkishText::fold(sb);
    if (fa == fb)
        return 0;
    // Turkish alphabetical order where the collator tells the texts apart.
    const int c = static_cast<QCollator *>(context)->compare(sa, sb);
    if (c != 0)
        return c;
    return fa < fb ? -1 : 1;
}

void destroyCollator(void *context)
{
    delete static_cast<QCollator *>(context);
}

// LIKE with % and _ on Turkish-folded texts.
bool likeMatch(const QString &pattern, int pi, const QString &text, int ti)
{
    while (pi < pattern.size()) {
        const QChar p = pattern.at(pi);
        if (p == u'%') {
            while (pi < pattern.size() && pattern.at(pi) == u'%')
                ++pi;
            if (pi == pattern.size())
                return true;
            for (int k = ti; k <= text.size(); ++k)
                if (likeMatch(pattern, pi, text, k))
                    return true;
            return false;
        }
        if (ti >= text.size())
            return false;
        if (p != u'_' && p != text.at(ti))
            return false;
        ++pi;
        ++ti;
    }
    return ti == text.size();
}

void trLikeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL
        || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = sqlite3_value_text16(argv[0]);
    const QString pattern = TurkishText::fold(fromUtf16(p, sqlite3_value_bytes16(argv[0])));
    const auto *t = sqlite3_value_text16(argv[1]);
    const QString text = TurkishText::fold(fromUtf16(t, sqlite3_value_bytes16(argv[1])));
    sqlite3_result_int(ctx, likeMatch(pattern, 0, text, 0) ? 1 : 0);
}

} // namespace

namespace TurkishCollation {

int Register(sqlite3 *db)
{
    // The collator lives as long as the connection: SQLite frees it with the collation.
    auto *collator = new QCollator(QLocale(QLocale::Turkish, QLocale::Turkey));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    int rc = sqlite3_create_collation_v2(
        db, "TRNOCASE", SQLITE_UTF16, collator, compareTurkishNoCase, destroyCollator);
    if (rc != SQLITE_OK) {
        delete collator; // a failed registration leaves the collator to its maker
        return rc;
    }
    rc = sqlite3_create_function_v2(db,
                                    "TRLIKE",
                                    2,
                                    SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                    nullptr,
                                    trLikeFunction,
                                    nullptr,
                                    nullptr,
                                    nullptr);
    return rc;
}

} // namespace TurkishCollation
