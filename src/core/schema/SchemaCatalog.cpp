/*
 * Declares the database's tables, views, extra indexes and relations as data (TableDef, ViewDef,
 * VersionedView, StepIndex, Relation) rather than as DDL text. Shared column lists keep a live
 * table and its archive identical, and checkViews builds the TUMADS and TUMADSSATIR unions from
 * those same lists, so both sides of each UNION ALL always match. tables() joins the default
 * objects with the POS, hotel, account and day-close groups in a fixed order, and table() searches
 * a copy of that result built once. upgradeViews pairs each view text with a version string.
 */
#include "SchemaCatalog.h"

#include "DefaultObjects.h"

namespace SchemaCatalog {

using namespace Col;

// The columns of a check header, shared by ADISYON and its archive FISARSIV.
static QList<ColumnDef> checkHeaderColumns()
{
    // This order is also the select list of TUMADS in checkViews. ADISYON and FISARSIV therefore
    // line up column by column, and a column added here appears in both tables and in the view at
    // once.
    return {
        bigInt(QStringLiteral("FISCOUNTER"), true),
        text(QStringLiteral("DEPKODU"), 15, true),
        text(QStringLiteral("MASANO"), 10, true),
        date(QStringLiteral("TARIH")),
        dateTime(QStringLiteral("ASAATI")),
        dateTime(QStringLiteral("KSAATI")),
        integer(QStringLiteral("FISNO")),
        text(QStringLiteral("ODERNO"), 50),
        text(QStringLiteral("ADISYONNO"), 15),
        text(QStringLiteral("GARSONKODU"), 15),
        text(QStringLiteral("YETKILIKODU"), 15),
        text(QStringLiteral("TUR"), 10),
        text(QStringLiteral("MUSTERIKODU"), 30),
        text(QStringLiteral("MUSTERIADI"), 50),
        currency(QStringLiteral("MUSTERIBAKIYE")),
        flt(QStringLiteral("INDORAN")),
        currency(QStringLiteral("INDTOPLAM")),
        flt(QStringLiteral("SERVISORAN")),
        currency(QStringLiteral("SERVISTUTAR")),
        currency(QStringLiteral("TOPLAM")),
        text(QStringLiteral("FUNVANI"), 50),
        text(QStringLiteral("FADRESI1"), 50),
        text(QStringLiteral("FADRESI2"), 50),
        text(QStringLiteral("FVD"), 25),
        text(QStringLiteral("FVDNO"), 25),
        currency(QStringLiteral("KDV")),
        currency(QStringLiteral("MATRAH")),
        currency(QStringLiteral("ONAKIT")),
        currency(QStringLiteral("OKK")),
        currency(QStringLiteral("OTICKET")),
        currency(QStringLiteral("OTICKET2")),
        currency(QStringLiteral("OTICKET3")),
        currency(QStringLiteral("OTICKET4")),
        currency(QStringLiteral("OACIK")),
        currency(QStringLiteral("YTOPLAM")),
        currency(QStringLiteral("ITOPLAM")),
        currency(QStringLiteral("DTOPLAM")),
        text(QStringLiteral("FYAZIYLA"), 80),
        smallInt(QStringLiteral("KISI")),
        text(QStringLiteral("MODANO"), 15),
        flt(QStringLiteral("MKNO")),
        flag(QStringLiteral("FISLI")),
        currency(QStringLiteral("STOPLAM")),
        smallInt(QStringLiteral("YAZCOUNT"), QStringLiteral("0")),
        text(QStringLiteral("KKTURU"), 50),
        text(QStringLiteral("TICKETTURU"), 50),
        smallInt(QStringLiteral("DIRTY"), QStringLiteral("0")),
        text(QStringLiteral("DTURU"), 50),
        currency(QStringLiteral("DOVIZTOPLAM")),
        flt(QStringLiteral("DOVIZKURU")),
        text(QStringLiteral("FKISINO"), 50),
        currency(QStringLiteral("VPARA")),
        integer(QStringLiteral("MUSTERIID")),
        text(QStringLiteral("MODAADI"), 50),
        text(QStringLiteral("KASIYER"), 15),
        integer(QStringLiteral("SECINDID")),
        text(QStringLiteral("INDSEBEP"), 50),
        currency(QStringLiteral("PBAKIYE")),
        currency(QStringLiteral("INDTUTAR")),
        integer(QStringLiteral("MID")),
        currency(QStringLiteral("KALANKREDI")),
        currency(QStringLiteral("ODENMEZTOPLAM")),
        integer(QStringLiteral("SUBEID")),
        // Raised by every save of the check: a station whose copy is older is refused.
        ColumnDef{QStringLiteral("VERSIYON"), ColumnKind::Integer, 0, false, QStringLiteral("0")},
        // On a reversing check: the closed check it cancels.
        bigInt(QStringLiteral("IPTALFISCOUNTER"))};
}

// The columns of a check line after its key, shared by ADSSATIR, FSSTRARV and ADSIADE.
static QList<ColumnDef> checkLineColumns()
{
    // The callers prepend COUNTER: ADSSATIR and ADSIADE as autoInc, FSSTRARV as a plain integer.
    // checkViews lists COUNTER and then these names for TUMADSSATIR, so the order here fixes that
    // view's columns. ADSIADE shares the columns but is not part of the view.
    return {bigInt(QStringLiteral("FISCOUNTER"), true),
            integer(QStringLiteral("STOKID"), true),
            text(QStringLiteral("ACIKLAMA"), 100),
            flt(QStringLiteral("ADET")),
            currency(QStringLiteral("BIRIMFIYAT")),
            currency(QStringLiteral("TUTAR")),
            flag(QStringLiteral("YAZ")),
            text(QStringLiteral("GARSONKODU"), 5),
            text(QStringLiteral("BARKOD"), 50),
            smallInt(QStringLiteral("H"), QStringLiteral("0")),
            flag(QStringLiteral("SIP")),
            flt(QStringLiteral("INDORAN")),
            text(QStringLiteral("INDID"), 200),
            text(QStringLiteral("GGRUP"), 5),
            flag(QStringLiteral("HHOUR")),
            flag(QStringLiteral("ZAYII")),
            integer(QStringLiteral("BEKLET"))};
}

// The conditions of a discount definition that a guest look-up applies by itself. The lists
// (DEPART, MISGRUBU, REZGRUBU, ACENTA, KAYNAK, URUNGRUBU) hold codes separated by commas.
QList<ColumnDef> discountRuleColumns()
{
    // In this file only INDTANIM appends these, after its own four columns. The function is not
    // static, so the same list can be built from outside this file.
    return {smallInt(QStringLiteral("ONCELIGI"), QStringLiteral("0")),
            flt(QStringLiteral("INDORAN")),
            date(QStringLiteral("BASTARIH")),
            date(QStringLiteral("SONTARIH")),
            time(QStringLiteral("SAAT1")),
            time(QStringLiteral("SAAT2")),
            text(QStringLiteral("DEPART"), 250),
            text(QStringLiteral("MISGRUBU"), 250),
            text(QStringLiteral("REZGRUBU"), 250),
            text(QStringLiteral("ACENTA"), 250),
            text(QStringLiteral("KAYNAK"), 250),
            integer(QStringLiteral("GELISS")),
            integer(QStringLiteral("MINGELISS")),
            text(QStringLiteral("URUNGRUBU"), 250)};
}

// Appended to KRM_CARI after its own columns.
QList<ColumnDef> accountCardColumns()
{
    // The CARI view selects KARTTURU, KLIMITI, ASIMORAN and STDIND by name, so renaming one here
    // also means changing that view's text.
    return {text(QStringLiteral("KARTTURU"), 15),
            currency(QStringLiteral("KLIMITI")),
            flt(QStringLiteral("ASIMORAN")),
            flt(QStringLiteral("STDIND"))};
}

// Appended to KRM_CARI after the card columns; the CARI view does not select any of them.
QList<ColumnDef> invoiceAddressColumns()
{
    return {text(QStringLiteral("YETKILI"), 50),
            text(QStringLiteral("EK1"), 150),
            text(QStringLiteral("EK2"), 100),
            text(QStringLiteral("EK3"), 100),
            text(QStringLiteral("EK4"), 20),
            text(QStringLiteral("EK5"), 30)};
}

// Appended to CARIISL after its own columns.
QList<ColumnDef> accountPostingColumns()
{
    // CARIISLEM reads GGRUBU, DEPT, ADISYONID and ISLTUR from this list, so these columns must
    // stay on CARIISL for that view to work.
    return {text(QStringLiteral("GGRUBU"), 5),
            integer(QStringLiteral("CARIID2")),
            text(QStringLiteral("DEPT"), 15),
            currency(QStringLiteral("DALACAK")),
            currency(QStringLiteral("DBORC")),
            bigInt(QStringLiteral("ADISYONID")),
            text(QStringLiteral("KYAPAN"), 15),
            flag(QStringLiteral("GERCEKLESTI")),
            smallInt(QStringLiteral("DURUM")),
            text(QStringLiteral("ISLTUR"), 20)};
}

// Keeps the list order, which checkViews relies on to match each table's column order; an empty
// list gives an empty result.
static QStringList columnNames(const QList<ColumnDef> &columns)
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names << c.name;
    return names;
}

