#include "DemoData.h"

#include "Clock.h"
#include "DefaultObjects.h"
#include "IniFile.h"
#include "SchemaCatalog.h"
#include "SqlText.h"
#include "StationFolder.h"
#include "TVelmoraDB.h"
#include "WaiterSecret.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace DemoData {

static const QString demoFile = QStringLiteral("DB/VELMORA.db");

// Replaces every '{GSIFRE:code}' of the script by the quoted keyed hash of the code, under the
// site key the new database gets now.
static bool hashWaiterCodes(TVelmoraDB &db, QString *script, QString *error)
{
    WaiterSecret secret(db);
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
        out += script->mid(last, m.capturedStart() - last) + QuotedSql(hashed);
        last = m.capturedEnd();
    }
    out += script->mid(last);
    *script = out;
    return true;
}

static bool createDemoDatabase(const QString &path, const Clock &clock, QString *error)
{
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    {
        TVelmoraDB db;
        ConnectionParams p;
        p.kind = SqlDialect::Kind::File;
        p.fileName = temp;
        bool made = db.open(p, error, true) && DefaultObjects::ensure(db, error);
        // The POS tables are there at once, so the demo can hold departments and waiters.
        for (const TableDef &table : SchemaCatalog::posTables())
            for (const QString &sql : db.dialect().createTableSql(table))
                made = made && db.exec(sql, error);
        if (!made) {
            db.close();
            QFile::remove(temp);
            return false;
        }
        QFile res(QStringLiteral(":/velmora/demo/demo.sql"));
        if (!res.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Demo verisi okunamadı.");
            return false;
        }
        QString script = QString::fromUtf8(res.readAll());
        db.transaction();
        bool ok = db.exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (")
                              + db.dialect().dateLiteral(clock.today()) + u')',
                          error);
        // The waiter codes go in as their keyed hashes: a code in clear would stay in the
        // file and its write-ahead log until the first start rehashed it.
        ok = ok && hashWaiterCodes(db, &script, error);
        for (const QString &statement : script.split(QStringLiteral(";\n"))) {
            QStringList lines;
            for (const QString &line : statement.split(u'\n'))
                if (!line.trimmed().startsWith(QLatin1String("--")))
                    lines << line;
            const QString sql = lines.join(u'\n').trimmed();
            if (ok && !sql.isEmpty())
                ok = db.exec(sql, error);
        }
        ok ? db.commit() : db.rollback();
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.close();
        if (!ok) {
            QFile::remove(temp);
            return false;
        }
    }
    if (!QFile::rename(temp, path)) {
        *error = QStringLiteral("%1 yazılamadı.").arg(path);
        return false;
    }
    return true;
}

bool Prepare(const StationFolder &station, const Clock &clock, QString *error)
{
    const QString path = station.pathForWriting(demoFile);
    if (!QFileInfo::exists(path) && !createDemoDatabase(path, clock, error))
        return false;
    IniFile ini(station.path(QStringLiteral("Database.Ini")));
    if (ini.exists())
        return true;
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
