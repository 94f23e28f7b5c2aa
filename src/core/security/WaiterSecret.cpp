/*
 * Turns waiter passwords and card numbers into HMAC-SHA256 values keyed by a per-site key kept in
 * CONFIG, and uses them to look up and convert GARSON rows. siteKey reads the key once per object
 * and stores a fresh random one when none is usable. keyedHash puts prefix before the hex digest
 * so stored hashes can be told from clear values. matchClause and protectClearValue serve a single
 * entry, while protectClearValues converts every clear GSIFRE at once.
 */
#include "WaiterSecret.h"

#include "ProgramIdentity.h"
#include "SettingsStore.h"
#include "SqlText.h"
#include "TVelmoraDB.h"

#include <sodium.h>

#include <QSqlQuery>

WaiterSecret::WaiterSecret(TVelmoraDB &db, SettingsStore &settings)
    : m_db(db)
    , m_settings(&settings)
{}

WaiterSecret::WaiterSecret(TVelmoraDB &db)
    : m_db(db)
{}

QString WaiterSecret::keyedHash(const QByteArray &key, const QString &value)
{
    // An empty value, an empty key or a failed libsodium start gives an empty string, which every
    // caller here treats as unable to hash.
    if (value.isEmpty() || key.isEmpty() || sodium_init() < 0)
        return QString();
    const QByteArray data = value.toUtf8();
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(
        &state, reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size()));
    crypto_auth_hmacsha256_update(
        &state, reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()));
    crypto_auth_hmacsha256_final(&state, out);
    // The 32-byte digest becomes 64 hex characters after prefix. The same value and key always
    // give the same text, which lets a plain SQL equality find the row.
    return prefix
           + QString::fromLatin1(
               QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex());
}

QString WaiterSecret::keyedHash(const QString &value)
{
    return keyedHash(siteKey(), value);
}

bool WaiterSecret::isKeyedHash(const QString &stored)
{
    return stored.startsWith(prefix);
}

bool WaiterSecret::isLookedUpByValue(const QString &column)
{
    const QString name = column.trimmed().toUpper();
    // GSIFRE must match exactly, while any name containing KARTNO matches.
    return name == QLatin1String("GSIFRE") || name.contains(QLatin1String("KARTNO"));
}

QByteArray WaiterSecret::readKey()
{
    // Read past the settings cache: another station may have made the key a moment ago.
    const QString hex = m_db.scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=")
                                    + QuotedSql(ProgramIdentity::programName)
                                    + QStringLiteral(" AND SECTIONSTR=") + QuotedSql(keySection)
                                    + QStringLiteral(" AND KEYNAME=") + QuotedSql(keyName))
                            .toString()
                            .trimmed();
    // A stored value shorter than 32 bytes (64 hex characters) counts as no key, and siteKey then
    // writes a new one.
    const QByteArray key = QByteArray::fromHex(hex.toLatin1());
    return key.size() >= 32 ? key : QByteArray();
}

QByteArray WaiterSecret::siteKey()
{
    if (!m_key.isEmpty())
        return m_key;
    m_key = readKey();
    // If libsodium cannot start, the empty key is returned and every hash comes out empty.
    if (!m_key.isEmpty() || sodium_init() < 0)
        return m_key;
    QByteArray fresh(32, '\0');
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    const QString hex = QString::fromLatin1(fresh.toHex());
    const QString where = QStringLiteral(" WHERE PROGNAME=")
                          + QuotedSql(ProgramIdentity::programName)
                          + QStringLiteral(" AND SECTIONSTR=") + QuotedSql(keySection)
                          + QStringLiteral(" AND KEYNAME=") + QuotedSql(keyName);
    // A row without a usable value is filled only while it is still empty; a missing row is
    // inserted, and the unique index refuses a second station's insert. Either way the key
    // read back afterwards is the one every station uses.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG") + where).toInt() > 0) {
        // The length condition matches readKey's 32-byte minimum, so a usable key already written
        // by another station is never overwritten.
        m_db.exec(
            QStringLiteral("UPDATE CONFIG SET VALUESTR=") + QuotedSql(hex) + where
            + QStringLiteral(" AND (VALUESTR IS NULL OR VALUESTR='' OR LENGTH(VALUESTR)<64)"));
    } else {
        m_db.exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR,TYPES) "
                                 "VALUES (")
                  + QuotedSql(ProgramIdentity::programName) + u',' + QuotedSql(keySection) + u','
                  + QuotedSql(keyName) + u',' + QuotedSql(hex) + QStringLiteral(",0)"));
    }
    // An object made without a settings store clears no cache.
    if (m_settings)
        m_settings->clearCache();
    // If the read-back is still empty, m_key stays empty and the next call tries again.
    m_key = readKey();
    return m_key;
}

QString WaiterSecret::matchClause(const QString &entry, const QString &column)
{
    // An entry already carrying prefix matches nothing, so typing a stored hash finds no row.
    // "1=0" likewise answers a failed hash.
    if (entry.isEmpty() || isKeyedHash(entry))
        return QStringLiteral("1=0");
    const QString hashed = keyedHash(entry);
    if (hashed.isEmpty())
        return QStringLiteral("1=0");
    // column is pasted unquoted and only the two values are quoted, for example
    // (column='<prefix><hex>' OR column='1234') for the entry "1234".
    return u'(' + column + u'=' + QuotedSql(hashed) + QStringLiteral(" OR ") + column + u'='
           + QuotedSql(entry) + u')';
}

void WaiterSecret::protectClearValue(const QString &entry)
{
    if (entry.isEmpty() || isKeyedHash(entry))
        return;
    const QString hashed = keyedHash(entry);
    if (hashed.isEmpty())
        return;
    // Every row holding this clear value is converted, not only the matched waiter's row.
    m_db.exec(QStringLiteral("UPDATE GARSON SET GSIFRE=") + QuotedSql(hashed)
              + QStringLiteral(" WHERE GSIFRE=") + QuotedSql(entry));
}

int WaiterSecret::protectClearValues()
{
    // Rows are collected and the query is finished before any update, so no update runs while the
    // result set is open.
    QSqlQuery q = m_db.query(QStringLiteral("SELECT ID,GSIFRE FROM GARSON WHERE GSIFRE<>''"));
    QList<QPair<qint64, QString>> rows;
    while (q.isActive() && q.next()) {
        const QString stored = q.value(1).toString();
        if (!isKeyedHash(stored))
            rows << qMakePair(q.value(0).toLongLong(), stored);
    }
    q.finish();
    int changed = 0;
    for (const auto &row : rows) {
        const QString hashed = keyedHash(row.second);
        if (!hashed.isEmpty()
            && m_db.exec(QStringLiteral("UPDATE GARSON SET GSIFRE=") + QuotedSql(hashed)
                         + QStringLiteral(" WHERE ID=0") + QString::number(row.first)))
            ++changed;
    }
    // Only rows whose update succeeded are counted; values that could not be hashed are skipped.
    return changed;
}
