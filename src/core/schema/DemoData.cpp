/*
 * Builds the demo database once and points the station's Database.Ini at it. Prepare creates the
 * file only when it is absent and writes the INI only when it is absent. createDemoDatabase builds
 * the whole database under a temporary name from the base objects, the catalog's POS, hotel and
 * account tables, two bundled SQL scripts and the in-house stays added in code. It renames the
 * file into place only when every step has succeeded. Waiter codes in the script and the demo key
 * card are stored as keyed hashes from WaiterSecret, which take the database's own key.
 */
#include "DemoData.h"

#include "Clock.h"
#include "DefaultObjects.h"
#include "IniFile.h"
#include "SchemaCatalog.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "StationFolder.h"
#include "TVelmoraDB.h"
#include "WaiterSecret.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace DemoData {

// The path is relative: Prepare resolves it through the station folder and writes it, unresolved,
// into the INI.
static const QString demoFile = QStringLiteral("DB/VELMORA.db");

// Replaces every '{GSIFRE:code}' of the script by the quoted keyed hash of the code, under the
// site key the new database gets now.
static bool hashWaiterCodes(TVelmoraDB &db, QString *script, QString *error)
{
    // One WaiterSecret serves every code of the script.
    WaiterSecret secret(db);
    // The match includes the surrounding quotes, so all of '{GSIFRE:1234}' is replaced by the
    // quoted hash.
    static const QRegularExpression marked(QStringLiteral("'\\{GSIFRE:([^}']*)\\}'"));
    QString out;
    qsizetype last = 0;
    auto it = marked.globalMatch(*script);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString hashed = secret.keyedHash(m.captured(1));
        if (hashed.isEmpty()) {
            *error = QStringLiteral("Demo garson şifreleri saklanamadı.");
            return false;
        }
        // The text between the previous match and this one is copied unchanged before the
        // replacement.
        out += script->mid(last, m.capturedStart() - last) + QuotedSql(hashed);
        last = m.capturedEnd();
    }
    // Whatever follows the last match is kept; a script without markers comes back unchanged.
    out += script->mid(last);
    *script = out;
    return true;
}

// A script of the demo from the program's resources.
static bool readDemoScript(const QString &resource, QString *script, QString *error)
{
    // The resource path is read whole and decoded as UTF-8.
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Demo verisi okunamadı.");
        return false;
    }
    *script = QString::fromUtf8(file.readAll());
    return true;
}

// The statements of a script, ended by ";" at a line end; "--" lines are notes.
static bool runDemoScript(TVelmoraDB &db, const QString &script, QString *error)
{
    // Statements are split only where ";" ends a line, so a semicolon inside a line stays part of
    // its statement.
    for (const QString &statement : script.split(QStringLiteral(";\n"))) {
        QStringList lines;
        for (const QString &line : statement.split(u'\n'))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                lines << line;
        // A piece that held only comment lines is empty and skipped. The first failing statement
        // stops the script, with its error left in error.
        const QString sql = lines.join(u'\n').trimmed();
        if (!sql.isEmpty() && !db.exec(sql, error))
            return false;
    }
    return true;
}

// Five guests in house, and the cash stay that cash and card settlements post to; their dates
// follow the demo's day. Room 101 has a limit of 1000 and the key card 1010 (stored as its
// keyed hash); 102 and 202 are all-inclusive; 104's folio is locked; 105 is a complimentary
// stay; 201 is the guest of the agency TUI, 103 of the VIP guest group.
static bool addDemoStays(TVelmoraDB &db, const Clock &clock, QString *error)
{
    struct Guest
    {
        const char16_t *room, *first, *last, *type;
        int nights;
    };
    // Guests here get numbers 1 to 5, used for both the guest id and the stay number. Each stay
    // begins yesterday and ends nights - 1 days from today, so room 101's four nights end in three
    // days.
    const QList<Guest> guests{{u"101", u"AYLİN", u"YILDIZ", u"HB", 4},
                              {u"102", u"JOHN", u"SMITH", u"AI", 7},
                              {u"103", u"ANNA", u"MÜLLER", u"BB", 3},
                              {u"201", u"MEHMET", u"ÖZTÜRK", u"HB", 5},
                              {u"202", u"İVAN", u"PETROV", u"AI", 10}};
    const QDate today = clock.today();
    const SqlDialect &d = db.dialect();
    int kno = 0;
    for (const Guest &g : guests) {
        ++kno;
        const QString name = QString::fromUtf16(g.first) + u' ' + QString::fromUtf16(g.last);
        if (!db.exec(QStringLiteral("INSERT INTO MISAFIR (MID,AD,SOYAD,ADI) VALUES (?,?,?,?)"),
                     {kno, QString::fromUtf16(g.first), QString::fromUtf16(g.last), name},
                     error)
            || !db.exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,CITARIHI,"
                                       "COUTTARIHI,MADI1,HLIMITI,ODEMESEKLI,PAN) VALUES "
                                       "(?,'I',?,?,?,?,?,?,'NAKIT',?)"),
                        {kno,
                         QString::fromUtf16(g.room),
                         QString::fromUtf16(g.type),
                         d.dateValue(today.addDays(-1)),
                         d.dateValue(today.addDays(g.nights - 1)),
                         name,
                         kno == 1 ? 1000 : 5000,
                         QString::fromUtf16(g.type)},
                        error)
            || !db.exec(
                QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID,KLIMITI) VALUES (?,1,?,2500)"),
                {kno, kno},
                error))
            return false;
    }
    // These stays get numbers 6 and 7: stay 6, room 104, is the one marked LOCKED, and stay 7,
    // room 105, gets the FCOMP stay type.
    const QList<Guest> more{{u"104", u"PAUL", u"MARTIN", u"BB", 2},
                            {u"105", u"ELİF", u"DEMİR", u"BB", 3}};
    for (const Guest &g : more) {
        ++kno;
        const QString name = QString::fromUtf16(g.first) + u' ' + QString::fromUtf16(g.last);
        if (!db.exec(QStringLiteral("INSERT INTO MISAFIR (MID,AD,SOYAD,ADI) VALUES (?,?,?,?)"),
                     {kno, QString::fromUtf16(g.first), QString::fromUtf16(g.last), name},
                     error)
            || !db.exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,CITARIHI,"
                                       "COUTTARIHI,MADI1,HLIMITI,ODEMESEKLI,PAN,AUTHCODE) VALUES "
                                       "(?,'I',?,?,?,?,?,2000,'NAKIT',?,?)"),
                        {kno,
                         QString::fromUtf16(g.room),
                         kno == 7 ? QStringLiteral("FCOMP") : QStringLiteral("SOLD"),
                         d.dateValue(today.addDays(-1)),
                         d.dateValue(today.addDays(g.nights - 1)),
                         name,
                         QString::fromUtf16(g.type),
                         kno == 6 ? QStringLiteral("LOCKED") : QString()},
                        error)
            || !db.exec(
                QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID,KLIMITI) VALUES (?,1,?,1000)"),
                {kno, kno},
                error))
            return false;
    }
    // Guest groups and agencies the discount definitions name.
    if (!db.exec(QStringLiteral("UPDATE RES SET ACENTAID=1 WHERE ODANO='201'"), error)
        || !db.exec(QStringLiteral("UPDATE RES SET EK2='VIP' WHERE ODANO='103'"), error)
        || !db.exec(QStringLiteral("UPDATE REZKISI SET MKARTNO=? WHERE KNO=1 AND SIRA=1"),
                    {WaiterSecret(db).keyedHash(QStringLiteral("1010"))},
                    error))
        return false;
    // The cash stay takes number 8; it runs from yesterday to a year from today under room T9999.
    ++kno;
    // The last number used is written to KNO, so the numbering goes on after 8.
    return db.exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,CITARIHI,"
                                  "COUTTARIHI,MADI1,ODEMESEKLI) VALUES "
                                  "(?,'I','T9999','SOLD',?,?,'PEŞİN SATIŞLAR','NAKIT')"),
                   {kno, d.dateValue(today.addDays(-1)), d.dateValue(today.addYears(1))},
                   error)
           && db.exec(QStringLiteral("INSERT INTO KNO (SONNO) VALUES (?)"), {kno}, error);
}