// Comes first in tables(), so any name that also appears in a later group is found by table() here
// first.
QList<TableDef> defaultTables()
{
    return DefaultObjects::tables();
}

// Returns the tables that the check header and line lists, the tables, the products and the
// waiters depend on.
QList<TableDef> posTables()
{
    QList<TableDef> t;
    // The open checks, keyed by FISCOUNTER, the same key that every line carries.
    t << TableDef{
        QStringLiteral("ADISYON"), checkHeaderColumns(), {QStringLiteral("FISCOUNTER")}, {}};
    // The archive keeps the ids of the checks it receives.
    t << TableDef{
        QStringLiteral("FISARSIV"), checkHeaderColumns(), {QStringLiteral("FISCOUNTER")}, {}};
    // Line ids come from autoInc. The FISCOUNTER index serves fetching a check's lines, which is
    // also the join key of QKRM_ADISYONISLEM.
    t << TableDef{
        QStringLiteral("ADSSATIR"),
        QList<ColumnDef>{autoInc(QStringLiteral("COUNTER"))} + checkLineColumns(),
        {QStringLiteral("COUNTER")},
        {{QStringLiteral("IX_ADSSATIR_FISCOUNTER"), {QStringLiteral("FISCOUNTER")}, false}}};
    // Archived lines keep their line ids, so the union of open and archived lines stays keyed.
    t << TableDef{
        QStringLiteral("FSSTRARV"),
        QList<ColumnDef>{integer(QStringLiteral("COUNTER"), true)} + checkLineColumns(),
        {QStringLiteral("COUNTER")},
        {{QStringLiteral("IX_FSSTRARV_FISCOUNTER"), {QStringLiteral("FISCOUNTER")}, false}}};
    // Same line columns with its own autoInc COUNTER, but with no index and no place in
    // TUMADSSATIR.
    t << TableDef{QStringLiteral("ADSIADE"),
                  QList<ColumnDef>{autoInc(QStringLiteral("COUNTER"))} + checkLineColumns(),
                  {QStringLiteral("COUNTER")},
                  {}};
    // The index covers DEPART and MASANO together, the same pair a check header names its table by
    // in DEPKODU and MASANO.
    t << TableDef{QStringLiteral("MASALAR"),
                  {autoInc(QStringLiteral("MASAID")),
                   text(QStringLiteral("DEPART"), 15, true),
                   text(QStringLiteral("MASANO"), 10, true),
                   integer(QStringLiteral("STATU")),
                   smallInt(QStringLiteral("KISIS")),
                   integer(QStringLiteral("XPOS")),
                   integer(QStringLiteral("YPOS")),
                   text(QStringLiteral("MASAGRUP"), 30)},
                  {QStringLiteral("MASAID")},
                  {{QStringLiteral("IX_MASALAR"),
                    {QStringLiteral("DEPART"), QStringLiteral("MASANO")},
                    true}}};
    // No index besides its RESID key.
    t << TableDef{QStringLiteral("MASAREZ"),
                  {autoInc(QStringLiteral("RESID")),
                   date(QStringLiteral("TARIH")),
                   time(QStringLiteral("SAAT")),
                   text(QStringLiteral("DEP"), 15),
                   text(QStringLiteral("ODA"), 15),
                   text(QStringLiteral("ADI"), 50),
                   smallInt(QStringLiteral("KISI")),
                   text(QStringLiteral("ACIKLAMA"), 100),
                   text(QStringLiteral("MASANO"), 10)},
                  {QStringLiteral("RESID")},
                  {}};
    // STOKID is a plain integer key, not autoInc, so each product's id comes from whoever inserts
    // it. posRelations ties this key to the lines' STOKID, and KODU carries its own index.
    t << TableDef{QStringLiteral("STOK"),
                  {integer(QStringLiteral("STOKID"), true), text(QStringLiteral("KODU"), 30),
                   text(QStringLiteral("ADI"), 100),        text(QStringLiteral("TURU"), 15),
                   text(QStringLiteral("GRUP"), 15),        text(QStringLiteral("BIRIM"), 10),
                   currency(QStringLiteral("SFIYAT1")),     text(QStringLiteral("SDOVIZ"), 5),
                   text(QStringLiteral("SDEPART"), 250),    text(QStringLiteral("AI"), 1),
                   text(QStringLiteral("GGRUP"), 5),        integer(QStringLiteral("HYERI")),
                   flag(QStringLiteral("KONTURLU")),        flag(QStringLiteral("ODENMEZ")),
                   smallInt(QStringLiteral("POSTURU")),     currency(QStringLiteral("SALISFIYAT")),
                   flag(QStringLiteral("ACKZORUNLU")),      flt(QStringLiteral("KDV")),
                   flt(QStringLiteral("SATISKDV")),         text(QStringLiteral("BARKOD"), 50),
                   integer(QStringLiteral("SUBEID")),       currency(QStringLiteral("MALIYET")),
                   currency(QStringLiteral("SONALIS")),     flag(QStringLiteral("HLISTE")),
                   text(QStringLiteral("OZELKOD1"), 30),    text(QStringLiteral("INDGRUP"), 15),
                   text(QStringLiteral("UAI"), 1),          flt(QStringLiteral("GADET"))},
                  {QStringLiteral("STOKID")},
                  {{QStringLiteral("IX_STOK_KODU"), {QStringLiteral("KODU")}, false}}};
    // Keyed by KODU; STOK.GRUP joins to it in QKRM_URUN and QKRM_ADISYONISLEM.
    t << TableDef{QStringLiteral("STOKGRUP"),
                  {text(QStringLiteral("KODU"), 15, true),
                   text(QStringLiteral("ADI"), 50),
                   text(QStringLiteral("TURU"), 15),
                   integer(QStringLiteral("POSAKTIF"))},
                  {QStringLiteral("KODU")},
                  {}};
    // The index covers DEPART and STOKID together, serving look-ups by both columns at once.
    t << TableDef{QStringLiteral("UFIYAT"),
                  {autoInc(QStringLiteral("UFIYATID")),
                   text(QStringLiteral("DEPART"), 15),
                   integer(QStringLiteral("STOKID")),
                   currency(QStringLiteral("FIYAT")),
                   text(QStringLiteral("DOVIZK"), 5)},
                  {QStringLiteral("UFIYATID")},
                  {{QStringLiteral("IX_UFIYAT"),
                    {QStringLiteral("DEPART"), QStringLiteral("STOKID")},
                    false}}};
    // Keyed by its autoInc id only, with no further index.
    t << TableDef{QStringLiteral("HHOUR"),
                  {autoInc(QStringLiteral("HHOURID")),
                   integer(QStringLiteral("STOKID")),
                   text(QStringLiteral("DEPART"), 15),
                   text(QStringLiteral("GUNLER"), 20),
                   time(QStringLiteral("HBASSAAT")),
                   time(QStringLiteral("HBITSAAT")),
                   currency(QStringLiteral("HFIYAT")),
                   flt(QStringLiteral("HORAN"))},
                  {QStringLiteral("HHOURID")},
                  {}};
    // Keyed by KODU; QKRM_ADISYON and QKRM_ADISYONISLEM join it on the header's DEPKODU.
    t << TableDef{QStringLiteral("DEPART"),
                  {text(QStringLiteral("KODU"), 15, true),
                   text(QStringLiteral("ADI"), 50),
                   text(QStringLiteral("TUR"), 5),
                   smallInt(QStringLiteral("YI")),
                   integer(QStringLiteral("ISLEMTURU")),
                   text(QStringLiteral("DEPOI"), 15),
                   text(QStringLiteral("DEPOY"), 15),
                   // "KK": a credit-card kind that settlements post card takings to.
                   text(QStringLiteral("GRUBU"), 15)},
                  {QStringLiteral("KODU")},
                  {}};
    // GSIFRE holds a keyed hash of a password or card number, hence its width.
    t << TableDef{QStringLiteral("GARSON"),
                  {autoInc(QStringLiteral("ID")),
                   text(QStringLiteral("GKODU"), 15, true),
                   text(QStringLiteral("GADI"), 50),
                   text(QStringLiteral("GSIFRE"), 128),
                   // "SEF", a level digit, or empty for a plain waiter.
                   text(QStringLiteral("GYETKI"), 10),
                   text(QStringLiteral("DEPKODU"), 250),
                   integer(QStringLiteral("GGRUPID"))},
                  {QStringLiteral("ID")},
                  {{QStringLiteral("IX_GARSON_GKODU"), {QStringLiteral("GKODU")}, true}}};
    // Just an autoInc id and a name.
    t << TableDef{QStringLiteral("GARSONGRUP"),
                  {autoInc(QStringLiteral("GGRUPID")), text(QStringLiteral("ADI"), 50)},
                  {QStringLiteral("GGRUPID")},
                  {}};
    // The index covers GGRUPID and ISLEMADI together, matching a look-up of one operation for one
    // group.
    t << TableDef{QStringLiteral("GARSONGRUPYETKI"),
                  {autoInc(QStringLiteral("ID")),
                   integer(QStringLiteral("GGRUPID")),
                   text(QStringLiteral("ISLEMADI"), 100),
                   flag(QStringLiteral("YETKIVAR"))},
                  {QStringLiteral("ID")},
                  {{QStringLiteral("IX_GARSONGRUPYETKI"),
                    {QStringLiteral("GGRUPID"), QStringLiteral("ISLEMADI")},
                    false}}};
    // Keyed by its autoInc id, with STOKID as a plain column and no index on it.
    t << TableDef{QStringLiteral("OZELLIK"),
                  {autoInc(QStringLiteral("OZELLIKID")),
                   integer(QStringLiteral("STOKID")),
                   text(QStringLiteral("ADI"), 50),
                   currency(QStringLiteral("FIYATI"))},
                  {QStringLiteral("OZELLIKID")},
                  {}};
    // Indexed on the BARKOD text so that a scanned code can be looked up directly.
    t << TableDef{QStringLiteral("BARKOD"),
                  {autoInc(QStringLiteral("BARKODID")),
                   integer(QStringLiteral("STOKID")),
                   text(QStringLiteral("BARKOD"), 50)},
                  {QStringLiteral("BARKODID")},
                  {{QStringLiteral("IX_BARKOD"), {QStringLiteral("BARKOD")}, false}}};
    // Its own id, name, rate and POS flag come first, followed by the shared discount rule
    // columns.
    t << TableDef{QStringLiteral("INDTANIM"),
                  QList<ColumnDef>{autoInc(QStringLiteral("INDID")),
                                   text(QStringLiteral("INDADI"), 50),
                                   flt(QStringLiteral("ORAN")),
                                   flag(QStringLiteral("POSIND"))}
                      + discountRuleColumns(),
                  {QStringLiteral("INDID")},
                  {}};
    // Indexed on STOKID, so all rows of one product are found together.
    t << TableDef{QStringLiteral("RECETE"),
                  {autoInc(QStringLiteral("RECETEID")),
                   integer(QStringLiteral("STOKID")),
                   integer(QStringLiteral("HSTOKID")),
                   flt(QStringLiteral("MIKTAR")),
                   flt(QStringLiteral("ORAN")),
                   text(QStringLiteral("BIRIM"), 10)},
                  {QStringLiteral("RECETEID")},
                  {{QStringLiteral("IX_RECETE"), {QStringLiteral("STOKID")}, false}}};
    // The 5-character KODU matches the width of the lines' GGRUP column, which QKRM_ADISYONISLEM
    // joins to it.
    t << TableDef{QStringLiteral("GELIRGRUP"),
                  {text(QStringLiteral("KODU"), 5, true), text(QStringLiteral("ADI"), 50)},
                  {QStringLiteral("KODU")},
                  {}};
    // The order built above is the order these tables take within tables().
    return t;
}

