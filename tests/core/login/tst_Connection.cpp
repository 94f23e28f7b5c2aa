// Choosing, opening and creating the company database.

#include "TestStation.h"

#include "BranchDatabase.h"
#include "CompanyDatabase.h"
#include "DatabaseSelection.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare equal; the before/after byte checks below depend on this.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is truncated before writing. If the open fails, QVERIFY records the failure and returns
// only from this helper, so the calling test keeps running.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the test of the same
// name, and QFETCH reads a row's columns inside that test.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    // The rows come from TestStation, so branchDatabase runs once per row. VELMORA_BACKEND then
    // declares the backend variable from the current row.
    void branchDatabase_data() { TestStation::addBackendRows(); }
    void branchDatabase()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // Branch 4 gets a hotel text naming a relative file and an accounting text whose server is
        // empty. The default Open uses the first text; the Accounting source uses the second and
        // is expected to fail.
        QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI,"
                                           "HOTELCONNSTR,KRMCONNSTR) VALUES (4,'MRK','MERKEZ',"
                                           "'Data Source=SUBE4.db','Server=;Database=X')")));
        // Without the user's branch the branch database is not opened at all.
        TVelmoraDB ent;
        // A branchId of 0 means the user has no branch. Open must refuse with exactly one message
        // and leave ent closed.
        sdm.branchId = 0;
        st.ui.clear();
        QVERIFY(!BranchDatabase(sdm).Open(ent));
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz.")});
        QVERIFY(!ent.isOpen());
        // With it, the branch's connection text chooses the database (a file under DB/ here).
        sdm.branchId = 4;
        // The branch file is made first, with the third open argument true, in the station's DB
        // folder. The relative name SUBE4.db in the connection text has to resolve to that folder,
        // as the fileName check shows.
        QString error;
        TVelmoraDB file;
        ConnectionParams made;
        made.fileName = st.path(QStringLiteral("DB/SUBE4.db"));
        QVERIFY(QDir().mkpath(st.path(QStringLiteral("DB"))));
        QVERIFY2(file.open(made, &error, true), qPrintable(error));
        // The table is created with one column, yet the check after Open expects two. Opening the
        // branch database is therefore expected to alter this table.
        QVERIFY(file.exec(QStringLiteral("CREATE TABLE DEPGGMUH (ID INTEGER)")));
        file.close();
        st.ui.clear();
        // With the branch set and its file present, Open must succeed and show no message.
        QVERIFY(BranchDatabase(sdm).Open(ent));
        QVERIFY(st.ui.messageTexts().isEmpty());
        QCOMPARE(ent.params().fileName, st.path(QStringLiteral("DB/SUBE4.db")));
        QVERIFY(ent.columns(QStringLiteral("DEPGGMUH")).size() == 2);
        ent.close();
        // The accounting text names no server, so this source must fail and leave ent closed, even
        // though the hotel source worked.
        QVERIFY(!BranchDatabase(sdm).Open(ent, BranchDatabase::Source::Accounting));
        QVERIFY(!ent.isOpen());
    }

    // Each row holds a connection text, whether parsing should succeed, and describe() for the
    // result. For example, "Data Source=db1,5433;Initial Catalog=OTEL;User ID=pos" gives host db1,
    // port 5433, user pos and database OTEL, shown as "pos@db1:5433/OTEL". Keys match in any case,
    // and blanks around separators are ignored.
    void branchConnectionText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("described");
        QTest::newRow("server") << QStringLiteral(
            "Provider=SQLOLEDB;Data Source=db1,5433;Initial Catalog=OTEL;User ID=pos;Password=x")
                                << true << QStringLiteral("pos@db1:5433/OTEL");
        QTest::newRow("keys any case") << QStringLiteral("server=db2 ; DATABASE=ACC; uid=u") << true
                                       << QStringLiteral("u@db2/ACC");
        QTest::newRow("relative file")
            << QStringLiteral("Data Source=B.sqlite") << true << QStringLiteral("/st/DB/B.sqlite");
        QTest::newRow("absolute file")
            << QStringLiteral("Data Source=/x/B.db") << true << QStringLiteral("/x/B.db");
        QTest::newRow("server without database")
            << QStringLiteral("Data Source=db1") << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
    }
    void branchConnectionText()
    {
        QFETCH(QString, text);
        QFETCH(bool, usable);
        QFETCH(QString, described);
        ConnectionParams p;
        // "/st/DB" is the base folder. A relative file such as B.sqlite becomes "/st/DB/B.sqlite",
        // while an absolute one is kept as given.
        QCOMPARE(BranchDatabase::ParseConnectionText(text, QStringLiteral("/st/DB"), &p), usable);
        // describe() is only compared for usable rows, since the content of p after a failed parse
        // is not checked.
        if (usable)
            QCOMPARE(p.describe(), described);
    }

    // Three settings that cannot give a database: server mode with no database name, no settings
    // file, and file mode naming a file that does not exist.
    void unusableSettingsOpenTheSelection_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("server without name") << QByteArray("[Database]\nSQL Server 2000=1\n");
        QTest::newRow("no file at all") << QByteArray();
        QTest::newRow("missing database file") << QByteArray(
            "[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB/YOK.db\n");
    }
    void unusableSettingsOpenTheSelection()
    {
        QFETCH(QByteArray, ini);
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        const QString path = st.path(QStringLiteral("Database.Ini"));
        // The file is removed first so the empty row really starts without one; the other rows
        // write their own content.
        QFile::remove(path);
        if (!ini.isEmpty())
            writeBytes(path, ini);
        TFSDM &sdm = st.newSdm();
        int selections = 0;
        // The selector only counts calls instead of showing a window. Each unusable setting must
        // call it exactly once, and Start still fails because the stub chooses nothing.
        sdm.databaseSelector = [&selections]() { ++selections; };
        QVERIFY(!sdm.Start({}));
        QCOMPARE(selections, 1);
        QVERIFY(!sdm.DB.isOpen());
    }

    void selectionWindowChoiceIsUsed()
    {
        // The selection picks the station's file: the start goes on with it.
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        // Server mode with no database name forces Start to call the selector.
        writeBytes(st.path(QStringLiteral("Database.Ini")), "[Database]\nSQL Server 2000=1\n");
        TFSDM &sdm = st.newSdm();
        // The selector drives a real DatabaseSelection. Begin lists the DB folder's files, which
        // here must be just TEST.db, and Choose picks that file on the file page.
        sdm.databaseSelector = [&sdm]() {
            DatabaseSelection selection(sdm);
            selection.Begin();
            QCOMPARE(selection.FileDatabases(), QStringList{QStringLiteral("TEST.db")});
            QVERIFY(selection.Choose(
                DatabaseSelection::FileKind, {}, {}, {}, QStringLiteral("TEST.db"), false));
        };
        // A yes is queued for the confirmation question whose start is compared after Start.
        st.ui.answer(true); // "Açılıştaki Varsayılan Şirketi TEST.db Olarak Seçtiniz ..."
        QVERIFY(sdm.Start({}));
        QVERIFY(st.ui.questions.first().startsWith(
            QStringLiteral("Açılıştaki Varsayılan Şirketi TEST.db Olarak Seçtiniz ;\r")));
        QVERIFY(sdm.DB.isOpen());
        // After the choice, the settings file must be switched to file mode ("0") and store the
        // path relative to the station, DB/TEST.db.
        IniFile ini(st.path(QStringLiteral("Database.Ini")));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("Database"), QStringLiteral("SQL Server 2000")),
                 QStringLiteral("0"));
        QCOMPARE(ini.value(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")),
                 QStringLiteral("DB/TEST.db"));
        // Status slot 1 holds the login text once Start succeeds.
        QVERIFY(st.ui.status[1].contains(QStringLiteral("Logged In")));
    }

    void declinedChoiceChangesNothing()
    {
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        TFSDM &sdm = st.newSdm();
        QVERIFY(sdm.Start({}));
        // The file is snapshotted after a good start. A declined confirmation and each refused
        // server choice must leave it byte-for-byte unchanged.
        const QByteArray before = readBytes(st.path(QStringLiteral("Database.Ini")));
        DatabaseSelection selection(sdm);
        // Answering no to the confirmation makes Choose return false without writing the settings.
        st.ui.answer(false);
        QVERIFY(!selection.Choose(
            DatabaseSelection::FileKind, {}, {}, {}, QStringLiteral("TEST.db"), false));
        QCOMPARE(readBytes(st.path(QStringLiteral("Database.Ini"))), before);
        // Inputs missing on the server page: told, nothing asked.
        st.ui.clear();
        // Each missing server-page input gets its own single message: no server name, no user
        // name, and the final flag false. None of them asks a question, as the empty question list
        // checks.
        QVERIFY(!selection.Choose(DatabaseSelection::ServerKind,
                                  QString(),
                                  QStringLiteral("u"),
                                  {},
                                  QStringLiteral("X"),
                                  true));
        QCOMPARE(st.ui.messageTexts(), QStringList{QStringLiteral("Önce Server Adını Yazınız")});
        st.ui.clear();
        QVERIFY(!selection.Choose(DatabaseSelection::ServerKind,
                                  QStringLiteral("h"),
                                  QString(),
                                  {},
                                  QStringLiteral("X"),
                                  true));
        QCOMPARE(st.ui.messageTexts(), QStringList{QStringLiteral("Önce User Adını Yazınız")});
        st.ui.clear();
        QVERIFY(!selection.Choose(DatabaseSelection::ServerKind,
                                  QStringLiteral("h"),
                                  QStringLiteral("u"),
                                  {},
                                  QStringLiteral("X"),
                                  false));
        QCOMPARE(st.ui.messageTexts(), QStringList{QStringLiteral("Önce Databaseleri Seçiniz")});
        QVERIFY(st.ui.questions.isEmpty());
        QCOMPARE(readBytes(st.path(QStringLiteral("Database.Ini"))), before);
    }

    void brokenConnectionFileIsReportedAndKept()
    {
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        const QString path = st.path(QStringLiteral("Database.Ini"));
        // The third line has no key=value form, so the file cannot be read as settings.
        const QByteArray broken("[Database]\nSQL Server 2000=0\nnot a key line\n");
        writeBytes(path, broken);
        TFSDM &sdm = st.newSdm();
        int selections = 0;
        sdm.databaseSelector = [&selections]() { ++selections; };
        // A file that cannot be read stops Start without calling the selector. It shows one
        // message naming the third line and keeps the file unchanged, so nothing overwrites it.
        QVERIFY(!sdm.Start({}));
        QCOMPARE(selections, 0);
        QCOMPARE(st.ui.messages.size(), 1);
        QVERIFY(st.ui.messages.first().second.contains(QStringLiteral("satır 3")));
        QCOMPARE(readBytes(path), broken);
    }

    void commandLineFileDatabase()
    {
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        QFile::remove(st.path(QStringLiteral("Database.Ini")));
        TFSDM &sdm = st.newSdm();
        // A single argument is taken as a database file relative to the station folder.
        QVERIFY(sdm.Start({QStringLiteral("DB/TEST.db")}));
        QVERIFY(sdm.DB.isOpen());
        QCOMPARE(sdm.DB.params().fileName, st.params().fileName);
        // DatabaseName gives only the file name, not the path.
        QCOMPARE(sdm.DatabaseName(), QStringLiteral("TEST.db"));
        // A database named on the command line counts as configured and is not remembered.
        QVERIFY(sdm.connection.configured);
        // Either no settings file exists, or it has no hotel file entry; the command-line choice
        // is not written back.
        QVERIFY(!QFile::exists(st.path(QStringLiteral("Database.Ini")))
                || IniFile(st.path(QStringLiteral("Database.Ini")))
                       .value(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"))
                       .isEmpty());
        QVERIFY(!sdm.stationName.isEmpty());

        st.ui.clear();
        // A file that does not exist stops Start with the usage message, and the file must not be
        // created.
        QVERIFY(!st.newSdm().Start({QStringLiteral("DB/YOK.db")}));
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral(
                     "Database db/velmora.db seklinde Exe den sonra yazılmalıdır.")});
        QVERIFY(!QFile::exists(st.path(QStringLiteral("DB/YOK.db"))));
    }

    void commandLineServerDatabase()
    {
        if (!TestStation::postgresAvailable())
            QSKIP("VELMORA_TEST_PG is not set");
        TestStation st(TestStation::Backend::Postgres, TestStation::Build::Scratch);
        QFile::remove(st.path(QStringLiteral("Database.Ini")));
        const ConnectionParams p = st.params();
        // The server argument is written as host:port, for example "localhost:5432".
        const QString server = p.host + u':' + QString::number(p.port);
        // Three arguments: the server's own password file or trust decides.
        QVERIFY(st.newSdm().Start({p.databaseName, server, p.user}));
        QVERIFY(st.sdm->DB.isOpen());
        QCOMPARE(st.sdm->DatabaseName(), p.databaseName);

        // A login the server refuses: its text is shown and the start ends.
        st.ui.clear();
        // A fourth argument is a password. When the login is refused, the one message must name
        // the user but never contain the password.
        QVERIFY(!st.newSdm().Start({p.databaseName,
                                    server,
                                    QStringLiteral("kimse_yok"),
                                    QStringLiteral("Gizli-Sifre-42")}));
        QCOMPARE(st.ui.messages.size(), 1);
        QVERIFY(st.ui.messages.first().second.contains(QStringLiteral("kimse_yok")));
        QVERIFY(!st.ui.messages.first().second.contains(QStringLiteral("Gizli-Sifre-42")));
    }

    void passwordIsNeverShown()
    {
        if (!TestStation::postgresAvailable())
            QSKIP("VELMORA_TEST_PG is not set");
        TestStation st(TestStation::Backend::Postgres, TestStation::Build::Scratch);
        IniFile ini(st.path(QStringLiteral("Database.Ini")));
        QVERIFY(ini.load());
        // The test server trusts its local logins, so any password opens it.
        ini.setValue(QStringLiteral("SQL Server Params"),
                     QStringLiteral("Numeric Pswd Encrypted"),
                     QStringLiteral("Gizli-Sifre-42"));
        QVERIFY(ini.save(true));
        QVERIFY(st.start());
        // ShowLoginStatus refreshes status slot 1. That slot, the connection string, every message
        // and the whole status history must all be free of the password.
        st.sdm->ShowLoginStatus();
        QVERIFY(!st.ui.status[1].contains(QStringLiteral("Gizli")));
        QVERIFY(!st.sdm->BuildConnectionString().contains(QStringLiteral("Gizli")));
        for (const QString &text : st.ui.messageTexts() + st.ui.statusHistory)
            QVERIFY(!text.contains(QStringLiteral("Gizli")));
    }

    void newFileCompany()
    {
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        // Forcing file mode makes CreateCompanyDatabase take the file path.
        sdm.connection.serverKind = false;
        CompanyDatabase company(sdm);
        st.ui.clear();

        // Bad names are refused before anything is made.
        st.ui.answer(QStringLiteral("SAHIL OTEL"));
        QVERIFY(!company.CreateCompanyDatabase());
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Boşluk veya Noktalama Işareti Kullanmayınız")});
        st.ui.clear();
        // TEST is refused because a company with that code already exists.
        st.ui.answer(QStringLiteral("TEST"));
        QVERIFY(!company.CreateCompanyDatabase());
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("TEST Kodlu Database Zaten Var !")});
        st.ui.clear();
        // An empty QVariant stands for a cancelled name prompt: it ends quietly with no message.
        st.ui.answer(QVariant()); // cancelled
        QVERIFY(!company.CreateCompanyDatabase());
        QVERIFY(st.ui.messages.isEmpty());

        // Declined at the confirmation: no file.
        st.ui.answer(QStringLiteral("SAHIL")).answer(false);
        QVERIFY(!company.CreateCompanyDatabase());
        QVERIFY(!QFile::exists(st.path(QStringLiteral("DB/SAHIL.db"))));
        QVERIFY(sdm.DB.isOpen());

        // Created and made the station's company.
        st.ui.clear();
        // Three answers are queued: the name, the confirmation and a second yes. The unexpected
        // list must stay empty, and it is printed if not.
        st.ui.answer(QStringLiteral("SAHIL")).answer(true).answer(true);
        QVERIFY(company.CreateCompanyDatabase());
        QVERIFY2(st.ui.unexpected.isEmpty(), qPrintable(st.ui.unexpected.join(u'\n')));
        const QString created = st.path(QStringLiteral("DB/SAHIL.db"));
        QVERIFY(QFile::exists(created));
        // Creating a company also leaves DB/RawHotel.db in the folder.
        QVERIFY(QFile::exists(st.path(QStringLiteral("DB/RawHotel.db"))));
        QCOMPARE(st.ui.messageTexts().last(),
                 created + QStringLiteral(": Database Basariyla Yaratilmistir."));
        QCOMPARE(sdm.DB.params().fileName, created);
        QVERIFY(sdm.DB.tables().contains(QStringLiteral("CONFIG")));
        // PTARIH must hold the test station's clock date, not the real date.
        QCOMPARE(SqlDialect::toDate(sdm.DB.scalar(QStringLiteral("SELECT TARIH FROM PTARIH"))),
                 st.clock.today());
        QCOMPARE(IniFile(st.path(QStringLiteral("Database.Ini"))).exists(), true);
        IniFile ini(st.path(QStringLiteral("Database.Ini")));
        QVERIFY(ini.load());
        // The new company becomes the station's company: the settings now point at DB/SAHIL.db,
        // and the status shows its path.
        QCOMPARE(ini.value(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")),
                 QStringLiteral("DB/SAHIL.db"));
        QVERIFY(st.ui.status[1].contains(created));
    }

    void newServerCompany()
    {
        if (!TestStation::postgresAvailable())
            QSKIP("VELMORA_TEST_PG is not set");
        TestStation st(TestStation::Backend::Postgres, TestStation::Build::Scratch);
        QVERIFY(st.start());
        st.ui.clear();
        TFSDM &sdm = *st.sdm;
        // The code takes the current milliseconds modulo 100000, so runs on one server mostly get
        // different names. For example, a time ending in 12345 gives Vt_Sirket_12345.
        const QString code = QStringLiteral("Vt_Sirket_")
                             + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000);
        // The station's script: the last batch has no GO line and must not run.
        QDir().mkpath(st.path(QStringLiteral("DB")));
        // The script is split into batches at GO lines. The checks below expect OTELADI to become
        // the entered code and the trailing batch without GO never to run, so no *_never database
        // appears.
        writeBytes(st.path(QStringLiteral("DB/dbscript.sql")),
                   "CREATE DATABASE \"OTELADI\" TEMPLATE template0\nGO\n"
                   "CREATE DATABASE \"OTELADI_never\" TEMPLATE template0\n");
        // The answers are the code, then no, so the new company is not made the system-wide
        // choice; the settings still name the old database.
        st.ui.answer(code).answer(false);
        CompanyDatabase company(sdm);
        QVERIFY(company.CreateOnServer());
        QCOMPARE(st.ui.messageTexts().last(),
                 code + QStringLiteral(" Kodlu Şirket Başarıyla Yaratılmıştır."));
        // A separate admin connection reads pg_database to see which databases the script actually
        // created.
        auto admin = std::make_unique<TVelmoraDB>();
        QString error;
        QVERIFY(admin->open(TestStation::postgresAdmin(), &error));
        QCOMPARE(
            admin
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname=?"), {code})
                .toInt(),
            1);
        QCOMPARE(admin
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname=?"),
                              {code + QStringLiteral("_never")})
                     .toInt(),
                 0);
        // The new company has the program's tables.
        ConnectionParams p = st.params();
        // The new company is opened with the station's server settings and only the database name
        // changed.
        p.databaseName = code;
        {
            TVelmoraDB company;
            QVERIFY(company.open(p, &error));
            QVERIFY(company.tables().contains(QStringLiteral("CONFIG")));
        }
        // Not chosen for the whole system: Database.Ini still names the old one.
        IniFile ini(st.path(QStringLiteral("Database.Ini")));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name")),
                 st.params().databaseName);

        // The database list of the server shows it.
        DatabaseSelection selection(sdm);
        QStringList names;
        const QString server = st.params().host + u':' + QString::number(st.params().port);
        // The list is read with host:port, the station user and an empty password, and must
        // include the new code.
        QVERIFY(selection.ListServerDatabases(server, st.params().user, {}, &names));
        QVERIFY(names.contains(code));
        // The new database is dropped so repeated runs do not pile up companies. FORCE ends any
        // sessions still using it.
        QVERIFY(admin->exec(QStringLiteral("DROP DATABASE \"") + code
                            + QStringLiteral("\" WITH (FORCE)")));

        // A code with blanks or punctuation never reaches the server.
        st.ui.clear();
        // A code with quotes, blanks and semicolons must be refused by the name check before any
        // statement reaches the server.
        st.ui.answer(QStringLiteral("x\"; DROP DATABASE postgres; --"));
        QVERIFY(!company.CreateOnServer());
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")});
    }
};

// QTEST_GUILESS_MAIN runs the tests under a core application without widgets, so every prompt and
// message goes through st.ui.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_Connection.moc"