static bool createDemoDatabase(const QString &path, const Clock &clock, QString *error)
{
    // The database is built under a ".new" name, so an unfinished file never sits at the path
    // whose existence Prepare checks.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    {
        TVelmoraDB db;
        ConnectionParams p;
        p.kind = SqlDialect::Kind::File;
        p.fileName = temp;
        // The schema is created outside the later transaction; any failure there removes the
        // temporary file.
        bool made = db.open(p, error, true) && DefaultObjects::ensure(db, error);
        // The POS and hotel tables are there at once, so the demo can hold departments,
        // waiters and stays.
        for (const TableDef &table : SchemaCatalog::posTables() + SchemaCatalog::hotelTables()
                                         + SchemaCatalog::accountTables())
            for (const QString &sql : db.dialect().createTableSql(table))
                made = made && db.exec(sql, error);
        // The connection is closed before the file is removed.
        if (!made) {
            db.close();
            QFile::remove(temp);
            return false;
        }
        QString script;
        QString restaurant;
        if (!readDemoScript(QStringLiteral(":/velmora/demo/demo.sql"), &script, error)
            || !readDemoScript(
                QStringLiteral(":/velmora/demo/demo-restaurant.sql"), &restaurant, error)) {
            db.close();
            QFile::remove(temp);
            return false;
        }
        // The program date, hashed script, restaurant script and stays are committed together or
        // rolled back together.
        db.transaction();
        bool ok = db.exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (")
                              + db.dialect().dateLiteral(clock.today()) + u')',
                          error);
        // The waiter codes go in as their keyed hashes: a code in clear would stay in the
        // file and its write-ahead log until the first start rehashed it.
        ok = ok && hashWaiterCodes(db, &script, error) && runDemoScript(db, script, error)
             && runDemoScript(db, restaurant, error) && addDemoStays(db, clock, error);
        ok ? db.commit() : db.rollback();
        // Switching the journal back to DELETE mode leaves no write-ahead log file beside the
        // database; its result is not checked.
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.close();
        if (!ok) {
            QFile::remove(temp);
            return false;
        }
    }
    // The inner scope has already destroyed the connection, so the finished file is closed when it
    // is renamed.
    if (!QFile::rename(temp, path)) {
        *error = QStringLiteral("%1 yazılamadı.").arg(path);
        return false;
    }
    return true;
}

bool Prepare(const StationFolder &station, const Clock &clock, QString *error)
{
    // An existing demo file is used as it is and never rebuilt.
    const QString path = station.pathForWriting(demoFile);
    if (!QFileInfo::exists(path) && !createDemoDatabase(path, clock, error))
        return false;
    // An existing Database.Ini is never overwritten, so a station already configured keeps its
    // settings.
    IniFile ini(station.path(QStringLiteral("Database.Ini")));
    if (ini.exists())
        return true;
    // Two values are written: "0" under SQL Server 2000 in the Database section, and the demo
    // file's relative path under the Hotel section.
    ini.setValue(
        QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
    ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), demoFile);
    if (!ini.save(true)) {
        *error = ini.error();
        return false;
    }
    return true;
}

} // namespace DemoData