// Returns the reservation, guest, agency, room and folio tables.
QList<TableDef> hotelTables()
{
    // RES keys on KNO as a plain integer, so its values are set by the inserting code.
    QList<TableDef> t;
    // Reservations and stays; the stays in house (DURUM 'I') are the view CIN.
    t << TableDef{QStringLiteral("RES"),
                  {integer(QStringLiteral("KNO"), true),   text(QStringLiteral("DURUM"), 1),
                   time(QStringLiteral("QSAATI")),         date(QStringLiteral("CITARIHI")),
                   date(QStringLiteral("COUTTARIHI")),     date(QStringLiteral("KTARIHI")),
                   text(QStringLiteral("ODANO"), 15),      text(QStringLiteral("ODATIPI"), 15),
                   currency(QStringLiteral("HLIMITI")),    text(QStringLiteral("PAN"), 30),
                   text(QStringLiteral("KONAKLAMA"), 15),  text(QStringLiteral("GRUP"), 50),
                   integer(QStringLiteral("ACENTAID")),    text(QStringLiteral("EK1"), 50),
                   text(QStringLiteral("EK2"), 50),        text(QStringLiteral("ODANOTU"), 250),
                   text(QStringLiteral("MADI1"), 100),     text(QStringLiteral("MUYRUK1"), 30),
                   text(QStringLiteral("ODEMESEKLI"), 30), text(QStringLiteral("AUTHCODE"), 30),
                   text(QStringLiteral("CCTYPE"), 20),     text(QStringLiteral("RGUEST"), 100),
                   time(QStringLiteral("COSAATI")),        integer(QStringLiteral("REZYAPANID"))},
                  {QStringLiteral("KNO")},
                  {{QStringLiteral("IX_RES_ODANO"), {QStringLiteral("ODANO")}, false}}};
    // The index covers KNO and SIRA, in that order.
    t << TableDef{
        QStringLiteral("REZKISI"),
        {autoInc(QStringLiteral("REZKISIID")),
         integer(QStringLiteral("KNO")),
         smallInt(QStringLiteral("SIRA")),
         integer(QStringLiteral("MID")),
         text(QStringLiteral("MKARTNO"), 128),
         currency(QStringLiteral("KLIMITI"))},
        {QStringLiteral("REZKISIID")},
        {{QStringLiteral("IX_REZKISI"), {QStringLiteral("KNO"), QStringLiteral("SIRA")}, false}}};
    // Keyed by its autoInc MID.
    t << TableDef{QStringLiteral("MISAFIR"),
                  {autoInc(QStringLiteral("MID")),
                   text(QStringLiteral("AD"), 50),
                   text(QStringLiteral("SOYAD"), 50),
                   text(QStringLiteral("ADI"), 100)},
                  {QStringLiteral("MID")},
                  {}};
    // CIN left-joins this table on ACENTAID, so a stay with no matching agency still appears, with
    // a NULL ACENTA.
    t << TableDef{QStringLiteral("ACENTA"),
                  {autoInc(QStringLiteral("ACENTAID")),
                   text(QStringLiteral("KODU"), 15),
                   text(QStringLiteral("ADI"), 100)},
                  {QStringLiteral("ACENTAID")},
                  {}};
    // Has the single column SONNO, an empty key list and no indexes; it is the only table in this
    // file without a key.
    t << TableDef{QStringLiteral("KNO"), {integer(QStringLiteral("SONNO"))}, {}, {}};
    // The rooms; stays name theirs in RES.ODANO.
    t << TableDef{QStringLiteral("ODA"),
                  {text(QStringLiteral("ODANO"), 15, true),
                   text(QStringLiteral("ODATIPI"), 15),
                   text(QStringLiteral("DURUM"), 5)},
                  {QStringLiteral("ODANO")},
                  {}};
    // COUNTER is the row's number in a central database; copies set it to 0.
    t << TableDef{QStringLiteral("FOLYOISL"),
                  {autoInc(QStringLiteral("FOLYOISLID")), integer(QStringLiteral("COUNTER")),
                   text(QStringLiteral("GELIRGRUBU"), 5), integer(QStringLiteral("FOLYONO")),
                   integer(QStringLiteral("ILKKNO")),     text(QStringLiteral("DEPT"), 15),
                   currency(QStringLiteral("BORC")),      currency(QStringLiteral("DOVIZTUTAR")),
                   text(QStringLiteral("DOVIZKODU"), 5),  currency(QStringLiteral("INDTUTAR")),
                   flag(QStringLiteral("IADE")),          date(QStringLiteral("TARIH")),
                   bigInt(QStringLiteral("ADISYON")),     smallInt(QStringLiteral("KISINO")),
                   time(QStringLiteral("SAAT")),          currency(QStringLiteral("YIYECEK")),
                   currency(QStringLiteral("ICECEK")),    text(QStringLiteral("YETKILI"), 15),
                   text(QStringLiteral("ENO"), 20),       text(QStringLiteral("NOTE"), 250),
                   integer(QStringLiteral("CARIID"))},
                  {QStringLiteral("FOLYOISLID")},
                  {{QStringLiteral("IX_FOLYOISL_FOLYONO"), {QStringLiteral("FOLYONO")}, false},
                   {QStringLiteral("IX_FOLYOISL_ADISYON"), {QStringLiteral("ADISYON")}, false}}};
    // Returned in the order RES, REZKISI, MISAFIR, ACENTA, KNO, ODA, FOLYOISL.
    return t;
}

