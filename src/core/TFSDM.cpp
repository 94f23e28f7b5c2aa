/*
 * Holds the run's database connection and settings and reads them in a set order: the constructor
 * hooks SQL echo, translation and the trace's business date onto the members; Start reads the
 * connection from the database arguments or the station's Database.Ini, opens the database, then
 * DataModuleCreate reads host identity, start-up settings and currency before the schema steps.
 * ReadConnectionSettings runs again later and keeps any override across reads. The rest serves the
 * running program: the login status line, password prompts that turn clear-text passwords into
 * hashes, currency rates, seeding DOVIZ and recording access in ERISIM.
 */
#include "TFSDM.h"

#include "DefaultObjects.h"
#include "IniFile.h"
#include "PasswordHash.h"
#include "SqlText.h"
#include "WaiterSecret.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSqlQuery>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

// The station folder, user interaction and clock are kept by reference and must outlive the
// module; the lambdas below capture this, so they are valid only while the module exists.
TFSDM::TFSDM(const StationFolder &stationFolder,
             UserInteraction &userInteraction,
             const Clock &wallClock,
             const Options &options)
    : station(stationFolder)
    , ui(userInteraction)
    , clock(wallClock)
{
    // Empty names here are filled from the machine by ReadHostIdentity during DataModuleCreate.
    stationName = options.stationName;
    systemUser = options.systemUser;
    // The echo and SQL-to-LOG see every statement, on whichever database gets opened.
    DB.setWillExecute([this](const QString &sql) { DBWillExecute(sql); });
    translator = [this](const QString &text) { return translation.Translate(text); };
    // The SQL trace is filed under the business date; a new date written to Database.Ini has
    // the connection settings read again.
    actionTrace.programDate = [this] { return ProgramDate(); };
    programDates.connectionFileWritten = [this] { ReadConnectionSettings(false); };
}

