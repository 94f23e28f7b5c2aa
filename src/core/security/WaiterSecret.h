#pragma once

#include <QByteArray>
#include <QString>

class SettingsStore;
class TVelmoraDB;

// A waiter's card number or code (GARSON.GSIFRE) is looked up by its value, so it cannot be a
// salted password hash. It is kept as an HMAC-SHA256 under a site key instead: equal values
// give equal hashes, and a copy of GARSON alone reveals nothing.
//
// The site key lives in CONFIG ("Sistem" / "Garson Sifre Anahtari"), not beside the hashes:
// every station needs the same key, and CONFIG is what all stations share. It is made at random
// the first time a station needs it; the unique index of CONFIG lets only one station create it.
class WaiterSecret
{
public:
    static inline const QString prefix = QStringLiteral("$hmac$");
    static inline const QString keySection = QStringLiteral("Sistem");
    static inline const QString keyName = QStringLiteral("Garson Sifre Anahtari");

    // The key is kept in CONFIG on the connection; the settings cache forgets it once made.
    WaiterSecret(TVelmoraDB &db, SettingsStore &settings);
    // For a database no station reads settings from yet (the demo being made): no cache.
    explicit WaiterSecret(TVelmoraDB &db);

    // The stored form of a card number or code; empty for an empty value.
    QString keyedHash(const QString &value);
    static QString keyedHash(const QByteArray &key, const QString &value);
    static bool isKeyedHash(const QString &stored);
    // Columns whose secrets are found by their value (waiter codes, card numbers), as opposed to
    // passwords checked for a known row.
    static bool isLookedUpByValue(const QString &column);

    // An SQL condition on column that holds for the waiter with this card or code: its keyed
    // hash, or the same value still in clear from an older database. Never true for an empty
    // entry, nor for an entry that is itself a stored hash.
    QString matchClause(const QString &entry, const QString &column = QStringLiteral("GSIFRE"));
    // Replaces a clear GSIFRE equal to entry by its keyed hash (after it has matched once).
    void protectClearValue(const QString &entry);
    // Replaces every clear GSIFRE by its keyed hash; the number of rows changed.
    int protectClearValues();

    // The site key (made when missing); empty when the database cannot give one.
    QByteArray siteKey();

private:
    QByteArray readKey();

    TVelmoraDB &m_db;
    SettingsStore *m_settings = nullptr;
    QByteArray m_key;
};
