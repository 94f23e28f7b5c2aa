// A station's database file read with the sqlite3 shell: the columns the program makes compare
// and sort under the Turkish collation, which the shell learns from the program's extension.

#include "TestStation.h"

#include <QProcess>
#include <QtTest>

namespace {

// The outcome of one shell run. exitCode stays -1 and both texts stay empty when the shell does
// not finish within the wait, so a hung shell fails the checks instead of passing them.
struct ShellResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Each entry of commands goes in as its own -cmd and runs before the statement. The statement is
// the last argument, so the shell executes it and exits; -batch keeps it from prompting. The
// output is trimmed, so a single-value result such as "Z1" compares directly.
ShellResult runShell(const QString &file, const QStringList &commands, const QString &sql)
{
    QStringList args{QStringLiteral("-batch")};
    for (const QString &c : commands)
        args << QStringLiteral("-cmd") << c;
    args << file << sql;
    QProcess p;
    p.start(QStringLiteral("sqlite3"), args);
    ShellResult r;
    // Returns after 30 seconds without a result. A shell that never started ends here too, with
    // exitCode -1.
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

} // namespace

class TestSqliteShell : public QObject
{
    Q_OBJECT

private:
    // Holds the copied database for every test function in this class, so the copy lives as long
    // as the test object.
    QTemporaryDir m_keep;
    QString m_file;

private slots:
    void initTestCase()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        for (const auto &[code, name] : {std::pair{"Z1", "İNCİR"},
                                         std::pair{"Z2", "ılık"},
                                         std::pair{"Z3", "Irmak"},
                                         std::pair{"Z4", "istakoz"}})
            QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"),
                                {QString::fromUtf8(code), QString::fromUtf8(name)}));
        // Releases the station's data module before the file is copied, so the copy is taken once
        // the module is gone.
        st.sdm.reset();
        // A copy that outlives the station (with its write-ahead log, when one is left).
        const QString source = st.params().fileName;
        m_file = m_keep.filePath(QStringLiteral("VELMORA.db"));
        QVERIFY(QFile::copy(source, m_file));
        if (QFile::exists(source + QStringLiteral("-wal")))
            QVERIFY(QFile::copy(source + QStringLiteral("-wal"), m_file + QStringLiteral("-wal")));
    }

    void withoutTheExtensionTheShellRefuses()
    {
        const ShellResult r
            = runShell(m_file, {}, QStringLiteral("SELECT KODU FROM DOVIZ ORDER BY ADI;"));
        // With no extension loaded, ordering by ADI cannot run, because its collation is unknown
        // to the shell. The error text is printed when the check fails.
        QVERIFY2(r.err.contains(QLatin1String("no such collation sequence: TRNOCASE")),
                 qPrintable(r.err));
    }

    void turkishRulesInTheShell_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Appended to every query, so other rows in DOVIZ cannot change a count or an order.
        const QString ours = QStringLiteral(" AND KODU IN ('Z1','Z2','Z3','Z4')");
        QTest::newRow("i pairs with İ")
            << QStringLiteral("SELECT KODU FROM DOVIZ WHERE ADI='incir'") + ours
            << QStringLiteral("Z1");
        QTest::newRow("ı pairs with I")
            << QStringLiteral("SELECT KODU FROM DOVIZ WHERE ADI='ILIK'") + ours
            << QStringLiteral("Z2");
        QTest::newRow("I is not i")
            << QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE ADI='INCIR'") + ours
            << QStringLiteral("0");
        // Traced: ılık and Irmak share a first letter (ı = I), and l < r puts Z2 before Z3. Dotted
        // İNCİR and istakoz come next (i = İ), and n < s puts Z1 before Z4.
        QTest::newRow("Turkish order")
            << QStringLiteral("SELECT group_concat(KODU) FROM (SELECT KODU FROM DOVIZ WHERE 1=1")
                   + ours + QStringLiteral(" ORDER BY ADI)")
            << QStringLiteral("Z2,Z3,Z1,Z4");
        // The pattern comes first. Only Irmak contains RMA.
        QTest::newRow("like") << QStringLiteral("SELECT KODU FROM DOVIZ WHERE TRLIKE('%RMA%',ADI)")
                                     + ours
                              << QStringLiteral("Z3");
    }
    void turkishRulesInTheShell()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // The extension is loaded through -cmd before the statement runs, and a semicolon ends the
        // statement. The error text is checked first, so a failed load shows its own message.
        const ShellResult r = runShell(
            m_file, {QStringLiteral(".load ") + QStringLiteral(TRNOCASE_EXTENSION)}, sql + u';');
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expected);
    }
};

QTEST_GUILESS_MAIN(TestSqliteShell)
#include "tst_SqliteShell.moc"