TFSDM::~TFSDM()
{
    // Open queries are released before the connection closes, so none is left holding it.
    sqlExec.releaseQueries();
    DB.close();
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool TFSDM::Start(const QStringList &databaseArguments)
{
    // Kept for later: every further ReadConnectionSettings, such as the one after a new program
    // date is written, parses these arguments again instead of reading Database.Ini.
    commandLine = databaseArguments;
    ReadConnectionSettings(true);
    // Bad arguments, an unreadable connection file, or settings naming no usable database even
    // after the selector end the start with nothing opened.
    if (!connectionFileError.isEmpty())
        return false;
    if (!connection.configured)
        return false;
    // A database that is already open is kept as it is.
    if (!DB.isOpen() && !OpenDatabase())
        return false;
    DataModuleCreate();
    return true;
}

void TFSDM::ReadConnectionSettings(bool allowSelection)
{
    // Cleared first, so the caller sees only an error from this read.
    connectionFileError.clear();
    if (!commandLine.isEmpty()) {
        ConnectionSettings fromArgs;
        QString error;
        // Wrong arguments leave the connection unconfigured and the error recorded, which makes
        // Start fail.
        if (!ParseDatabaseArguments(commandLine, station, &fromArgs, &error)) {
            ShowError(error);
            connection.configured = false;
            connectionFileError = error;
            return;
        }
        // The override is carried over from the previous settings on every read, whether they now
        // come from the arguments or from the file.
        fromArgs.hasOverride = connection.hasOverride;
        fromArgs.override = connection.override;
        connection = fromArgs;
        return;
    }

    // An unreadable connection file is reported and left as it is: nothing writes over it.
    IniFile ini(station.path(QStringLiteral("Database.Ini")));
    if (!ini.load()) {
        connectionFileError = ini.error();
        ShowError(Translate(QStringLiteral("Bağlantı dosyası okunamadı: ")) + ini.error());
        connection.configured = false;
        return;
    }

    ConnectionSettings c;
    c.hasOverride = connection.hasOverride;
    c.override = connection.override;
    // The server-kind flag decides below whether the server's database name or the station's
    // database file is read.
    c.serverKind = ReadServerKindSetting();
    c.password = ReadConnectionSetting(
        QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"), QString());
    c.server = ReadServerNameSetting();
    c.login = ReadConnectionSetting(
        QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), QStringLiteral("SA"));
    c.programDateFollowsZ = ReadConnectionSetting(QStringLiteral("Otel"),
                                                  QStringLiteral("Program Tarihi Gece Raporu "
                                                                 "Alınca Değişsin"),
                                                  QStringLiteral("1"))
                            == QLatin1String("1");
    // Usable means a non-blank server name for a server, and an existing file for a file database.
    bool usable = false;
    if (c.serverKind) {
        c.databaseName = ReadServerDatabaseSetting();
        usable = !c.server.trimmed().isEmpty();
    } else {
        c.databaseFile
            = StationFolder::normalize(ReadConnectionSetting(applicationSection,
                                                             QStringLiteral("Veri Tabanı Dosyası"),
                                                             QStringLiteral("DB/VELMORA.db")));
        usable = QFileInfo(c.params(station).fileName).isFile();
    }
    c.configured = usable;
    connection = c;
    // Only a read with allowSelection, as Start does, may open the selector; the later reads from
    // DataModuleCreate and the program-date hook pass false.
    if (!usable && allowSelection && databaseSelector)
        databaseSelector();
}

bool TFSDM::OpenDatabase()
{
    QString error;
    // Queries of the previous connection are released and its state reset before the new one
    // opens.
    sqlExec.releaseQueries();
    sqlExec.connectionReset();
    const ConnectionParams params = connection.params(station);
    if (params.kind == SqlDialect::Kind::File)
        station.protectDatabaseFile(params.fileName);
    if (!DB.open(params, &error)) {
        ShowError(error);
        return false;
    }
    // A database without tables is new: it gets the default objects at once.
    if (DB.tables().isEmpty() && !DefaultObjects::ensure(DB, &error)) {
        ShowError(error);
        DB.close();
        return false;
    }
    return true;
}

QString TFSDM::BuildConnectionString() const
{
    return ::BuildConnectionString(connection, station);
}

QString TFSDM::DatabaseName() const
{
    // Empty only when there is neither an open database nor a configured connection.
    if (!DB.isOpen() && !connection.configured)
        return QString();
    return ::DatabaseName(connection.params(station));
}

QStringList TFSDM::ListTables()
{
    return DB.tables();
}

void TFSDM::DataModuleCreate()
{
    // 1
    listRowLimit = 1000;
    sqlToLog = false;
    userLevel = 0;
    // 2: the default objects this program relies on, LOGLISTESI among them; on a complete
    // database only the catalog is asked.
    QString error;
    // A failure here is only shown on the status line; start-up goes on.
    if (!DefaultObjects::ensure(DB, &error))
        ShowStatus(error);
    // 3
    ReadConnectionSettings(false);
    // Without a usable connection the remaining steps are skipped, leaving the host identity and
    // the other settings unread.
    if (!connection.configured)
        return;
    // 4, 5
    ReadHostIdentity();
    // 6
    ReadStartupSettingsFirst();
    // 7
    station.ensureFolder(QStringLiteral("MNU"));
    // userMenuByNetworkUser, read in step 6, picks the name: station KASA1 gives MNU/KASA1.MNU
    // under the station folder, otherwise the system user's name is used.
    userMenuFile
        = station.path(QStringLiteral("MNU/") + (userMenuByNetworkUser ? systemUser : stationName)
                       + QStringLiteral(".MNU"));
    // 8
    ProgramDate();
    // 9
    SetUpCurrency();
    // 10
    language = QStringLiteral("TURKISH");
    translationActive = false;
    // 11
    station.ensureFolder(QStringLiteral("Rpr"));
    station.ensureFolder(QStringLiteral("Tsr"));
    // 12
    sqlTrace = false;
    // 13
    ReadStartupSettingsRest();
    // 14: the start-up schema steps (LOGLISTESI version 2, ERISIM, OTEL), each once per
    // database; they run after the station is known, as its settings choose how errors show.
    schema.RunStartUpSteps();
}

void TFSDM::ReadHostIdentity()
{
    if (stationName.isEmpty())
        stationName = QSysInfo::machineHostName().section(u'.', 0, 0).toUpper();
    if (systemUser.isEmpty()) {
        // The name of the effective user id from the password database; USER from the environment
        // when it has no entry.
        if (const passwd *pw = getpwuid(geteuid()))
            systemUser = QString::fromLocal8Bit(pw->pw_name);
        else
            systemUser = qEnvironmentVariable("USER");
    }
    hostName = QSysInfo::machineHostName();
    // The station's own address on the network, without a name-server round trip.
    hostAddress.clear();
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            hostAddress = a.toString();
            break;
        }
    }
    if (hostAddress.isEmpty())
        hostAddress = QStringLiteral("127.0.0.1");
}

