#include "SchemaCatalog.h"

#include "DefaultObjects.h"

namespace SchemaCatalog {

using namespace Col;
using namespace Qt::StringLiterals;

// The columns of a check header, shared by ADISYON and its archive FISARSIV.
static QList<ColumnDef> checkHeaderColumns()
{
    return {bigInt(u"FISCOUNTER"_s, true), text(u"DEPKODU"_s, 15, true),
            text(u"MASANO"_s, 10, true),   date(u"TARIH"_s),
            dateTime(u"ASAATI"_s),         dateTime(u"KSAATI"_s),
            integer(u"FISNO"_s),           text(u"ODERNO"_s, 50),
            text(u"ADISYONNO"_s, 15),      text(u"GARSONKODU"_s, 15),
            text(u"YETKILIKODU"_s, 15),    text(u"TUR"_s, 10),
            text(u"MUSTERIKODU"_s, 30),    text(u"MUSTERIADI"_s, 50),
            currency(u"MUSTERIBAKIYE"_s),  flt(u"INDORAN"_s),
            currency(u"INDTOPLAM"_s),      flt(u"SERVISORAN"_s),
            currency(u"SERVISTUTAR"_s),    currency(u"TOPLAM"_s),
            text(u"FUNVANI"_s, 50),        text(u"FADRESI1"_s, 50),
            text(u"FADRESI2"_s, 50),       text(u"FVD"_s, 25),
            text(u"FVDNO"_s, 25),          currency(u"KDV"_s),
            currency(u"MATRAH"_s),         currency(u"ONAKIT"_s),
            currency(u"OKK"_s),            currency(u"OTICKET"_s),
            currency(u"OTICKET2"_s),       currency(u"OTICKET3"_s),
            currency(u"OTICKET4"_s),       currency(u"OACIK"_s),
            currency(u"YTOPLAM"_s),        currency(u"ITOPLAM"_s),
            currency(u"DTOPLAM"_s),        text(u"FYAZIYLA"_s, 80),
            smallInt(u"KISI"_s),           text(u"MODANO"_s, 15),
            flt(u"MKNO"_s),                flag(u"FISLI"_s),
            currency(u"STOPLAM"_s),        smallInt(u"YAZCOUNT"_s, u"0"_s),
            text(u"KKTURU"_s, 50),         text(u"TICKETTURU"_s, 50),
            smallInt(u"DIRTY"_s, u"0"_s),  text(u"DTURU"_s, 50),
            currency(u"DOVIZTOPLAM"_s),    flt(u"DOVIZKURU"_s),
            text(u"FKISINO"_s, 50),        currency(u"VPARA"_s),
            integer(u"MUSTERIID"_s),       text(u"MODAADI"_s, 50),
            text(u"KASIYER"_s, 15),        integer(u"SECINDID"_s),
            text(u"INDSEBEP"_s, 50),       currency(u"PBAKIYE"_s),
            currency(u"INDTUTAR"_s),       integer(u"MID"_s),
            currency(u"KALANKREDI"_s),     currency(u"ODENMEZTOPLAM"_s),
            integer(u"SUBEID"_s),
            // Raised by every save of the check: a station whose copy is older is refused.
            ColumnDef{u"VERSIYON"_s, ColumnKind::Integer, 0, false, u"0"_s}};
}

// The columns of a check line after its key, shared by ADSSATIR, FSSTRARV and ADSIADE.
static QList<ColumnDef> checkLineColumns()
{
    return {bigInt(u"FISCOUNTER"_s, true), integer(u"STOKID"_s, true),
            text(u"ACIKLAMA"_s, 100),      flt(u"ADET"_s),
            currency(u"BIRIMFIYAT"_s),     currency(u"TUTAR"_s),
            flag(u"YAZ"_s),                text(u"GARSONKODU"_s, 5),
            text(u"BARKOD"_s, 50),         smallInt(u"H"_s, u"0"_s),
            flag(u"SIP"_s),                flt(u"INDORAN"_s),
            text(u"INDID"_s, 200),         text(u"GGRUP"_s, 5),
            flag(u"HHOUR"_s),              flag(u"ZAYII"_s),
            integer(u"BEKLET"_s)};
}

static QStringList columnNames(const QList<ColumnDef> &columns)
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names << c.name;
    return names;
}

