// The FORMLAR row of a generic form on both databases: the first opening writes it, a form
// built with a date toolbar gives its date field to a row without one, removing a form's
// design takes its row and its FORMDETAY rows, and the group tabs read by the row's query.

#include "FormDefinition.h"
#include "SqlText.h"
#include "TestStation.h"

#include <QtTest>

namespace {

// Logs the failing statement with its error, so a failed QVERIFY in the caller shows which SQL
// broke.
bool exec(TFSDM &sdm, const QString &sql)
{
    QString error;
    if (!sdm.DB.exec(sql, &error)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return false;
    }
    return true;
}

// The column is pasted into the SQL text so it can be an expression such as COALESCE. The form
// name is bound as a parameter, so names with a quote need no escaping.
QString value(TFSDM &sdm, const QString &column, const QString &form)
{
    return sdm.DB
        .scalar(QStringLiteral("SELECT ") + column
                    + QStringLiteral(" FROM FORMLAR WHERE FORMADI=?"),
                {form})
        .toString();
}

// The table is pasted into the text and the form name is bound, as in value.
int count(TFSDM &sdm, const QString &table, const QString &form)
{
    return sdm.DB
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                    + QStringLiteral(" WHERE FORMADI=?"),
                {form})
        .toInt();
}

// A definition as a window would build it; every value here is checked against what the first
// opening writes.
FormDefinition builtForm(const QString &name, const QString &caption)
{
    FormDefinition built;
    built.formName = name;
    built.caption = caption;
    built.maxRecords = 250;
    built.tableName = QStringLiteral("KISI");
    built.filter = QStringLiteral("ADI<>'x'");
    built.order = QStringLiteral("KODU");
    built.listEditable = true;
    built.width = 640;
    built.height = 480;
    return built;
}

} // namespace

class TestFormDefinition : public QObject
{
    Q_OBJECT

private slots:
    void firstOpeningWritesTheRow_data() { TestStation::addBackendRows(); }
    void firstOpeningWritesTheRow()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // The caption is 9 characters plus 60 x's, 69 in all. It is stored cut to 50, and that cut
        // text also becomes the list title.
        const QString name = QStringLiteral("FKisi'ler");
        // A caption longer than its column is cut, a quote is doubled.
        const QString caption = QStringLiteral("Kişi'ler ") + QString(60, u'x');
        const FormDefinition first = FormDefinition::ReadOrInsert(sdm, builtForm(name, caption));
        QCOMPARE(count(sdm, QStringLiteral("FORMLAR"), name), 1);
        QCOMPARE(first.formName, name);
        QCOMPARE(first.caption, caption.left(50));
        QCOMPARE(first.listTitle, caption.left(50));
        QCOMPARE(first.maxRecords, 250);
        QCOMPARE(first.tableName, QStringLiteral("KISI"));
        QCOMPARE(first.filter, QStringLiteral("ADI<>'x'"));
        QVERIFY(first.listEditable);
        QVERIFY(!first.detailEditable);
        QCOMPARE(first.width, 640);
        // The first opening writes the row with TASARIMAKTIF set to 1.
        QCOMPARE(value(sdm, QStringLiteral("TASARIMAKTIF"), name), QStringLiteral("1"));