static int toIntOr(const QString &text, int fallback)
{
    // Text is trimmed first: " 12 " gives 12, while "", "abc" or "1.5" give the fallback.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

void TFSDM::ReadStartupSettingsFirst()
{
    // Each switch below is on only when its setting reads exactly "1"; any other text turns it
    // off.
    const QString one = QStringLiteral("1");
    excelBackgroundColors = ReadSetting(QStringLiteral("Excel"),
                                        QStringLiteral("Excelde Background Renkleri Kullan"),
                                        one)
                            == one;
    listOutputKind = toIntOr(ReadStationSetting(QStringLiteral("Printer"),
                                                QStringLiteral("Listeden Çıktı Türü (0:EkranI "
                                                               "1:EkranII 2:Excel 3:Dosya 5:XML "
                                                               "9:Yazici)"),
                                                QStringLiteral("0")),
                             0);
    userMenuByNetworkUser = ReadSetting(QStringLiteral("Menu"),
                                        QStringLiteral("Kullanıcı Tanımlı Raporlar Network User "
                                                       "Name Gore"),
                                        QStringLiteral("0"))
                            == one;
    gridBold = ReadSetting(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Koyu Yazi"), one)
               == one;
    gridFontSizeChanges = ReadSetting(QStringLiteral("Gorunum"),
                                      QStringLiteral("Std Formda Yazi Buyuklugu Degissin"),
                                      one)
                          == one;
    // The font size is read only when it may change; otherwise gridFontSize keeps its earlier
    // value.
    if (gridFontSizeChanges)
        gridFontSize = toIntOr(ReadSetting(QStringLiteral("Gorunum"),
                                           QStringLiteral("Std Formda Yazi Fontu"),
                                           QStringLiteral("9")),
                               9);
}

void TFSDM::SetUpCurrency()
{
    WriteSetting(QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL"));
    localCurrency
        = ReadSetting(QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL"))
              .toUpper();
    // With no main currency set, the local currency is the main one, and its rate is looked up for
    // today.
    mainCurrency
        = ReadSetting(QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"), localCurrency);
    mainCurrencyRate = CurrencyRate(mainCurrency, QString(), clock.today());
    const QString code = QuotedSql(localCurrency);
    QSqlQuery q = DB.query(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU=") + code);
    // The local currency gets a DOVIZ row when it has none; a failed query inserts nothing.
    if (q.isActive() && !q.next())
        DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (") + code
                + QStringLiteral(",'TURK LIRASI')"));
}

void TFSDM::ReadStartupSettingsRest()
{
    const QString one = QStringLiteral("1");
    const QString zero = QStringLiteral("0");
    reportTitle2 = ReadConnectionSetting(
        QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2"), QString());
    reportShowSqlWithFilters = ReadSetting(QStringLiteral("Rapor Tasarım"),
                                           QStringLiteral("Raporlarken SQL i Filitreleri ile "
                                                          "Birlikte Göster"),
                                           zero)
                               == one;
    noRightMessage = ReadSetting(
        QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
    securityActive = ReadSecuritySystemActive();
    // The cache is on while its own switch is read.
    settings.setCacheActive(true);
    // The setting "0", or any text other than "1", turns the cache off again once read.
    settings.setCacheActive(
        ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Parametreleri Hafızada Tut"), one)
        == one);
    listRowLimit = toIntOr(ReadSetting(QStringLiteral("DataSet"),
                                       QStringLiteral("Listelerde Std Kayit Sayisi"),
                                       QStringLiteral("1000")),
                           1000);
    // Activity logging stays off whenever an audit user is set, whatever the setting says.
    activityLogActive
        = ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Log Tutma Aktif"), one) == one
          && auditUser.isEmpty();
    recordFormNames
        = ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), zero)
          == one;
    trialBalanceByDifference = ReadSetting(QStringLiteral("Genel Tanimlar"),
                                           QStringLiteral("Mizanda Bakiye Sutunlarini Fark "
                                                          "Alarak Hesapla"),
                                           zero)
                               == one;
    reportScreenReadOnly = ReadSetting(QStringLiteral("Rapor Tasarim"),
                                       QStringLiteral("Ekran Ciktisina Mudahale Edilemesin"),
                                       one)
                           == one;
    // A non-number falls back to 2 decimals.
    standardDecimals = toIntOr(
        ReadSetting(QStringLiteral("TL"), QStringLiteral("TL Std Kusurat"), QStringLiteral("2")),
        2);
    formsAsChildWindows = ReadFormsAsChildWindows();
}

bool TFSDM::ReadServerKindSetting()
{
    return ReadConnectionSetting(
               QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"))
           == QLatin1String("1");
}

QString TFSDM::ReadServerNameSetting()
{
    return ReadConnectionSetting(
        QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QString());
}

QString TFSDM::ReadServerDatabaseSetting()
{
    return ReadConnectionSetting(QStringLiteral("SQL Server Params"),
                                 QStringLiteral("Database Name"),
                                 QStringLiteral("VELMORA"));
}

bool TFSDM::ReadSecuritySystemActive()
{
    return ReadFlag(
        QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), false);
}

bool TFSDM::ReadFormsAsChildWindows()
{
    return ReadFlag(QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"), true);
}

bool TFSDM::ReadDatabaseLogActive()
{
    return ReadFlag(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), true);
}

bool TFSDM::ReadHappyHourInDepartment(const QString &departmentCode)
{
    return ReadFlag(QStringLiteral("Urun"),
                    departmentCode + QStringLiteral(" Nolu Departmanda Happy Hour Uygula"),
                    false);
}

// ---------------------------------------------------------------------------------------------
// Messages

QString TFSDM::LoginStatusText()
{
    // The business date when a database is open, otherwise the clock's date.
    const QString date = regional.formatDate(DB.isOpen() ? ProgramDate() : clock.today());
    const QString head = date + QStringLiteral(" : ") + currentUser + QStringLiteral(" (")
                         + QString::number(userLevel) + QStringLiteral(") Logged In ");
    // For a server database the line names the database and a branch part: "Tüm Şubeler" without a
    // branch code, the code otherwise, and the allowed list in place of both when one is set.
    if (connection.params(station).kind == SqlDialect::Kind::Server) {
        QString branch = branchCode.isEmpty() ? QStringLiteral(" Tüm Şubeler ")
                                              : QStringLiteral(" Şube : ") + branchCode + u' ';
        if (!allowedBranches.isEmpty())
            branch = QStringLiteral(" Şubeler : ") + allowedBranches;
        return head + DatabaseName() + branch + u' ' + mainCurrency + u' ' + language;
    }
    // For a file database the line names the file, or says that none is selected.
    QString source = connection.configured ? connection.params(station).fileName : QString();
    if (source.isEmpty())
        source = QStringLiteral("No Database Selected");
    return head + source + u' ' + mainCurrency + u' ' + language;
}

void TFSDM::ShowLoginStatus()
{
    ui.setStatus(1, LoginStatusText());
}

bool TFSDM::AskSystemPassword()
{
    QString typed;
    const bool ok = ui.inputPassword(QStringLiteral("Please Enter System Password"),
                                     Translate(QStringLiteral("Sistem Şifrenizi Giriniz.")),
                                     &typed);
    const QString stored
        = ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QString());
    // Cancel and a wrong password both end in the same no-right message and false.
    if (ok && PasswordHash::verify(stored, typed)) {
        // A password still kept in clear is replaced by its hash once it has matched.
        if (!stored.isEmpty() && !PasswordHash::isHash(stored))
            WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Sistem Şifresi"),
                         PasswordHash::hash(typed));
        return true;
    }
    ShowInfo(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    return false;
}

bool TFSDM::AskNamedPassword(const QString &name)
{
    const QString stored = ReadSetting(QStringLiteral("Sistem"), name, QString());
    // No password stored under this name means the step needs none: true without asking.
    if (stored.isEmpty())
        return true;
    QString typed;
    const bool ok = ui.inputPassword(name + QStringLiteral(" Giriniz"),
                                     Translate(QStringLiteral("Sistem Şifrenizi Giriniz.")),
                                     &typed);
    if (ok && PasswordHash::verify(stored, typed)) {
        // A matching clear-text value is replaced by its hash, as in AskSystemPassword.
        if (!PasswordHash::isHash(stored))
            WriteSetting(QStringLiteral("Sistem"), name, PasswordHash::hash(typed));
        return true;
    }
    ShowInfo(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    return false;
}

QString TFSDM::StoredSecret(const QString &column, const QString &value)
{
    // An empty value stays empty, so no hash is stored for a blank secret.
    if (value.isEmpty())
        return QString();
    // Columns looked up by their value get WaiterSecret's keyed hash; every other column gets
    // PasswordHash.
    if (WaiterSecret::isLookedUpByValue(column))
        return WaiterSecret(DB, settings).keyedHash(value);
    return PasswordHash::hash(value);
}

void TFSDM::SetPasswordSetting(const QString &key, const QString &password)
{
    // An empty password clears the setting instead of storing a hash.
    WriteSetting(QStringLiteral("Sistem"),
                 key,
                 password.isEmpty() ? QString() : PasswordHash::hash(password));
}

// ---------------------------------------------------------------------------------------------
// Currencies

double TFSDM::CurrencyRate(const QString &code, const QString &rateColumn, const QDate &date)
{
    if (code.isEmpty())
        return 1.0;
    // Column choice: empty gives KUR3, "kur2" gives KUR2, a name not starting with KUR takes the
    // "Standart Kur Tipi" setting, and anything outside KUR1 to KUR4, such as KUR9, falls back to
    // KUR3 before it goes into the SQL.
    QString column = rateColumn.isEmpty() ? QStringLiteral("KUR3") : rateColumn.toUpper();
    if (!column.startsWith(QLatin1String("KUR")))
        column = ReadSetting(QStringLiteral("Sistem"),
                             QStringLiteral("Standart Kur Tipi"),
                             QStringLiteral("KUR3"))
                     .toUpper();
    // Only the four rate columns of DOVIZISL may be named.
    static const QStringList rateColumns = {QStringLiteral("KUR1"),
                                            QStringLiteral("KUR2"),
                                            QStringLiteral("KUR3"),
                                            QStringLiteral("KUR4")};
    if (!rateColumns.contains(column))
        column = QStringLiteral("KUR3");
    QString error;
    QSqlQuery q = DB.query(
        QStringLiteral("SELECT ") + column + QStringLiteral(" AS SONUC FROM DOVIZISL WHERE TARIH=")
            + SqlDateLiteral(date) + QStringLiteral(" AND KODU=") + QuotedSql(code),
        &error);
    if (!q.isActive())
        return 1.0; // a database error reads as 0, and a rate of 0 counts as 1
    // No row for that date and code also gives 1.0.
    if (!q.next())
        return 1.0;
    const double rate = q.value(0).toDouble();
    return rate == 0.0 ? 1.0 : rate;
}

void TFSDM::SeedCurrencies()
{
    QSqlQuery q = DB.query(QStringLiteral("SELECT COUNT(*) FROM DOVIZ"));
    // Seeds only an empty DOVIZ; a failed count or any existing row leaves it untouched.
    if (!q.isActive() || !q.next() || q.value(0).toInt() > 0)
        return;
    for (const char *code : {"TL", "USD", "EURO", "GBP"})
        DB.exec(QStringLiteral("INSERT INTO DOVIZ (KODU) VALUES (")
                + QuotedSql(QString::fromLatin1(code)) + u')');
}

void TFSDM::TrackAccess(const QString &status)
{
    // Tracking is on unless the setting reads other than "1".
    if (ReadSetting(
            QStringLiteral("Sistem"), QStringLiteral("Erisimleri izle"), QStringLiteral("1"))
        != QLatin1String("1"))
        return;
    const QVariant idValue = DB.scalar(QStringLiteral("SELECT USERID FROM \"user\" WHERE KODU=")
                                       + QuotedSql(currentUser));
    // A user missing from "user" gives an invalid value that reads as id 0, and the access is
    // filed under 0.
    const qlonglong id = idValue.toLongLong();
    const QString idText = QString::number(id);
    const QDateTime now = clock.now();
    const QString dateLit = SqlDateLiteral(now.date());
    const QString timeLit = SqlTimeLiteral(now.time());
    const QString branch = QString::number(branchId);
    // One ERISIM row per user: updated with date, time, branch and status when present, inserted
    // otherwise.
    QSqlQuery q = DB.query(QStringLiteral("SELECT * FROM ERISIM WHERE USERID=") + idText);
    if (q.isActive() && q.next()) {
        DB.exec(QStringLiteral("UPDATE ERISIM SET TARIH=") + dateLit + QStringLiteral(",SAAT=")
                + timeLit + QStringLiteral(",SUBEID=") + branch + QStringLiteral(",STATU=")
                + QuotedSql(status) + QStringLiteral(" WHERE USERID=") + idText);
    } else {
        DB.exec(QStringLiteral("INSERT INTO ERISIM (USERID,TARIH,SAAT,SUBEID,STATU) VALUES (")
                + idText + u',' + dateLit + u',' + timeLit + u',' + branch + u','
                + QuotedSql(status) + QStringLiteral(") "));
    }
}