// Returns the current account and its movements.
QList<TableDef> accountTables()
{
    // Both tables follow the same pattern: their own columns first, then shared lists appended
    // with +.
    QList<TableDef> t;
    // KRM_CARI ends with the card columns and then the invoice columns. KODU is indexed, and
    // QKRM_ADISYONISLEM and QKRM_CARIISLEM join this table on CARIID.
    t << TableDef{QStringLiteral("KRM_CARI"),
                  QList<ColumnDef>{
                      autoInc(QStringLiteral("CARIID")),
                      text(QStringLiteral("KODU"), 30, true),
                      text(QStringLiteral("UNVANI"), 150),
                      text(QStringLiteral("GRUP"), 15),
                      text(QStringLiteral("ADRES1"), 100),
                      text(QStringLiteral("ADRES2"), 100),
                      text(QStringLiteral("VD"), 30),
                      text(QStringLiteral("VDNO"), 20),
                      text(QStringLiteral("TEL"), 20),
                      text(QStringLiteral("NOTLAR"), 500),
                      currency(QStringLiteral("KREDILIMITI")),
                      text(QStringLiteral("DOVIZKODU"), 5),
                      flag(QStringLiteral("AKTIF"), QStringLiteral("1")),
                      integer(QStringLiteral("SUBEID")),
                      // A member card is looked up by its number: the column holds its keyed hash.
                      text(QStringLiteral("KARTNO"), 128),
                      text(QStringLiteral("TIP"), 15)}
                      + accountCardColumns() + invoiceAddressColumns(),
                  {QStringLiteral("CARIID")},
                  {{QStringLiteral("IX_KRM_CARI_KODU"), {QStringLiteral("KODU")}, true}}};
    // CARIISL has its own columns followed by the posting columns. The CARIID index serves the
    // per-account reads of CARIISLEM and QKRM_CARIISLEM.
    t << TableDef{QStringLiteral("CARIISL"),
                  QList<ColumnDef>{autoInc(QStringLiteral("CARIISLID")),
                                   integer(QStringLiteral("CARIID")),
                                   date(QStringLiteral("TARIH")),
                                   text(QStringLiteral("EVRAKNO"), 30),
                                   text(QStringLiteral("ACIKLAMA"), 150),
                                   currency(QStringLiteral("BORC")),
                                   currency(QStringLiteral("ALACAK")),
                                   text(QStringLiteral("DOVIZKODU"), 5),
                                   currency(QStringLiteral("DOVIZTUTAR")),
                                   bigInt(QStringLiteral("ADISYON")),
                                   text(QStringLiteral("ISLEMTURU"), 20),
                                   integer(QStringLiteral("MUHFC")),
                                   text(QStringLiteral("YETKILI"), 15),
                                   integer(QStringLiteral("SUBEID"))}
                      + accountPostingColumns(),
                  {QStringLiteral("CARIISLID")},
                  {{QStringLiteral("IX_CARIISL_CARIID"), {QStringLiteral("CARIID")}, false}}};
    // Returned in the order KRM_CARI, CARIISL.
    return t;
}

