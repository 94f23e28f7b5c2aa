// What is shown or kept about a statement or an error never carries a password or card secret.

#include "SecretMask.h"

#include <QtTest>

// Checks that SecretMask keeps password, PIN and card values out of what is shown or logged.
// maskSql replaces the values bound to secret columns in SQL text with ***, and leaves column
// names, read-only references and ordinary values as they are. isSecretColumn decides which column
// names count as secret, and maskFieldLines applies that decision to "NAME : value" listings.
// maskText covers free error text such as a database's key details and hash strings.
class TestSecretMask : public QObject
{
    Q_OBJECT

private slots:
    void maskSql_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shown");
        // same adds a row whose text must come back unchanged; row gives the expected masked form.
        auto same = [](const char *name, const char *sql) {
            QTest::newRow(name) << QString::fromUtf8(sql) << QString::fromUtf8(sql);
        };
        auto row = [](const char *name, const char *sql, const char *shown) {
            QTest::newRow(name) << QString::fromUtf8(sql) << QString::fromUtf8(shown);
        };
        row("assignment",
            "UPDATE \"user\" SET SIFRESI='abc', ADI='Ali' WHERE KODU='X'",
            "UPDATE \"user\" SET SIFRESI='***', ADI='Ali' WHERE KODU='X'");
        row("comparison",
            "SELECT * FROM GARSON WHERE GSIFRE='1234' AND GKODU='G1'",
            "SELECT * FROM GARSON WHERE GSIFRE='***' AND GKODU='G1'");
        // An unquoted number is masked without quotes.
        row("number",
            "SELECT * FROM GARSON WHERE GSIFRE=1234",
            "SELECT * FROM GARSON WHERE GSIFRE=***");
        // The value is masked even when it stands on the left of the comparison.
        row("value first",
            "SELECT * FROM GARSON WHERE '1234' = GSIFRE",
            "SELECT * FROM GARSON WHERE '***' = GSIFRE");
        row("qualified",
            "SELECT * FROM GARSON G WHERE G.GSIFRE = 'x'",
            "SELECT * FROM GARSON G WHERE G.GSIFRE = '***'");
        // Each literal in the IN list is masked separately; the following GKODU value stays.
        row("in list",
            "SELECT * FROM GARSON WHERE GSIFRE IN ('1','2') AND GKODU='A'",
            "SELECT * FROM GARSON WHERE GSIFRE IN ('***','***') AND GKODU='A'");
        // The whole LIKE pattern is masked, wildcard included.
        row("like",
            "SELECT * FROM CARI WHERE KARTNO LIKE '55%'",
            "SELECT * FROM CARI WHERE KARTNO LIKE '***'");
        row("card of a stay",
            "SELECT * FROM CIN WHERE MKARTNO ='778899'",
            "SELECT * FROM CIN WHERE MKARTNO ='***'");
        row("parola column",
            "UPDATE OTEL SET WEBPAROLA='gizli1', ADI='Sahil' WHERE OTELID=1",
            "UPDATE OTEL SET WEBPAROLA='***', ADI='Sahil' WHERE OTELID=1");
        // Literals inside a function call assigned to the column are masked, and the next
        // assignment is untouched.
        row("expression",
            "UPDATE GARSON SET GSIFRE=COALESCE('a','b'), GADI='Ali'",
            "UPDATE GARSON SET GSIFRE=COALESCE('***','***'), GADI='Ali'");
        row("or null",
            "SELECT * FROM \"user\" WHERE KODU='A' AND (SIFRESI='x' OR SIFRESI IS NULL)",
            "SELECT * FROM \"user\" WHERE KODU='A' AND (SIFRESI='***' OR SIFRESI IS NULL)");
        row("insert",
            "INSERT INTO GARSON (GKODU,GSIFRE,GADI) VALUES ('G1','9999','Ali')",
            "INSERT INTO GARSON (GKODU,GSIFRE,GADI) VALUES ('G1','***','Ali')");
        // Values follow their column position in every VALUES tuple, even with a quoted column
        // name and a bare number.
        row("insert rows",
            "INSERT INTO GARSON (GKODU, \"GSIFRE\") VALUES ('G1', '1'), ('G2', 2)",
            "INSERT INTO GARSON (GKODU, \"GSIFRE\") VALUES ('G1', '***'), ('G2', ***)");
        row("insert expression",
            "INSERT INTO GARSON (GSIFRE,GADI) VALUES (UPPER('x'),'Ali')",
            "INSERT INTO GARSON (GSIFRE,GADI) VALUES (UPPER('***'),'Ali')");
        // In CONFIG, VALUESTR is masked only when KEYNAME names a password setting; the ordinary
        // setting below stays visible.
        row("password setting",
            "UPDATE CONFIG SET VALUESTR='p4ss' WHERE PROGNAME='FPOS' AND SECTIONSTR='Sistem' "
            "AND KEYNAME='Sistem Şifresi'",
            "UPDATE CONFIG SET VALUESTR='***' WHERE PROGNAME='FPOS' AND SECTIONSTR='Sistem' "
            "AND KEYNAME='Sistem Şifresi'");
        row("connection password setting",
            "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('FPOS' , "
            "'SQL Server Params', 'Numeric Pswd Encrypted', 'x')",
            "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('FPOS' , "
            "'SQL Server Params', 'Numeric Pswd Encrypted', '***')");
        row("named password",
            "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('FPOS','Sistem',"
            "'Genel Tablolar','gizli')",
            "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('FPOS','Sistem',"
            "'Genel Tablolar','***')");
        // A literal in argon2id hash form is masked whole, whatever its column.
        row("hash anywhere",
            "UPDATE X SET A='$argon2id$v=19$m=65536,t=2,p=1$c29t$aGFz'",
            "UPDATE X SET A='***'");
        // The doubled quote belongs to the literal, so masking stops at the real closing quote and
        // ADI keeps its value.
        row("quote inside",
            "UPDATE \"user\" SET SIFRESI='a''b', ADI='c'",
            "UPDATE \"user\" SET SIFRESI='***', ADI='c'");
        same("ordinary setting",
             "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('FPOS','Sistem',"
             "'Log Tutma Aktif','1')");
        // A secret column only listed for reading has no value to hide.
        same("secret column only read", "SELECT KODU,SIFRESI FROM \"user\" WHERE KODU='A'");
        // A secret name inside a string literal is plain text.
        same("name inside a text", "SELECT * FROM MESAJ WHERE MESAJ='SIFRESI=x'");
        same("no secret", "UPDATE DOVIZ SET ADI='Dolar' WHERE KODU='USD'");
    }
    void maskSql()
    {
        QFETCH(QString, sql);
        QFETCH(QString, shown);
        QCOMPARE(SecretMask::maskSql(sql), shown);
    }

    // The columns whose values grids mask and audit lines leave out.
    void secretColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("secret");
        // Secret names include mixed case and Turkish letters.
        for (const char *name : {"SIFRESI",
                                 "GSIFRE",
                                 "Şifresi",
                                 "KARTNO",
                                 "MKARTNO",
                                 "PAROLA",
                                 "WEBPAROLA",
                                 "Parolası",
                                 "PASSWORD",
                                 "PIN"})
            QTest::newRow(name) << QString::fromUtf8(name) << true;
        // Near misses such as PARA, KARTTIPI and GARSONKODU must not count as secret, so matching
        // is not a bare prefix or substring test.
        for (const char *name : {"KODU", "PARA", "PARABIRIMI", "KARTTIPI", "GARSONKODU"})
            QTest::newRow(name) << QString::fromUtf8(name) << false;
    }
    void secretColumns()
    {
        QFETCH(QString, column);
        QFETCH(bool, secret);
        QCOMPARE(SecretMask::isSecretColumn(column), secret);
        // A record listing shows the name of a secret field, never its value.
        const QString line = column.leftJustified(12) + QStringLiteral(": d3ger");
        QCOMPARE(SecretMask::maskFieldLines(line).contains(QLatin1String("d3ger")), !secret);
    }

    void maskText()
    {
        // The lowercase column in the database's key detail is still found, and only its value is
        // masked.
        QCOMPARE(SecretMask::maskText(QStringLiteral(
                     "duplicate key value violates unique constraint \"pk_garson\"\nDETAIL:  Key "
                     "(gsifre)=(1234) already exists.")),
                 QStringLiteral("duplicate key value violates unique constraint \"pk_garson\"\n"
                                "DETAIL:  Key (gsifre)=(***) already exists."));
        QCOMPARE(SecretMask::maskText(QStringLiteral("Key (kodu)=(A) already exists.")),
                 QStringLiteral("Key (kodu)=(A) already exists."));
        // A hash inside free text is replaced while the words around it stay.
        QCOMPARE(
            SecretMask::maskText(QStringLiteral("hash $argon2id$v=19$m=1,t=2,p=1$YQ$Yg okunamadı")),
            QStringLiteral("hash *** okunamadı"));
    }

    void maskFieldLines()
    {
        // Lines are split on \r, and only the SIFRESI and GSIFRE values become ***.
        QCOMPARE(SecretMask::maskFieldLines(QStringLiteral("KODU        : A\rSIFRESI     : x\r"
                                                           "GSIFRE      : 12\rADI         : B")),
                 QStringLiteral("KODU        : A\rSIFRESI     : ***\rGSIFRE      : ***\r"
                                "ADI         : B"));
    }
};

QTEST_GUILESS_MAIN(TestSecretMask)
#include "tst_SecretMask.moc"