        // The row, once written, is what later openings read: a window built otherwise does not
        // write it again.
        QVERIFY(exec(sdm,
                     QStringLiteral("UPDATE FORMLAR SET MAXKAYIT=7, EORDER='ADI' WHERE "
                                    "FORMADI=")
                         + QuotedSql(name)));
        // The second window differs in caption and maxRecords, yet the read returns the stored row
        // with its edited values 7 and ADI. The row is still single.
        FormDefinition other = builtForm(name, QStringLiteral("Başka"));
        other.maxRecords = 999;
        const FormDefinition again = FormDefinition::ReadOrInsert(sdm, other);
        QCOMPARE(count(sdm, QStringLiteral("FORMLAR"), name), 1);
        QCOMPARE(again.caption, caption.left(50));
        QCOMPARE(again.maxRecords, 7);
        QCOMPARE(again.order, QStringLiteral("ADI"));
        QVERIFY(st.ui.messages.isEmpty());
    }

    void defaultsFromTheWindow()
    {
        // FillDefaults fills empty titles from the window's caption and keeps a title that is
        // already set. A maxRecords of 0 takes the given 500, and 20 is kept.
        FormDefinition d;
        d.maxRecords = 0;
        d.recordTitle = QStringLiteral("Kişi Kartı");
        d.FillDefaults(QStringLiteral("Kişiler"), 500);
        QCOMPARE(d.listTitle, QStringLiteral("Kişiler"));
        QCOMPARE(d.recordTitle, QStringLiteral("Kişi Kartı"));
        QCOMPARE(d.detailTitle, QStringLiteral("Kişiler"));
        QCOMPARE(d.maxRecords, 500);
        d.maxRecords = 20;
        d.FillDefaults(QStringLiteral("Kişiler"), 500);
        QCOMPARE(d.maxRecords, 20);
    }

    void dateFieldFromTheToolbar_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("stored"); // the row's TARIHALANI
        QTest::addColumn<QString>("toolbar");
        QTest::addColumn<QString>("expected"); // TARIHALANI afterwards
        const struct
        {
            const char *name, *stored, *toolbar, *expected;
        } cases[] = {
            {"taken", "", "TARIH", "TARIH"},
            {"caption trimmed and upper-cased", "", " ktarih ", "KTARIH"},
            {"the row's own field stays", "KTARIH", "TARIH", "KTARIH"},
            {"not a column of the list", "", "VADE", ""},
            {"not a plain name", "", "TARIH) OR (1=1", ""},
            {"no toolbar caption", "", "", ""},
        };
        // The 6 cases are crossed with both databases, giving 12 rows.
        for (const char *b : {"sqlite", "postgres"}) {
            for (const auto &c : cases)
                QTest::newRow(
                    qPrintable(QString::fromLatin1(b) + u' ' + QString::fromLatin1(c.name)))
                    << QString::fromLatin1(b) << QString::fromLatin1(c.stored)
                    << QString::fromLatin1(c.toolbar) << QString::fromLatin1(c.expected);
        }
    }
    void dateFieldFromTheToolbar()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, stored);
        QFETCH(QString, toolbar);
        QFETCH(QString, expected);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        const QString name = QStringLiteral("FHar'eket");
        // FHar is a similar name without the quote. Its row must keep its stored value, showing
        // that only the exact form name is updated.
        const QString neighbour = QStringLiteral("FHar");
        for (const QString &form : {name, neighbour})
            QVERIFY(exec(sdm,
                         QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,TARIHALANI) "
                                        "VALUES (")
                             + QuotedSql(form) + QStringLiteral(",'Hareket',") + QuotedSql(stored)
                             + u')'));
        FormDefinition d;
        QVERIFY(FormDefinition::Read(sdm, name, &d));
        // TARIH and KTARIH are date columns and KODU is text. VADE is not in the list, so that
        // case adopts nothing.
        const QHash<QString, ColumnKind> columns{{QStringLiteral("KODU"), ColumnKind::Text},
                                                 {QStringLiteral("TARIH"), ColumnKind::Date},
                                                 {QStringLiteral("KTARIH"), ColumnKind::DateTime}};
        // Taken only when the row had no date field and one was adopted. For example, " ktarih "
        // trims and upper-cases to KTARIH, a DateTime column, so it is written to the row.
        const bool taken = d.AdoptDateField(sdm, toolbar, columns);
        QCOMPARE(taken, stored.isEmpty() && !expected.isEmpty());
        QCOMPARE(d.dateField, expected);
        // COALESCE turns a NULL TARIHALANI into an empty string so it compares with the expected
        // text.
        QCOMPARE(value(sdm, QStringLiteral("COALESCE(TARIHALANI,'')"), name), expected);
        QCOMPARE(value(sdm, QStringLiteral("COALESCE(TARIHALANI,'')"), neighbour), stored);
        QVERIFY(st.ui.messages.isEmpty());
    }

    void removeTakesTheDesignAlong_data() { TestStation::addBackendRows(); }
    void removeTakesTheDesignAlong()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        const QString name = QStringLiteral("FKasa'lar");
        const QString other = QStringLiteral("FKasa");
        // Both forms get two FORMDETAY rows. Removing FKasa'lar must leave FKasa's row and both of
        // its design rows untouched.
        for (const QString &form : {name, other}) {
            QVERIFY(exec(sdm,
                         QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION) VALUES (")
                             + QuotedSql(form) + QStringLiteral(",'Kasa')")));
            for (const char *field : {"KODU", "ADI"})
                QVERIFY(exec(sdm,
                             QStringLiteral("INSERT INTO FORMDETAY (FORMADI,ALANADI) VALUES (")
                                 + QuotedSql(form) + u',' + QuotedSql(QString::fromLatin1(field))
                                 + u')'));
        }
        QVERIFY(FormDefinition::Remove(sdm, name));
        QCOMPARE(count(sdm, QStringLiteral("FORMLAR"), name), 0);
        QCOMPARE(count(sdm, QStringLiteral("FORMDETAY"), name), 0);
        QCOMPARE(count(sdm, QStringLiteral("FORMLAR"), other), 1);
        QCOMPARE(count(sdm, QStringLiteral("FORMDETAY"), other), 2);
        // The next opening writes the definition again.
        FormDefinition::ReadOrInsert(sdm, builtForm(name, QStringLiteral("Kasa")));
        QCOMPARE(count(sdm, QStringLiteral("FORMLAR"), name), 1);
        QVERIFY(st.ui.messages.isEmpty());
    }

    void groupTabsFromTheQuery_data() { TestStation::addBackendRows(); }
    void groupTabsFromTheQuery()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(exec(sdm, QStringLiteral("CREATE TABLE KATEGORI (KODU VARCHAR(10))")));
        QVERIFY(exec(sdm,
                     QStringLiteral("INSERT INTO KATEGORI (KODU) VALUES ('Tatlı'),"
                                    "('İçecek'),('Ana''Yemek')")));
        FormDefinition d;
        d.groupField = QStringLiteral("KATEGORI");
        d.groupSql = QStringLiteral("SELECT KODU FROM KATEGORI ORDER BY KODU");
        d.groupTabs = QStringLiteral("&1 A\r\n&2 B");
        // The three KATEGORI rows replace the row's own "&1 A", "&2 B" lines. "&0 HEPSI" comes
        // first, then "&1 " to "&3 " in query order.
        QStringList tabs = d.GroupTabs(sdm);
        QCOMPARE(tabs.size(), 4);
        QCOMPARE(tabs.first(), QStringLiteral("&0 HEPSI"));
        tabs.removeFirst();
        for (const QString &t : std::as_const(tabs))
            QVERIFY2(t.startsWith(u'&'), qPrintable(t));
        QCOMPARE(tabs.at(0).left(3), QStringLiteral("&1 "));
        QCOMPARE(tabs.at(2).left(3), QStringLiteral("&3 "));
        for (auto &t : tabs)
            t = t.mid(3);
        // The texts are sorted here because the backends order them differently. Code-unit order
        // puts Ana'Yemek, then Tatlı, then İçecek, since İ sorts after T.
        tabs.sort();
        QCOMPARE(tabs,
                 (QStringList{QStringLiteral("Ana'Yemek"),
                              QStringLiteral("Tatlı"),
                              QStringLiteral("İçecek")}));
        // A query that reads nothing leaves the row's own tab lines.
        d.groupSql = QStringLiteral("SELECT KODU FROM KATEGORI WHERE 1=0");
        // An empty result falls back to groupTabs split on "\r\n", after "&0 HEPSI".
        QCOMPARE(d.GroupTabs(sdm),
                 (QStringList{
                     QStringLiteral("&0 HEPSI"), QStringLiteral("&1 A"), QStringLiteral("&2 B")}));
        // A group field that is not a column name runs no query at all.
        d.groupField = QStringLiteral("KATEGORI; DROP TABLE KATEGORI");
        // An unchanged statement count shows that GroupTabs returned an empty list without running
        // any statement.
        const quint64 before = sdm.DB.statementCount();
        QCOMPARE(d.GroupTabs(sdm), QStringList());
        QCOMPARE(sdm.DB.statementCount(), before);
        QVERIFY(st.ui.messages.isEmpty());
    }

    void labelOverrides_data()
    {
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QStringList>("expected"); // component=text, in order
        // Pairs split on ';' and then on the first '='. The component is trimmed, but the text
        // keeps its leading space. Entries with no component or no '=' are dropped, and an empty
        // text is kept.
        QTest::newRow("pairs in order") << "LblKodu=Kod;LblAdi = Adı Soyadı;"
                                        << QStringList{"LblKodu=Kod", "LblAdi= Adı Soyadı"};
        QTest::newRow("text with an equals sign") << "LblA=x=y" << QStringList{"LblA=x=y"};
        QTest::newRow("without a component") << "=x;;LblB" << QStringList();
        QTest::newRow("empty text") << "LblC=" << QStringList{"LblC="};
    }
    void labelOverrides()
    {
        QFETCH(QString, labels);
        QFETCH(QStringList, expected);
        FormDefinition d;
        d.labels = labels;
        QStringList got;
        for (const auto &[component, text] : d.LabelOverrides())
            got << component + u'=' + text;
        QCOMPARE(got, expected);
    }
};

QTEST_MAIN(TestFormDefinition)
#include "tst_FormDefinition.moc"
