/*
 * Holds the fixed base schema as TableDef values and creates whatever part of it a database lacks.
 * buildTables assembles the table list anew on every call; each entry gives a name, columns, key
 * columns and named indexes. tables() hands out such a fresh list, while table() searches one
 * static copy by name without regard to case. views() holds the single LOGLISTESI view over LOG.
 * ensure compares all of these with the connection's catalog and issues dialect-generated SQL only
 * for absent objects, with every table in its own transaction and the views after the tables.
 */
#include "DefaultObjects.h"

#include "TVelmoraDB.h"

#include <QSqlQuery>

namespace DefaultObjects {

using namespace Col;

// Each entry lists its columns in table order, then its key columns, then its indexes as a name,
// the indexed columns and a boolean.
static QList<TableDef> buildTables()
{
    QList<TableDef> t;

    // CONFIG is keyed by an auto-numbered id. IX_CONFIG spans program, section and key name
    // together with its boolean set, and IX_CONFIG_1 covers the program alone.
    t << TableDef{
        QStringLiteral("CONFIG"),
        {autoInc(QStringLiteral("CONFIGID")),
         text(QStringLiteral("PROGNAME"), 50, true),
         text(QStringLiteral("SECTIONSTR"), 200, true),
         text(QStringLiteral("KEYNAME"), 200, true),
         text(QStringLiteral("VALUESTR"), 200),
         smallInt(QStringLiteral("TYPES"), QStringLiteral("0")),
         text(QStringLiteral("ALTERNATIVES"), 255)},
        {QStringLiteral("CONFIGID")},
        {{QStringLiteral("IX_CONFIG"),
          {QStringLiteral("PROGNAME"), QStringLiteral("SECTIONSTR"), QStringLiteral("KEYNAME")},
          true},
         {QStringLiteral("IX_CONFIG_1"), {QStringLiteral("PROGNAME")}, false}}};

    // SAYACLAR is keyed by TABLENAME, so it holds at most one SIRANO per table name.
    t << TableDef{QStringLiteral("SAYACLAR"),
                  {text(QStringLiteral("TABLENAME"), 50, true), integer(QStringLiteral("SIRANO"))},
                  {QStringLiteral("TABLENAME")},
                  {}};

    // LOG keeps the date as a date column but the time in SAAT as text of up to 11 characters. The
    // indexes cover date with time, operation, date alone and user, the columns the log list is
    // searched by. Its USER and TABLE columns reach LogCommands only through the LOGLISTESI view.
    t << TableDef{
        QStringLiteral("LOG"),
        {autoInc(QStringLiteral("LOGID")),
         date(QStringLiteral("TARIH"), true),
         text(QStringLiteral("SAAT"), 11),
         text(QStringLiteral("USER"), 15),
         text(QStringLiteral("ISLEM"), 50),
         text(QStringLiteral("TABLE"), 50),
         memo(QStringLiteral("ICERIK1")),
         text(QStringLiteral("KAYITNO"), 25),
         text(QStringLiteral("DEGISIKLIK"), 100)},
        {QStringLiteral("LOGID")},
        {{QStringLiteral("IX_LOG"), {QStringLiteral("TARIH"), QStringLiteral("SAAT")}, false},
         {QStringLiteral("IX_LOG_ISLEM"), {QStringLiteral("ISLEM")}, false},
         {QStringLiteral("IX_LOG_TARIH"), {QStringLiteral("TARIH")}, false},
         {QStringLiteral("IX_LOG_USER"), {QStringLiteral("USER")}, false}}};

    // PTARIH has one date column that is also its key, so each date can appear once; DemoData
    // writes the demo's day here.
    t << TableDef{QStringLiteral("PTARIH"),
                  {date(QStringLiteral("TARIH"), true)},
                  {QStringLiteral("TARIH")},
                  {}};

    // SIFRESI holds a password hash, hence wider than the 15 characters of a typed password.
    t << TableDef{QStringLiteral("USER"),
                  {text(QStringLiteral("KODU"), 15, true),
                   text(QStringLiteral("ADI"), 30),
                   text(QStringLiteral("GOREVI"), 15),
                   text(QStringLiteral("DEPT"), 15),
                   text(QStringLiteral("SIFRESI"), 128),
                   smallInt(QStringLiteral("YETKISI")),
                   text(QStringLiteral("DIL"), 15),
                   text(QStringLiteral("GRUBU"), 15),
                   smallInt(QStringLiteral("ONBURO")),
                   smallInt(QStringLiteral("STOK")),
                   smallInt(QStringLiteral("SANTRAL")),
                   smallInt(QStringLiteral("POS")),
                   smallInt(QStringLiteral("WINTOM")),
                   smallInt(QStringLiteral("MUHASEBE")),
                   smallInt(QStringLiteral("PERSONEL")),
                   text(QStringLiteral("SKODU"), 50),
                   flag(QStringLiteral("YGRUBU")),
                   smallInt(QStringLiteral("RAPORLAR"), QStringLiteral("1")),
                   smallInt(QStringLiteral("KRMGIRISIZNI")),
                   integer(QStringLiteral("SUBEID")),
                   integer(QStringLiteral("DEPOID")),
                   integer(QStringLiteral("KRM")),
                   autoInc(QStringLiteral("USERID")),
                   integer(QStringLiteral("SATINALMA"))},
                  {QStringLiteral("KODU")},
                  {{QStringLiteral("IX_USER_GRUBU"), {QStringLiteral("GRUBU")}, false},
                   {QStringLiteral("IX_USER_SUBEID"), {QStringLiteral("SUBEID")}, false}}};

    // USERD ties a user code to a form with one flag per command on that form. IX_USERD_KODU_FORM
    // serves the lookup by code and form together, and its boolean is false.
    t << TableDef{QStringLiteral("USERD"),
                  {autoInc(QStringLiteral("USERDID")),
                   integer(QStringLiteral("USERID")),
                   text(QStringLiteral("FGRUBU"), 15),
                   text(QStringLiteral("KODU"), 15, true),
                   text(QStringLiteral("FORM"), 50),
                   flag(QStringLiteral("LISTE")),
                   flag(QStringLiteral("EKLE")),
                   flag(QStringLiteral("YENILE")),
                   flag(QStringLiteral("SIL")),
                   flag(QStringLiteral("SEC")),
                   flag(QStringLiteral("COGALT")),
                   flag(QStringLiteral("YAZDIR")),
                   flag(QStringLiteral("DETAY")),
                   flag(QStringLiteral("RAPOR"))},
                  {QStringLiteral("USERDID")},
                  {{QStringLiteral("IX_USERD"), {QStringLiteral("KODU")}, false},
                   {QStringLiteral("IX_USERD_KODU_FORM"),
                    {QStringLiteral("KODU"), QStringLiteral("FORM")},
                    false}}};

    // IX_LANG is the LANG index with its boolean set, spanning language and sentence together.
    t << TableDef{
        QStringLiteral("LANG"),
        {autoInc(QStringLiteral("LANGID")),
         text(QStringLiteral("LANG"), 15, true),
         text(QStringLiteral("SENTENCE"), 100, true),
         text(QStringLiteral("TRANSLATION"), 100)},
        {QStringLiteral("LANGID")},
        {{QStringLiteral("IX_LANG"), {QStringLiteral("LANG"), QStringLiteral("SENTENCE")}, true}}};

    // LANGCAPT's auto-numbered key is also named LANGID, like LANG's, although the two tables are
    // separate.
    t << TableDef{QStringLiteral("LANGCAPT"),
                  {autoInc(QStringLiteral("LANGID")),
                   text(QStringLiteral("FORMNAME"), 255),
                   text(QStringLiteral("COMPNAME"), 50),
                   text(QStringLiteral("CAPTION"), 50),
                   text(QStringLiteral("LANG1"), 50),
                   text(QStringLiteral("LANG2"), 50),
                   text(QStringLiteral("LANG3"), 50),
                   text(QStringLiteral("LANG4"), 50),
                   text(QStringLiteral("LANG5"), 50)},
                  {QStringLiteral("LANGID")},
                  {{QStringLiteral("IX_LANGCAPT_FORMNAME"), {QStringLiteral("FORMNAME")}, false}}};

    // FORMLAR is keyed by the form name. The designs and scripts sit in memo columns, and the
    // other settings are short text and integer columns.
    t << TableDef{QStringLiteral("FORMLAR"),
                  {text(QStringLiteral("FORMADI"), 50, true),
                   text(QStringLiteral("CAPTION"), 50),
                   smallInt(QStringLiteral("WSTATE")),
                   integer(QStringLiteral("MAXKAYIT")),
                   text(QStringLiteral("LBASLIK"), 50),
                   text(QStringLiteral("KBASLIK"), 50),
                   text(QStringLiteral("DBASLIK"), 50),
                   smallInt(QStringLiteral("LGIRIS")),
                   smallInt(QStringLiteral("DGIRIS")),
                   text(QStringLiteral("TARIHALANI"), 15),
                   text(QStringLiteral("TABALAN"), 15),
                   integer(QStringLiteral("TABGENISLIK")),
                   text(QStringLiteral("TABSQL"), 100),
                   text(QStringLiteral("TABS"), 150),
                   text(QStringLiteral("ETABLENAME"), 50),
                   text(QStringLiteral("ECOLUMNS"), 100),
                   text(QStringLiteral("EORDER"), 15),
                   text(QStringLiteral("ZORUNLUALAN"), 100),
                   text(QStringLiteral("ETIKETLER"), 250),
                   text(QStringLiteral("DETAYTABLO"), 30),
                   text(QStringLiteral("MASTERKEY"), 30),
                   text(QStringLiteral("DETAYKEY"), 30),
                   text(QStringLiteral("CLASSNAME"), 50),
                   memo(QStringLiteral("RDBDDIZAYN")),
                   memo(QStringLiteral("DBDDIZAYN")),
                   integer(QStringLiteral("WIDTH")),
                   integer(QStringLiteral("TASARIMAKTIF")),
                   integer(QStringLiteral("KAYITAKTIF")),
                   integer(QStringLiteral("KAYITSAYFASIAKTIF")),
                   integer(QStringLiteral("HEIGHT")),
                   integer(QStringLiteral("ETIKETPASIF")),
                   text(QStringLiteral("EFILTER"), 150),
                   memo(QStringLiteral("FSCRIPT")),
                   memo(QStringLiteral("SCRIPTEVENTS"))},
                  {QStringLiteral("FORMADI")},
                  {}};

    // FORMDETAY holds one row per field of a form, with an auto-numbered key and an index on
    // FORMADI for reading one form's fields.
    t << TableDef{QStringLiteral("FORMDETAY"),
                  {autoInc(QStringLiteral("FORMDETAYID")),
                   text(QStringLiteral("FORMADI"), 50, true),
                   text(QStringLiteral("SAHIBI"), 50),
                   text(QStringLiteral("TABLOADI"), 50),
                   text(QStringLiteral("ALANADI"), 50),
                   text(QStringLiteral("ALANTIPI"), 25),
                   integer(QStringLiteral("ALANUZUNLUK")),
                   text(QStringLiteral("ALANETIKETI"), 100),
                   integer(QStringLiteral("ETIKETUZAKLIGI")),
                   integer(QStringLiteral("UST")),
                   integer(QStringLiteral("SOL")),
                   integer(QStringLiteral("YUKSEKLIK")),
                   integer(QStringLiteral("GENISLIK")),
                   flag(QStringLiteral("RUNUR")),
                   integer(QStringLiteral("SIRALAMA")),
                   text(QStringLiteral("LTABLOSQL"), 255),
                   text(QStringLiteral("LLISTEALANI"), 50),
                   text(QStringLiteral("LKEYALANI"), 50),
                   text(QStringLiteral("SECIMLISTESI"), 500),
                   text(QStringLiteral("OBJEADI"), 100),
                   text(QStringLiteral("CLASSNAME"), 100),
                   text(QStringLiteral("PARENT"), 100)},
                  {QStringLiteral("FORMDETAYID")},
                  {{QStringLiteral("IX_FORMDETAY_FORMADI"), {QStringLiteral("FORMADI")}, false}}};

    // TDMENU rows point to their parent through the integer USTMENU; no index is declared beyond
    // the MENUID key.
    t << TableDef{QStringLiteral("TDMENU"),
                  {autoInc(QStringLiteral("MENUID")),
                   text(QStringLiteral("FORMADI"), 50),
                   text(QStringLiteral("CAPTION"), 200),
                   integer(QStringLiteral("USTMENU")),
                   text(QStringLiteral("TUR"), 15),
                   text(QStringLiteral("KOMUT"), 200)},
                  {QStringLiteral("MENUID")},
                  {}};

    // DOVIZ is keyed by a currency code of up to five characters.
    t << TableDef{QStringLiteral("DOVIZ"),
                  {text(QStringLiteral("KODU"), 5, true),
                   text(QStringLiteral("ADI"), 25),
                   text(QStringLiteral("TCMBKODU"), 5)},
                  {QStringLiteral("KODU")},
                  {}};

    // DOVIZISL is keyed by the auto-numbered DIVIZISLID and also carries a plain integer
    // DOVIZISLID. Its index pairs date and currency code with the boolean set.
    t << TableDef{
        QStringLiteral("DOVIZISL"),
        {autoInc(QStringLiteral("DIVIZISLID")),
         date(QStringLiteral("TARIH"), true),
         text(QStringLiteral("KODU"), 5, true),
         flt(QStringLiteral("KUR1")),
         flt(QStringLiteral("KUR2")),
         flt(QStringLiteral("KUR3")),
         flt(QStringLiteral("KUR4")),
         integer(QStringLiteral("DOVIZISLID"))},
        {QStringLiteral("DIVIZISLID")},
        {{QStringLiteral("IX_DOVIZISL"), {QStringLiteral("TARIH"), QStringLiteral("KODU")}, true}}};

    // SUBELER is keyed by a plain integer SUBEID, not an auto-numbered one, so whoever inserts a
    // branch supplies it. LOGO is a blob, which RestoreDeletedRecord never fills from a log entry.
    t << TableDef{QStringLiteral("SUBELER"),
                  {integer(QStringLiteral("SUBEID"), true),
                   text(QStringLiteral("SUBEKODU"), 10, true),
                   text(QStringLiteral("SUBEADI"), 50),
                   text(QStringLiteral("TEL"), 20),
                   text(QStringLiteral("FAX"), 20),
                   text(QStringLiteral("ADRES1"), 50),
                   text(QStringLiteral("ADRES2"), 50),
                   text(QStringLiteral("YETKILI"), 50),
                   text(QStringLiteral("YAZUNVANI"), 150),
                   text(QStringLiteral("GENELMUDUR"), 50),
                   text(QStringLiteral("MUHASEBE"), 50),
                   text(QStringLiteral("SATINALMA"), 50),
                   text(QStringLiteral("ONBURO"), 50),
                   text(QStringLiteral("COST"), 50),
                   text(QStringLiteral("PERSONEL"), 50),
                   text(QStringLiteral("ORTAK"), 50),
                   blob(QStringLiteral("LOGO")),
                   text(QStringLiteral("SIRKETKODU"), 50),
                   text(QStringLiteral("HOTELCONNSTR"), 500),
                   text(QStringLiteral("PERSONELCONNSTR"), 500),
                   text(QStringLiteral("SUBEIPNO"), 20),
                   text(QStringLiteral("KRMCONNSTR"), 500),
                   text(QStringLiteral("VD"), 20),
                   text(QStringLiteral("VDNO"), 20)},
                  {QStringLiteral("SUBEID")},
                  {}};

    // ERISIM stores the time as a time column, unlike the text SAAT of LOG.
    t << TableDef{QStringLiteral("ERISIM"),
                  {autoInc(QStringLiteral("ERISIMID")),
                   integer(QStringLiteral("USERID")),
                   integer(QStringLiteral("SUBEID")),
                   date(QStringLiteral("TARIH")),
                   time(QStringLiteral("SAAT")),
                   text(QStringLiteral("STATU"), 1)},
                  {QStringLiteral("ERISIMID")},
                  {}};

    // OTEL is keyed by its OTEL text column and has no other index.
    t << TableDef{QStringLiteral("OTEL"),
                  {text(QStringLiteral("OTEL"), 50, true),
                   text(QStringLiteral("LISANSNO"), 50),
                   integer(QStringLiteral("ODASAYI")),
                   integer(QStringLiteral("KISISAYI")),
                   text(QStringLiteral("UNVAN"), 250),
                   text(QStringLiteral("ADRES"), 250),
                   text(QStringLiteral("VD"), 30),
                   text(QStringLiteral("VDNO"), 15),
                   text(QStringLiteral("YETKILI"), 30),
                   text(QStringLiteral("TEL"), 20),
                   text(QStringLiteral("FAX"), 50),
                   text(QStringLiteral("CEP"), 20),
                   text(QStringLiteral("OTELADI"), 100)},
                  {QStringLiteral("OTEL")},
                  {}};

    // TDCONNSTR rows carry connection strings of up to 250 characters under an auto-numbered key.
    t << TableDef{QStringLiteral("TDCONNSTR"),
                  {autoInc(QStringLiteral("TDCONNSTRID")),
                   text(QStringLiteral("DEFAULTSTR"), 250),
                   text(QStringLiteral("CONNSTR"), 250),
                   text(QStringLiteral("ADI"), 50),
                   text(QStringLiteral("DBNAME"), 50)},
                  {QStringLiteral("TDCONNSTRID")},
                  {}};

    // MESAJ is indexed by ALAN, the column lookups by recipient would use; TARIH is a
    // date-and-time column.
    t << TableDef{QStringLiteral("MESAJ"),
                  {autoInc(QStringLiteral("ID")),
                   dateTime(QStringLiteral("TARIH")),
                   text(QStringLiteral("GONDEREN"), 15),
                   text(QStringLiteral("ALAN"), 15),
                   memo(QStringLiteral("MESAJ")),
                   flag(QStringLiteral("OKUNDU"))},
                  {QStringLiteral("ID")},
                  {{QStringLiteral("IX_MESAJ_ALAN"), {QStringLiteral("ALAN")}, false}}};

    // REHBER is keyed by the auto-numbered COUNTER and indexed by ADISOYADI.
    t << TableDef{QStringLiteral("REHBER"),
                  {autoInc(QStringLiteral("COUNTER")),   text(QStringLiteral("ADISOYADI"), 50),
                   text(QStringLiteral("DYERI"), 15),    text(QStringLiteral("BABAADI"), 15),
                   dateTime(QStringLiteral("DTARIHI")),  text(QStringLiteral("CINSIYETI"), 1),
                   text(QStringLiteral("YAZISMA"), 2),   text(QStringLiteral("NOT"), 1500),
                   text(QStringLiteral("FIRMA"), 100),   text(QStringLiteral("ISADRES"), 55),
                   text(QStringLiteral("ISADRES2"), 40), text(QStringLiteral("ISADRES3"), 20),
                   text(QStringLiteral("ISPKODU"), 7),   text(QStringLiteral("VD"), 25),
                   text(QStringLiteral("VDNO"), 15),     text(QStringLiteral("EMAIL"), 50),
                   text(QStringLiteral("ISTEL"), 20),    text(QStringLiteral("ISTEL2"), 14),
                   text(QStringLiteral("ISTEL3"), 14),   text(QStringLiteral("ISFAXNO"), 14),
                   text(QStringLiteral("CEPTEL"), 14),   text(QStringLiteral("EVADRES"), 40),
                   text(QStringLiteral("EVADRES2"), 40), text(QStringLiteral("EVADRES3"), 20),
                   text(QStringLiteral("EVPKODU"), 7),   text(QStringLiteral("EVTEL"), 14),
                   text(QStringLiteral("EVFAX"), 14),    text(QStringLiteral("GRUBU"), 10),
                   text(QStringLiteral("GOREVI"), 15),   text(QStringLiteral("ARACTEL"), 14),
                   text(QStringLiteral("NOTLAR"), 255),  text(QStringLiteral("WEB"), 100),
                   text(QStringLiteral("OZELKOD1"), 15), text(QStringLiteral("OZELKOD2"), 15)},
                  {QStringLiteral("COUNTER")},
                  {{QStringLiteral("IX_REHBER_ADISOYADI"), {QStringLiteral("ADISOYADI")}, false}}};

    // The order of the list is the order in which ensure creates missing tables.
    return t;
}

// Every call builds a new list, so callers may change their copy freely.
QList<TableDef> tables()
{
    return buildTables();
}

// LOGLISTESI renames the columns quoted as "user" and "table" to KULLANICI and TABLOADI;
// LogCommands reads TABLOADI through this view.
QList<ViewDef> views()
{
    return {{QStringLiteral("LOGLISTESI"),
             QStringLiteral(" SELECT LOGID,TARIH,SAAT,\"user\" AS KULLANICI,ISLEM,\"table\" AS "
                            "TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM LOG ")}};
}

// The pointer refers to an element of a function-local static list, so it stays valid after the
// call. An unknown name gives nullptr.
const TableDef *table(const QString &name)
{
    // The static list is built once, on the first call.
    static const QList<TableDef> all = buildTables();
    for (const TableDef &t : all)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Tables come first and views last, because LOGLISTESI selects from LOG.
bool ensure(TVelmoraDB &db, QString *error)
{
    QString firstError;
    // run records only the first failure, with the first 80 characters of its statement, and lets
    // later statements still run.
    auto run = [&](const QString &sql) {
        QString e;
        if (!db.exec(sql, &e) && firstError.isEmpty())
            firstError = e + QStringLiteral(" (") + sql.left(80) + u')';
    };
    // The catalog is read once here, so objects created in this call are not looked up again.
    const QStringList existingTables = db.tables();
    const QStringList existingViews = db.views();
    bool missing = false;
    // Any absent table or view counts as missing; only then are the preparation statements sent.
    for (const TableDef &t : buildTables())
        missing = missing || !existingTables.contains(t.name);
    for (const ViewDef &v : views())
        missing = missing || !existingViews.contains(v.name);
    // A complete database gets no statement but the catalog's.
    if (!missing)
        return true;
    {
        // Collations and domains, each tolerant of being there already.
        for (const QString &sql : db.dialect().prepareDatabaseSql())
            run(sql);
    }
    // Tables already present are left as they are; their columns are not compared with the
    // definition.
    for (const TableDef &t : buildTables()) {
        if (existingTables.contains(t.name))
            continue;
        // The dialect may return several statements for one table, the table itself and its
        // indexes.
        const QStringList statements = db.dialect().createTableSql(t);
        // A table and its indexes arrive together or not at all.
        db.transaction();
        bool ok = true;
        for (const QString &sql : statements) {
            QString e;
            if (!db.exec(sql, &e)) {
                if (firstError.isEmpty())
                    firstError = e + QStringLiteral(" (") + sql.left(80) + u')';
                ok = false;
                break;
            }
        }
        // The result of commit or rollback is not checked here.
        ok ? db.commit() : db.rollback();
    }
    // A view is created only if absent, and its failure is only recorded through run.
    for (const ViewDef &v : views()) {
        if (!existingViews.contains(v.name))
            run(db.dialect().createViewSql(v));
    }
    // error receives an empty string when every statement succeeded.
    if (error)
        *error = firstError;
    // True only if no statement failed, including preparation and view statements.
    return firstError.isEmpty();
}

} // namespace DefaultObjects