QList<TableDef> defaultTables()
{
    return DefaultObjects::tables();
}

QList<TableDef> posTables()
{
    QList<TableDef> t;
    t << TableDef{u"ADISYON"_s, checkHeaderColumns(), {u"FISCOUNTER"_s}, {}};
    // The archive keeps the ids of the checks it receives.
    t << TableDef{u"FISARSIV"_s, checkHeaderColumns(), {u"FISCOUNTER"_s}, {}};
    t << TableDef{u"ADSSATIR"_s,
                  QList<ColumnDef>{autoInc(u"COUNTER"_s)} + checkLineColumns(),
                  {u"COUNTER"_s},
                  {{u"IX_ADSSATIR_FISCOUNTER"_s, {u"FISCOUNTER"_s}, false}}};
    // Archived lines keep their line ids, so the union of open and archived lines stays keyed.
    t << TableDef{u"FSSTRARV"_s,
                  QList<ColumnDef>{integer(u"COUNTER"_s, true)} + checkLineColumns(),
                  {u"COUNTER"_s},
                  {{u"IX_FSSTRARV_FISCOUNTER"_s, {u"FISCOUNTER"_s}, false}}};
    t << TableDef{u"ADSIADE"_s,
                  QList<ColumnDef>{autoInc(u"COUNTER"_s)} + checkLineColumns(),
                  {u"COUNTER"_s},
                  {}};
    t << TableDef{u"MASALAR"_s,
                  {autoInc(u"MASAID"_s), text(u"DEPART"_s, 15, true), text(u"MASANO"_s, 10, true),
                   integer(u"STATU"_s), smallInt(u"KISI"_s)},
                  {u"MASAID"_s},
                  {{u"IX_MASALAR"_s, {u"DEPART"_s, u"MASANO"_s}, true}}};
    t << TableDef{u"MASAREZ"_s,
                  {autoInc(u"RESID"_s), date(u"TARIH"_s), time(u"SAAT"_s), text(u"DEP"_s, 15),
                   text(u"ODA"_s, 15), text(u"ADI"_s, 50), smallInt(u"KISI"_s),
                   text(u"ACIKLAMA"_s, 100), text(u"MASANO"_s, 10)},
                  {u"RESID"_s},
                  {}};
    t << TableDef{u"STOK"_s,
                  {integer(u"STOKID"_s, true), text(u"KODU"_s, 30), text(u"ADI"_s, 100),
                   text(u"TURU"_s, 15), text(u"GRUP"_s, 15), text(u"BIRIM"_s, 10),
                   currency(u"SFIYAT1"_s), text(u"SDOVIZ"_s, 5), text(u"SDEPART"_s, 250),
                   text(u"AI"_s, 1), text(u"GGRUP"_s, 5), text(u"HYERI"_s, 15),
                   flag(u"KONTURLU"_s), flag(u"ODENMEZ"_s), smallInt(u"POSTURU"_s),
                   currency(u"SALISFIYAT"_s), flag(u"ACKZORUNLU"_s), flt(u"KDV"_s),
                   text(u"BARKOD"_s, 50), integer(u"SUBEID"_s), currency(u"MALIYET"_s),
                   currency(u"SONALIS"_s)},
                  {u"STOKID"_s},
                  {{u"IX_STOK_KODU"_s, {u"KODU"_s}, false}}};
    t << TableDef{u"STOKGRUP"_s,
                  {text(u"KODU"_s, 15, true), text(u"ADI"_s, 50), text(u"TURU"_s, 15),
                   integer(u"POSAKTIF"_s)},
                  {u"KODU"_s},
                  {}};
    t << TableDef{u"UFIYAT"_s,
                  {autoInc(u"UFIYATID"_s), text(u"DEPART"_s, 15), integer(u"STOKID"_s),
                   currency(u"FIYAT"_s), text(u"DOVIZK"_s, 5)},
                  {u"UFIYATID"_s},
                  {{u"IX_UFIYAT"_s, {u"DEPART"_s, u"STOKID"_s}, false}}};
    t << TableDef{u"HHOUR"_s,
                  {autoInc(u"HHOURID"_s), integer(u"STOKID"_s), text(u"DEPART"_s, 15),
                   text(u"GUNLER"_s, 20), time(u"HBASSAAT"_s), time(u"HBITSAAT"_s),
                   currency(u"HFIYAT"_s), flt(u"HORAN"_s)},
                  {u"HHOURID"_s},
                  {}};
    t << TableDef{u"DEPART"_s,
                  {text(u"KODU"_s, 15, true), text(u"ADI"_s, 50), text(u"TUR"_s, 5),
                   smallInt(u"YI"_s), integer(u"ISLEMTURU"_s), text(u"DEPOI"_s, 15),
                   text(u"DEPOY"_s, 15)},
                  {u"KODU"_s},
                  {}};
    // GSIFRE holds a keyed hash of a password or card number, hence its width.
    t << TableDef{u"GARSON"_s,
                  {autoInc(u"ID"_s), text(u"GKODU"_s, 15, true), text(u"GADI"_s, 50),
                   text(u"GSIFRE"_s, 128), smallInt(u"GYETKI"_s), text(u"DEPKODU"_s, 250),
                   integer(u"GGRUPID"_s)},
                  {u"ID"_s},
                  {{u"IX_GARSON_GKODU"_s, {u"GKODU"_s}, true}}};
    t << TableDef{u"GARSONGRUP"_s,
                  {autoInc(u"GGRUPID"_s), text(u"ADI"_s, 50)},
                  {u"GGRUPID"_s},
                  {}};
    t << TableDef{u"GARSONGRUPYETKI"_s,
                  {autoInc(u"ID"_s), integer(u"GGRUPID"_s), text(u"ISLEMADI"_s, 100),
                   flag(u"YETKIVAR"_s)},
                  {u"ID"_s},
                  {{u"IX_GARSONGRUPYETKI"_s, {u"GGRUPID"_s, u"ISLEMADI"_s}, false}}};
    t << TableDef{u"OZELLIK"_s,
                  {autoInc(u"OZELLIKID"_s), integer(u"STOKID"_s), text(u"ADI"_s, 50),
                   currency(u"FIYAT"_s)},
                  {u"OZELLIKID"_s},
                  {}};
    t << TableDef{u"BARKOD"_s,
                  {autoInc(u"BARKODID"_s), integer(u"STOKID"_s), text(u"BARKOD"_s, 50)},
                  {u"BARKODID"_s},
                  {{u"IX_BARKOD"_s, {u"BARKOD"_s}, false}}};
    t << TableDef{u"INDTANIM"_s,
                  {autoInc(u"INDID"_s), text(u"INDADI"_s, 50), flt(u"ORAN"_s),
                   flag(u"POSIND"_s)},
                  {u"INDID"_s},
                  {}};
    t << TableDef{u"RECETE"_s,
                  {autoInc(u"RECETEID"_s), integer(u"STOKID"_s), integer(u"HSTOKID"_s),
                   flt(u"MIKTAR"_s), flt(u"ORAN"_s), text(u"BIRIM"_s, 10)},
                  {u"RECETEID"_s},
                  {{u"IX_RECETE"_s, {u"STOKID"_s}, false}}};
    t << TableDef{u"GELIRGRUP"_s,
                  {text(u"KODU"_s, 5, true), text(u"ADI"_s, 50)},
                  {u"KODU"_s},
                  {}};
    return t;
}