// The slip tables of one kind: DEPOFIS/DEPOFISISL or TUKETIMFIS/TUKETIMFISISL.
static QList<TableDef> slipTables(const QString &slip, const QString &lines)
{
    // Both kinds use the same column names, DEPOFISID included; only the table names and the index
    // name differ. For example, lines "DEPOFISISL" gives the index "IX_DEPOFISISL_DEPOFISID". The
    // slip's key is a plain integer, while its lines get an autoInc id and point back through
    // DEPOFISID.
    return {TableDef{slip,
                     {integer(QStringLiteral("DEPOFISID"), true),
                      integer(QStringLiteral("SUBEID")),
                      date(QStringLiteral("TARIH")),
                      text(QStringLiteral("ISLEM"), 15),
                      text(QStringLiteral("CDEPOID"), 15),
                      currency(QStringLiteral("TTUTAR")),
                      text(QStringLiteral("YETKILI"), 15),
                      text(QStringLiteral("GSKODU"), 5),
                      text(QStringLiteral("CSKODU"), 5),
                      text(QStringLiteral("SDEPART"), 15)},
                     {QStringLiteral("DEPOFISID")},
                     {}},
            TableDef{lines,
                     {autoInc(QStringLiteral("DEPOFISISLID")),
                      integer(QStringLiteral("STOKID")),
                      flt(QStringLiteral("MIKTAR")),
                      flt(QStringLiteral("FMIKTAR")),
                      currency(QStringLiteral("BFIYAT")),
                      currency(QStringLiteral("SFIYAT")),
                      integer(QStringLiteral("DEPOFISID")),
                      text(QStringLiteral("YETKILI"), 15)},
                     {QStringLiteral("DEPOFISISLID")},
                     {{QStringLiteral("IX_") + lines + QStringLiteral("_DEPOFISID"),
                       {QStringLiteral("DEPOFISID")},
                       false}}}};
}

