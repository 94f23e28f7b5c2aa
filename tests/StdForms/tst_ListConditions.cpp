// The date, group tab and branch conditions of a generic form's list as SQL text: default dates
// by tag, the date range for date and date-time columns, the tabs and the condition of each, the
// branch field of a list and the branch condition with the user's own branch list.

#include "ListConditions.h"
#include "PostgresDialect.h"
#include "SqliteDialect.h"

#include <QtTest>

// Registered so that ColumnKind can be a QTest data column in dateCondition_data.
Q_DECLARE_METATYPE(ColumnKind)

namespace {

// Gives every name the Text kind, so the branch-field rows differ only by column names; an empty
// list gives an empty map.
QHash<QString, ColumnKind> columns(const QStringList &names)
{
    QHash<QString, ColumnKind> out;
    for (const QString &n : names)
        out.insert(n, ColumnKind::Text);
    return out;
}

} // namespace

class TestListConditions : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a tag, a form name and today, plus the range DefaultDates must write; an
    // invalid first date means no default is expected. The tag 0 rows show that the form name
    // alone can pick today: FKasa does and FHareket does not. FCARI with tag 5 also gets today.
    void defaultDates_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // 2024 is a leap year, so tag 2 with this today ends on 29 February, while the 2023 row
        // ends on the 28th.
        const QDate today(2024, 2, 10);
        QTest::newRow("tag 1 today") << 1 << "FHareket" << today << today << today;
        QTest::newRow("cash form today") << 0 << "FKasa" << today << today << today;
        QTest::newRow("account form today") << 5 << "FCARI" << today << today << today;
        QTest::newRow("tag 2 leap month")
            << 2 << "FHareket" << today << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("tag 2 short month")
            << 2 << "FHareket" << QDate(2023, 2, 3) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("tag 3 year")
            << 3 << "FHareket" << today << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("other tag empty") << 0 << "FHareket" << today << QDate() << QDate();
    }
    void defaultDates()
    {
        QFETCH(int, tag);
        QFETCH(QString, form);
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // Both outputs start at a valid date so every row proves they were written. In the empty
        // row they must come back invalid, so DefaultDates clears them as well as returning false.
        QDate a(1999, 1, 1), b(1999, 1, 1);
        // The return value must be true exactly when a range is expected.
        QCOMPARE(ListConditions::DefaultDates(tag, form, today, &a, &b), first.isValid());
        QCOMPARE(a, first);
        QCOMPARE(b, last);
    }

    // The field comes back upper-cased whatever its case, and dateCondition always passes 31
    // December 2026 as the last date. Field text that is not a plain column name, or is a keyword
    // such as in, yields an empty string rather than SQL.
    void dateCondition_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("field");
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QString>("expected");
        const QDate d(2026, 12, 1);
        QTest::newRow("sqlite date") << false << "tarih" << ColumnKind::Date << d
                                     << "(TARIH BETWEEN '2026-12-01' AND '2026-12-31')";
        // Postgres gets typed DATE literals, while SQLite compares plain ISO strings. The
        // date-time row below ends at the following day with a strict less-than, so 2026-12-31
        // becomes < '2027-01-01'.
        QTest::newRow("postgres date") << true << "TARIH" << ColumnKind::Date << d
                                       << "(TARIH BETWEEN DATE '2026-12-01' AND DATE '2026-12-31')";
        // The whole last day of a date-time column belongs to the range.
        QTest::newRow("date-time keeps the last day")
            << false << "KTARIH" << ColumnKind::DateTime << d
            << "(KTARIH >= '2026-12-01' AND KTARIH < '2027-01-01')";
        // Without a first date there is no condition at all, not an open-ended one.
        QTest::newRow("no first date") << false << "TARIH" << ColumnKind::Date << QDate() << "";
        // SQL syntax in the field is refused as a whole, not quoted.
        QTest::newRow("not a column name")
            << false << "TARIH) OR (1=1" << ColumnKind::Date << d << "";
        QTest::newRow("keyword") << false << "in" << ColumnKind::Date << d << "";
    }
    // One dialect is picked by the row's flag; the static_cast gives both branches of the
    // conditional a common type.
    void dateCondition()
    {
        QFETCH(bool, postgres);
        QFETCH(QString, field);
        QFETCH(ColumnKind, kind);
        QFETCH(QDate, first);
        QFETCH(QString, expected);
        SqliteDialect sqlite;
        PostgresDialect pg;
        const SqlDialect &dialect = postgres ? static_cast<const SqlDialect &>(pg) : sqlite;
        QCOMPARE(ListConditions::DateCondition(dialect, field, kind, first, QDate(2026, 12, 31)),
                 expected);
    }

    // Tabs come from the values the group query read, numbered from &1 after a leading &0 HEPSI
    // tab, and the stored tab lines are then ignored. Only when the query read nothing are the tab
    // lines used. Their own labels are kept, and blank lines and CR LF endings are dropped. No tab
    // lines, no group field or a field that is not a column name all give no tabs.
    void groupTabs_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("queryValues");
        QTest::addColumn<QString>("tabLines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numbered query values")
            << "KATEGORI" << QStringList{"İçecek", "Tatlı"} << "A\nB"
            << QStringList{"&0 HEPSI", "&1 İçecek", "&2 Tatlı"};
        QTest::newRow("tab lines when the query reads nothing")
            << "KATEGORI" << QStringList() << "&1 A: Ana\r\n\r\n&2 B"
            << QStringList{"&0 HEPSI", "&1 A: Ana", "&2 B"};
        QTest::newRow("no tabs, no bar") << "KATEGORI" << QStringList() << "" << QStringList();
        QTest::newRow("no group field") << "" << QStringList{"A"} << "B" << QStringList();
        QTest::newRow("not a column name")
            << "KATEGORI) OR (1=1" << QStringList{"A"} << "" << QStringList();
    }
    void groupTabs()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, queryValues);
        QFETCH(QString, tabLines);
        QFETCH(QStringList, expected);
        QCOMPARE(ListConditions::GroupTabs(field, queryValues, tabLines), expected);
    }

    // A tab becomes an equality on the upper-cased field. The &N prefix is dropped, a single colon
    // cuts the value to the text before it, and a double colon marks a number written without
    // quotes. A value that does not parse as a number or a real date becomes 1=0, so the tab shows
    // no rows. The HEPSI and ALL tabs give no condition.
    void groupTabCondition_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text after the number") << false << "kategori"
                                               << "&1 Ana Yemek"
                                               << "KATEGORI='Ana Yemek'";
        QTest::newRow("tab without a number") << false << "KATEGORI"
                                              << "Tatlı"
                                              << "KATEGORI='Tatlı'";
        // The quote inside the label is doubled, so the text stays one literal.
        QTest::newRow("quote doubled") << false << "KATEGORI"
                                       << "&2 Ali'nin"
                                       << "KATEGORI='Ali''nin'";
        QTest::newRow("label cut") << false << "KATEGORI"
                                   << "&3 A: Ana yemekler"
                                   << "KATEGORI='A'";
        QTest::newRow("number") << false << "GRUPID"
                                << "&4 12:: On iki"
                                << "GRUPID=12";
        QTest::newRow("number without a label") << false << "GRUPID"
                                                << "&4 7.5::"
                                                << "GRUPID=7.5";
        QTest::newRow("not a number matches nothing") << false << "GRUPID"
                                                      << "&5 1 OR 1=1:: x"
                                                      << "1=0";
        QTest::newRow("all rows") << false << "KATEGORI"
                                  << "&0 HEPSI"
                                  << "";
        QTest::newRow("all rows in English") << false << "KATEGORI"
                                             << "&0 ALL"
                                             << "";
        // A dd.MM.yyyy value on TARIH becomes an ISO date in the dialect's literal style;
        // 32.12.2026 is no day, hence 1=0 below.
        QTest::newRow("date sqlite") << false << "TARIH"
                                     << "&1 14.12.2026"
                                     << "TARIH='2026-12-14'";
        QTest::newRow("date postgres") << true << "tarih"
                                       << "&1 14.12.2026"
                                       << "TARIH=DATE '2026-12-14'";
        QTest::newRow("not a date matches nothing") << true << "TARIH"
                                                    << "&1 32.12.2026"
                                                    << "1=0";
        // A field that is an expression gives no condition at all, unlike a bad value, which gives
        // 1=0.
        QTest::newRow("field not a column name") << false << "A=A OR B"
                                                 << "&1 x"
                                                 << "";
        // Words that read as numbers but are no SQL number.
        QTest::newRow("inf matches nothing") << false << "GRUPID"
                                             << "&6 inf:: x"
                                             << "1=0";
        // The Postgres row shows that the refusal of infinities does not depend on the dialect.
        QTest::newRow("-inf matches nothing") << true << "GRUPID"
                                              << "&6 -inf::"
                                              << "1=0";
        QTest::newRow("nan matches nothing") << false << "GRUPID"
                                             << "&6 nan::"
                                             << "1=0";
        QTest::newRow("keyword field") << false << "in"
                                       << "&1 x"
                                       << "";
    }
    void groupTabCondition()
    {
        QFETCH(bool, postgres);
        QFETCH(QString, field);
        QFETCH(QString, tab);
        QFETCH(QString, expected);
        SqliteDialect sqlite;
        PostgresDialect pg;
        const SqlDialect &dialect = postgres ? static_cast<const SqlDialect &>(pg) : sqlite;
        QCOMPARE(ListConditions::GroupTabCondition(dialect, field, tab), expected);
    }

    // KSKODU is taken ahead of SKODU and SUBEKODU as a code list, and SUBEKODU alone gives a
    // branch code. SUBEID is used only when the required flag is set, and otherwise nothing is
    // found. A table with none of these gives None even when the field is required.
    void branchField_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("kind");
        using K = ListConditions::BranchField::Kind;
        QTest::newRow("code list first")
            << QStringList{"SUBEKODU", "SKODU", "KSKODU"} << false << "KSKODU" << int(K::CodeList);
        QTest::newRow("skodu") << QStringList{"ID", "SKODU", "SUBEID"} << true << "SKODU"
                               << int(K::CodeList);
        QTest::newRow("branch code")
            << QStringList{"ID", "SUBEKODU"} << false << "SUBEKODU" << int(K::BranchCode);
        QTest::newRow("branch id when bound")
            << QStringList{"ID", "SUBEID"} << true << "SUBEID" << int(K::BranchId);
        QTest::newRow("branch id not bound")
            << QStringList{"ID", "SUBEID"} << false << "" << int(K::None);
        QTest::newRow("no branch") << QStringList{"ID", "KODU"} << true << "" << int(K::None);
    }
    void branchField()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, required);
        QFETCH(QString, column);
        QFETCH(int, kind);
        const auto f = ListConditions::FindBranchField(columns(fields), required);
        QCOMPARE(f.column, column);
        QCOMPARE(int(f.kind), kind);
    }

    // Chosen codes arrive wrapped in commas, as in ,A,B,, so ,, means nothing was chosen. The user
    // limit is a plain comma list whose spaces are trimmed. Both become quoted IN lists with
    // doubled quotes, joined by AND when both apply.
    void branchCondition_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expected");
        // With both columns present, FindBranchField returns SUBEKODU, yet the condition selects
        // SUBEID through a subquery on SUBELER. Without SUBEID it compares SUBEKODU directly.
        const QStringList byId{"SUBEKODU", "SUBEID"};
        QTest::newRow("nothing chosen, no limit") << byId << ",,"
                                                  << ""
                                                  << "";
        QTest::newRow("branch code through the id")
            << byId << ",A,B,"
            << ""
            << "(SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') ))";
        QTest::newRow("branch code without an id column") << QStringList{"SUBEKODU"} << ",A,"
                                                          << ""
                                                          << "(SUBEKODU IN ('A'))";
        QTest::newRow("codes are quoted") << QStringList{"SUBEKODU"} << ",X') OR (1=1,"
                                          << ""
                                          << "(SUBEKODU IN ('X'') OR (1=1'))";
        // Each chosen code becomes a TRLIKE call with the pattern '%,A,%' against the column, ORed
        // with the others. A COALESCE term also lets rows with an empty or NULL SKODU through.
        QTest::newRow("code list")
            << QStringList{"SKODU"} << ",A,B,"
            << ""
            << "((TRLIKE('%,A,%', SKODU)) OR (TRLIKE('%,B,%', SKODU)) OR  COALESCE(SKODU,'')='')";
        QTest::newRow("user limit alone") << QStringList{"SUBEKODU"} << ""
                                          << "A, B"
                                          << "(SUBEKODU IN ('A','B'))";
        QTest::newRow("choice and user limit") << QStringList{"SUBEKODU"} << ",C,"
                                               << "A"
                                               << "(SUBEKODU IN ('C')) AND (SUBEKODU IN ('A'))";
        // Without a branch column, neither the choice nor the user limit produces any condition.
        QTest::newRow("no branch field") << QStringList{"KODU"} << ",A,"
                                         << "A"
                                         << "";
    }
    void branchCondition()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, chosen);
        QFETCH(QString, user);
        QFETCH(QString, expected);
        SqliteDialect sqlite;
        // The required flag is false here, so a list holding only SUBEID would find no branch
        // field.
        const auto f = ListConditions::FindBranchField(columns(fields), false);
        const QString got = ListConditions::BranchCondition(sqlite, f, chosen, user);
        QCOMPARE(got, expected);
    }
};

QTEST_APPLESS_MAIN(TestListConditions)
#include "tst_ListConditions.moc"