QList<TableDef> hotelTables()
{
    QList<TableDef> t;
    // Reservations and stays; the stays in house (DURUM 'I') are the view CIN.
    t << TableDef{u"RES"_s,
                  {integer(u"KNO"_s, true), text(u"DURUM"_s, 1), time(u"QSAATI"_s),
                   date(u"CITARIHI"_s), date(u"COUTTARIHI"_s), date(u"KTARIHI"_s),
                   text(u"ODANO"_s, 15), text(u"ODATIPI"_s, 15), currency(u"HLIMITI"_s),
                   text(u"PAN"_s, 30), text(u"KONAKLAMA"_s, 15), text(u"GRUP"_s, 50),
                   integer(u"ACENTAID"_s), text(u"EK1"_s, 50), text(u"EK2"_s, 50),
                   text(u"ODANOTU"_s, 250), text(u"MADI1"_s, 100), text(u"MUYRUK1"_s, 30),
                   text(u"ODEMESEKLI"_s, 30), text(u"AUTHCODE"_s, 30), text(u"CCTYPE"_s, 20),
                   text(u"RGUEST"_s, 100), time(u"COSAATI"_s), integer(u"REZYAPANID"_s)},
                  {u"KNO"_s},
                  {{u"IX_RES_ODANO"_s, {u"ODANO"_s}, false}}};
    t << TableDef{u"REZKISI"_s,
                  {autoInc(u"REZKISIID"_s), integer(u"KNO"_s), smallInt(u"SIRA"_s),
                   integer(u"MID"_s), text(u"MKARTNO"_s, 128), currency(u"KLIMITI"_s)},
                  {u"REZKISIID"_s},
                  {{u"IX_REZKISI"_s, {u"KNO"_s, u"SIRA"_s}, false}}};
    t << TableDef{u"MISAFIR"_s,
                  {autoInc(u"MID"_s), text(u"AD"_s, 50), text(u"SOYAD"_s, 50),
                   text(u"ADI"_s, 100)},
                  {u"MID"_s},
                  {}};
    t << TableDef{u"ACENTA"_s,
                  {autoInc(u"ACENTAID"_s), text(u"KODU"_s, 15), text(u"ADI"_s, 100)},
                  {u"ACENTAID"_s},
                  {}};
    t << TableDef{u"KNO"_s, {integer(u"SONNO"_s)}, {}, {}};
    // COUNTER is the row's number in a central database; copies set it to 0.
    t << TableDef{u"FOLYOISL"_s,
                  {autoInc(u"FOLYOISLID"_s), integer(u"COUNTER"_s), text(u"GELIRGRUBU"_s, 5),
                   integer(u"FOLYONO"_s), integer(u"ILKKNO"_s), text(u"DEPT"_s, 15),
                   currency(u"BORC"_s), currency(u"DOVIZTUTAR"_s), text(u"DOVIZKODU"_s, 5),
                   currency(u"INDTUTAR"_s), flag(u"IADE"_s), date(u"TARIH"_s),
                   bigInt(u"ADISYON"_s), smallInt(u"KISINO"_s), time(u"SAAT"_s),
                   currency(u"YIYECEK"_s), currency(u"ICECEK"_s), text(u"YETKILI"_s, 15),
                   text(u"ENO"_s, 20), text(u"NOTE"_s, 250), integer(u"CARIID"_s)},
                  {u"FOLYOISLID"_s},
                  {{u"IX_FOLYOISL_FOLYONO"_s, {u"FOLYONO"_s}, false},
                   {u"IX_FOLYOISL_ADISYON"_s, {u"ADISYON"_s}, false}}};
    return t;
}