// Returns the Z report table and both slip kinds.
QList<TableDef> dayCloseTables()
{
    // XRAP comes first, followed by the two slip pairs.
    QList<TableDef> t;
    // One row per Z report, with the report's text.
    t << TableDef{QStringLiteral("XRAP"),
                  {autoInc(QStringLiteral("XRAPID")),
                   date(QStringLiteral("TARIH")),
                   text(QStringLiteral("DEPT"), 15),
                   time(QStringLiteral("SAAT")),
                   memo(QStringLiteral("XRAP"))},
                  {QStringLiteral("XRAPID")},
                  {{QStringLiteral("IX_XRAP_TARIH"), {QStringLiteral("TARIH")}, false}}};
    // Adds the slip and line tables for DEPOFIS.
    t << slipTables(QStringLiteral("DEPOFIS"), QStringLiteral("DEPOFISISL"));
    // Adds the slip and line tables for TUKETIMFIS.
    t << slipTables(QStringLiteral("TUKETIMFIS"), QStringLiteral("TUKETIMFISISL"));
    // The result holds five tables: XRAP and two pairs.
    return t;
}

// The full set of tables, in a fixed group order.
QList<TableDef> tables()
{
    // The order is default, POS, hotel, account, then day-close, and table() searches in this same
    // order.
    return defaultTables() + posTables() + hotelTables() + accountTables() + dayCloseTables();
}

// Compares names without regard to case, so "adisyon" finds ADISYON. It returns the first match,
// or nullptr when no table has that name.
const TableDef *table(const QString &name)
{
    // Built once, on the first call, as a function-local static. The returned pointers point into
    // this list, which is never changed afterwards, so they stay valid.
    static const QList<TableDef> all = tables();
    // A linear search through every table on each call.
    for (const TableDef &t : all)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    // Unknown names return nullptr, so callers must check the result.
    return nullptr;
}

// Builds the two union views over open and archived checks, with the select lists generated from
// the same column functions the tables use.
QList<ViewDef> checkViews()
{
    // Gives a comma-separated header column list that is identical for ADISYON and FISARSIV.
    const QString headers = columnNames(checkHeaderColumns()).join(u',');
    // Puts COUNTER first, matching the position where posTables adds it before the line columns.
    const QString lines
        = (QStringList{QStringLiteral("COUNTER")} + columnNames(checkLineColumns())).join(u',');
    // UNION ALL needs the same number of columns on both sides, which holds because each side uses
    // the same generated list. It also keeps every row, even when the two halves contain
    // duplicates.
    return {{QStringLiteral("TUMADS"),
             QStringLiteral(" SELECT ") + headers
                 + QStringLiteral(" FROM ADISYON UNION ALL SELECT ") + headers
                 + QStringLiteral(" FROM FISARSIV")},
            {QStringLiteral("TUMADSSATIR"),
             QStringLiteral(" SELECT ") + lines + QStringLiteral(" FROM ADSSATIR UNION ALL SELECT ")
                 + lines + QStringLiteral(" FROM FSSTRARV")}};
}