QList<TableDef> accountTables()
{
    QList<TableDef> t;
    t << TableDef{u"KRM_CARI"_s,
                  {autoInc(u"CARIID"_s), text(u"KODU"_s, 30, true), text(u"UNVANI"_s, 150),
                   text(u"GRUP"_s, 15), text(u"ADRES1"_s, 100), text(u"ADRES2"_s, 100),
                   text(u"VD"_s, 30), text(u"VDNO"_s, 20), text(u"TEL"_s, 20),
                   text(u"NOTLAR"_s, 500), currency(u"KREDILIMITI"_s),
                   text(u"DOVIZKODU"_s, 5), flag(u"AKTIF"_s, u"1"_s), integer(u"SUBEID"_s)},
                  {u"CARIID"_s},
                  {{u"IX_KRM_CARI_KODU"_s, {u"KODU"_s}, true}}};
    t << TableDef{u"CARIISL"_s,
                  {autoInc(u"CARIISLID"_s), integer(u"CARIID"_s), date(u"TARIH"_s),
                   text(u"EVRAKNO"_s, 30), text(u"ACIKLAMA"_s, 150), currency(u"BORC"_s),
                   currency(u"ALACAK"_s), text(u"DOVIZKODU"_s, 5), currency(u"DOVIZTUTAR"_s),
                   bigInt(u"ADISYON"_s), text(u"ISLEMTURU"_s, 20), integer(u"MUHFC"_s),
                   text(u"YETKILI"_s, 15), integer(u"SUBEID"_s)},
                  {u"CARIISLID"_s},
                  {{u"IX_CARIISL_CARIID"_s, {u"CARIID"_s}, false}}};
    return t;
}

QList<TableDef> tables()
{
    return defaultTables() + posTables() + hotelTables() + accountTables();
}

const TableDef *table(const QString &name)
{
    static const QList<TableDef> all = tables();
    for (const TableDef &t : all)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QList<ViewDef> checkViews()
{
    const QString headers = columnNames(checkHeaderColumns()).join(u',');
    const QString lines = (QStringList{u"COUNTER"_s} + columnNames(checkLineColumns())).join(u',');
    return {{u"TUMADS"_s,
             u" SELECT "_s + headers + u" FROM ADISYON UNION ALL SELECT "_s + headers
                 + u" FROM FISARSIV"_s},
            {u"TUMADSSATIR"_s,
             u" SELECT "_s + lines + u" FROM ADSSATIR UNION ALL SELECT "_s + lines
                 + u" FROM FSSTRARV"_s}};
}

QList<VersionedView> upgradeViews()
{
    QList<VersionedView> v;
    v << VersionedView{{u"CIN"_s,
                        u" SELECT R.KNO,R.ODANO,R.KONAKLAMA,R.AUTHCODE,R.HLIMITI,R.CCTYPE,R.PAN,"
                        "A.KODU AS ACENTA,R.RGUEST,R.COSAATI,R.CITARIHI,R.COUTTARIHI,R.MUYRUK1,"
                        "R.MADI1,R.GRUP,R.EK1,R.EK2,R.ODANOTU FROM RES R "
                        "LEFT JOIN ACENTA A ON A.ACENTAID=R.ACENTAID WHERE R.DURUM='I'"_s},
                       u"1"_s};
    v << VersionedView{{u"CARI"_s,
                        u" SELECT CARIID,KODU,UNVANI,GRUP,ADRES1,ADRES2,VD,VDNO,TEL,NOTLAR,"
                        "KREDILIMITI,DOVIZKODU,AKTIF,SUBEID FROM KRM_CARI"_s},
                       u"2"_s};
    v << VersionedView{{u"QKRM_CARIISLEM"_s,
                        u" SELECT I.CARIISLID,I.CARIID,C.KODU,C.UNVANI,I.TARIH,I.EVRAKNO,"
                        "I.ACIKLAMA,I.BORC,I.ALACAK,I.BORC-I.ALACAK AS BAKIYE,I.DOVIZKODU,"
                        "I.DOVIZTUTAR,I.ADISYON,I.ISLEMTURU,I.MUHFC,I.YETKILI,I.SUBEID "
                        "FROM CARIISL I LEFT JOIN KRM_CARI C ON C.CARIID=I.CARIID"_s},
                       u"14"_s,
                       true};
    v << VersionedView{{u"QKRM_URUN"_s,
                        u" SELECT S.STOKID,S.KODU,S.ADI,S.GRUP,G.ADI AS GRUPADI,S.BIRIM,"
                        "S.SFIYAT1,S.SDOVIZ,S.SDEPART,S.POSTURU,S.GGRUP FROM STOK S "
                        "LEFT JOIN STOKGRUP G ON G.KODU=S.GRUP WHERE S.TURU='Mamul'"_s},
                       u"3"_s};
    v << VersionedView{{u"QKRM_ADISYONISLEM"_s,
                        u" SELECT L.COUNTER,L.FISCOUNTER,H.DEPKODU,D.ADI AS DEPADI,H.MASANO,"
                        "H.TARIH,H.FISNO,H.KASIYER,L.STOKID,S.KODU AS URUNKODU,S.ADI AS URUNADI,"
                        "S.GRUP,L.ACIKLAMA,L.ADET,L.BIRIMFIYAT,L.ADET*L.BIRIMFIYAT AS TUTAR,"
                        "L.INDORAN,L.ADET*L.BIRIMFIYAT*COALESCE(L.INDORAN,0) AS INDTUTAR,"
                        "L.GARSONKODU,G.GADI,L.GGRUP,L.YAZ,L.SIP,L.HHOUR,L.ZAYII,H.SUBEID "
                        "FROM TUMADSSATIR L INNER JOIN TUMADS H ON H.FISCOUNTER=L.FISCOUNTER "
                        "LEFT JOIN STOK S ON S.STOKID=L.STOKID "
                        "LEFT JOIN DEPART D ON D.KODU=H.DEPKODU "
                        "LEFT JOIN GARSON G ON G.GKODU=L.GARSONKODU WHERE L.STOKID<>-1"_s},
                       u"27"_s};
    v << VersionedView{{u"QKRM_ADISYON"_s,
                        u" SELECT H.FISCOUNTER,H.DEPKODU,D.ADI AS DEPADI,H.MASANO,H.TARIH,"
                        "H.ASAATI,H.KSAATI,H.FISNO,H.ADISYONNO,H.GARSONKODU,G.GADI,H.KASIYER,"
                        "H.TUR,H.MUSTERIKODU,H.MUSTERIADI,H.INDORAN,H.INDTOPLAM,H.INDTUTAR,"
                        "H.SERVISORAN,H.SERVISTUTAR,H.STOPLAM,H.TOPLAM,H.ONAKIT,H.OKK,H.OTICKET,"
                        "H.OTICKET2,H.OTICKET3,H.OTICKET4,H.OACIK,H.KISI,H.MODANO,H.MKNO,"
                        "H.MODAADI,H.SUBEID FROM TUMADS H "
                        "LEFT JOIN DEPART D ON D.KODU=H.DEPKODU "
                        "LEFT JOIN GARSON G ON G.GKODU=H.GARSONKODU"_s},
                       u"24"_s};
    return v;
}

QList<StepIndex> posIndexes()
{
    QList<StepIndex> out;
    for (const QString &t : {u"ADISYON"_s, u"FISARSIV"_s})
        for (const QString &c : {u"TARIH"_s, u"DEPKODU"_s, u"MKNO"_s, u"MUSTERIKODU"_s})
            out << StepIndex{t, {c}};
    for (const QString &t : {u"ADSSATIR"_s, u"FSSTRARV"_s})
        for (const QString &c : {u"STOKID"_s, u"GARSONKODU"_s})
            out << StepIndex{t, {c}};
    return out;
}

QList<Relation> posRelations()
{
    return {{u"STOK"_s, u"STOKID"_s, u"ADSSATIR"_s, u"STOKID"_s, u"COUNTER"_s},
            {u"STOK"_s, u"STOKID"_s, u"FSSTRARV"_s, u"STOKID"_s, u"COUNTER"_s}};
}

} // namespace SchemaCatalog