// Each entry holds a view definition and a version string; QKRM_CARIISLEM also passes a third
// value, true.
QList<VersionedView> upgradeViews()
{
    // Returned in order: CIN, CARI, CARIISLEM, QKRM_CARIISLEM, QKRM_URUN, QKRM_ADISYON.
    QList<VersionedView> v;
    // The left join keeps stays with no agency, with ACENTA then NULL; the view shows agency codes
    // in place of their ids.
    v << VersionedView{
        {QStringLiteral("CIN"),
         QStringLiteral(" SELECT R.KNO,R.ODANO,R.KONAKLAMA,R.AUTHCODE,R.HLIMITI,R.CCTYPE,R.PAN,"
                        "A.KODU AS ACENTA,R.RGUEST,R.COSAATI,R.CITARIHI,R.COUTTARIHI,R.MUYRUK1,"
                        "R.MADI1,R.GRUP,R.EK1,R.EK2,R.ODANOTU FROM RES R "
                        "LEFT JOIN ACENTA A ON A.ACENTAID=R.ACENTAID WHERE R.DURUM='I'")},
        QStringLiteral("1")};
    // Selects KRM_CARI's own columns and its card columns by name, leaving out the invoice address
    // columns.
    v << VersionedView{
        {QStringLiteral("CARI"),
         QStringLiteral(" SELECT CARIID,KODU,UNVANI,GRUP,ADRES1,ADRES2,VD,VDNO,TEL,NOTLAR,"
                        "KREDILIMITI,DOVIZKODU,AKTIF,SUBEID,KARTNO,TIP,KARTTURU,KLIMITI,"
                        "ASIMORAN,STDIND FROM KRM_CARI")},
        QStringLiteral("4")};
    // The movements of the current accounts that balances are summed from.
    v << VersionedView{
        {QStringLiteral("CARIISLEM"),
         QStringLiteral(" SELECT CARIISLID,CARIID,TARIH,COALESCE(BORC,0) AS BORC,"
                        "COALESCE(ALACAK,0) AS ALACAK,DEPT,GGRUBU,ADISYONID,EVRAKNO,ISLTUR,"
                        "SUBEID FROM CARIISL")},
        QStringLiteral("1")};
    // BAKIYE is each row's BORC minus ALACAK; for example, 150 and 40 give 110. These columns are
    // not wrapped in COALESCE here, so a NULL on either side gives a NULL BAKIYE, whereas
    // CARIISLEM turns NULLs into 0.
    v << VersionedView{
        {QStringLiteral("QKRM_CARIISLEM"),
         QStringLiteral(" SELECT I.CARIISLID,I.CARIID,C.KODU,C.UNVANI,I.TARIH,I.EVRAKNO,"
                        "I.ACIKLAMA,I.BORC,I.ALACAK,I.BORC-I.ALACAK AS BAKIYE,I.DOVIZKODU,"
                        "I.DOVIZTUTAR,I.ADISYON,I.ISLEMTURU,I.MUHFC,I.YETKILI,I.SUBEID "
                        "FROM CARIISL I LEFT JOIN KRM_CARI C ON C.CARIID=I.CARIID")},
        QStringLiteral("14"),
        true};
    // Only products whose TURU is exactly 'Mamul' are listed, each with the name of its group.
    v << VersionedView{
        {QStringLiteral("QKRM_URUN"),
         QStringLiteral(" SELECT S.STOKID,S.KODU,S.ADI,S.GRUP,G.ADI AS GRUPADI,S.BIRIM,"
                        "S.SFIYAT1,S.SDOVIZ,S.SDEPART,S.POSTURU,S.GGRUP FROM STOK S "
                        "LEFT JOIN STOKGRUP G ON G.KODU=S.GRUP WHERE S.TURU='Mamul'")},
        QStringLiteral("3")};
    // Reads TUMADS, so both open and archived headers appear, and it therefore depends on the view
    // from checkViews. The waiter join uses the header's GARSONKODU only.
    v << VersionedView{
        {QStringLiteral("QKRM_ADISYON"),
         QStringLiteral(" SELECT H.FISCOUNTER,H.DEPKODU,D.ADI AS DEPADI,H.MASANO,H.TARIH,"
                        "H.ASAATI,H.KSAATI,H.FISNO,H.ADISYONNO,H.GARSONKODU,G.GADI,H.KASIYER,"
                        "H.TUR,H.MUSTERIKODU,H.MUSTERIADI,H.INDORAN,H.INDTOPLAM,H.INDTUTAR,"
                        "H.SERVISORAN,H.SERVISTUTAR,H.STOPLAM,H.TOPLAM,H.ONAKIT,H.OKK,H.OTICKET,"
                        "H.OTICKET2,H.OTICKET3,H.OTICKET4,H.OACIK,H.KISI,H.MODANO,H.MKNO,"
                        "H.MODAADI,H.SUBEID FROM TUMADS H "
                        "LEFT JOIN DEPART D ON D.KODU=H.DEPKODU "
                        "LEFT JOIN GARSON G ON G.GKODU=H.GARSONKODU")},
        QStringLiteral("24")};
    return v;
}

// Lists single-column indexes: four columns on each header table and two on each line table,
// giving 12 entries in total.
QList<StepIndex> posIndexes()
{
    // Each StepIndex names only a table and a column list.
    QList<StepIndex> out;
    // The same four columns are indexed on both the open and the archived header tables.
    for (const QString &t : {QStringLiteral("ADISYON"), QStringLiteral("FISARSIV")})
        for (const QString &c : {QStringLiteral("TARIH"),
                                 QStringLiteral("DEPKODU"),
                                 QStringLiteral("MKNO"),
                                 QStringLiteral("MUSTERIKODU")})
            out << StepIndex{t, {c}};
    // The line tables get STOKID and GARSONKODU, the columns that QKRM_ADISYONISLEM joins products
    // and waiters on.
    for (const QString &t : {QStringLiteral("ADSSATIR"), QStringLiteral("FSSTRARV")})
        for (const QString &c : {QStringLiteral("STOKID"), QStringLiteral("GARSONKODU")})
            out << StepIndex{t, {c}};
    // Returns all 12 entries, with header indexes first.
    return out;
}

// Two relations from STOK.STOKID to the STOKID of the open and the archived lines, each with
// COUNTER as its last field; ADSIADE is not listed.
QList<Relation> posRelations()
{
    // The fields run in this order: parent table, parent column, child table, child column, then
    // COUNTER.
    return {{QStringLiteral("STOK"),
             QStringLiteral("STOKID"),
             QStringLiteral("ADSSATIR"),
             QStringLiteral("STOKID"),
             QStringLiteral("COUNTER")},
            {QStringLiteral("STOK"),
             QStringLiteral("STOKID"),
             QStringLiteral("FSSTRARV"),
             QStringLiteral("STOKID"),
             QStringLiteral("COUNTER")}};
}

} // namespace SchemaCatalog
