/*
 * Builds the SQL text of the QKRM_ADISYONISLEM view so that one definition works on both the
 * server and the file database. datePart rewrites a date or date-time expression into a grouping
 * value, using TO_CHAR and EXTRACT on the server and SUBSTR and STRFTIME on the file database.
 * salesLinesView fills the view's four date placeholders with it and a fifth with the net amount
 * expression. The view reads lines and headers through TUMADSSATIR and TUMADS, which union the
 * open and the archived checks.
 */
#include "SalesLinesView.h"

#include "SqlDialect.h"

namespace SalesLinesView {

QString datePart(const SqlDialect &dialect, DatePart part, const QString &expression)
{
    // On the server, ISODOW already runs from 1 for Monday to 7 for Sunday, so no shifting is
    // needed here, unlike the file branch below.
    if (dialect.kind() == SqlDialect::Kind::Server) {
        switch (part) {
        case DatePart::Hour:
            return QStringLiteral("TO_CHAR(%1,'HH24')").arg(expression);
        case DatePart::DayOfWeek:
            return QStringLiteral("CAST(EXTRACT(ISODOW FROM %1) AS INTEGER)").arg(expression);
        case DatePart::DayOfMonth:
            return QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(expression);
        case DatePart::Month:
            return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(expression);
        }
        // Reached only if part holds a value outside the four enumerators; the caller then gets
        // empty text.
        return QString();
    }
    // The file database keeps dates as "YYYY-MM-DD" and date-times as "YYYY-MM-DD HH:MM:SS".
    switch (part) {
    case DatePart::Hour:
        // SUBSTR counts from 1, so starting at 12 with length 2 skips the 11 characters of
        // "YYYY-MM-DD " and takes "HH". This yields two-digit text, the same shape as the server's
        // TO_CHAR result.
        return QStringLiteral("SUBSTR(%1,12,2)").arg(expression);
    // Worked values: Sunday 0 gives (0+6)%7+1 = 7, Monday 1 gives 7%7+1 = 1, and Saturday 6 gives
    // 12%7+1 = 6, which matches the server's 1 to 7 numbering.
    case DatePart::DayOfWeek:
        // strftime counts from Sunday = 0.
        return QStringLiteral("((CAST(STRFTIME('%w',%1) AS INTEGER)+6)%7+1)").arg(expression);
    case DatePart::DayOfMonth:
        // The cast turns text such as "05" into the integer 5, so both dialects return numbers for
        // the day and the month.
        return QStringLiteral("CAST(STRFTIME('%d',%1) AS INTEGER)").arg(expression);
    case DatePart::Month:
        return QStringLiteral("CAST(STRFTIME('%m',%1) AS INTEGER)").arg(expression);
    }
    return QString();
}

ViewDef salesLinesView(const SqlDialect &dialect)
{
    // The amount of a line after its own discount (a fraction), the check's discount and its
    // service charge (both in percent).
    const QString net = QStringLiteral(
        "L.ADET*L.BIRIMFIYAT*(1-COALESCE(L.INDORAN,0))*(100-COALESCE(H.INDORAN,0))/100"
        "*(100+COALESCE(H.SERVISORAN,0))/100");
    // The check's guests count once: on its first line.
    return {QStringLiteral("QKRM_ADISYONISLEM"),
            QStringLiteral(
                " SELECT L.COUNTER,L.FISCOUNTER,H.DEPKODU,D.ADI AS DEPADI,H.MASANO,H.TARIH,"
                "H.FISNO,H.KASIYER,L.STOKID,S.KODU AS URUNKODU,S.ADI AS URUNADI,S.GRUP,"
                "L.ACIKLAMA,L.ADET,L.BIRIMFIYAT,L.ADET*L.BIRIMFIYAT AS TUTAR,"
                "COALESCE(L.INDORAN,0) AS INDORAN,"
                "L.ADET*L.BIRIMFIYAT*COALESCE(L.INDORAN,0) AS INDTUTAR,"
                "COALESCE(NULLIF(L.GARSONKODU,''),H.GARSONKODU) AS GARSONKODU,G.GADI,L.GGRUP,"
                "L.YAZ,L.SIP,L.HHOUR,L.ZAYII,H.SUBEID,"
                "H.DEPKODU AS DEPTKODU,D.ADI AS DEPTADI,H.TUR,%1 AS SAAT,%2 AS HAFTANINGUNU,"
                "%3 AS AYINGUNU,%4 AS AY,S.KODU,S.ADI AS STOKADI,S.GRUP AS SGRUPKODU,"
                "SG.ADI AS SGRUPADI,S.BIRIM,S.POSTURU,COALESCE(S.MALIYET,0) AS MALIYET,"
                "COALESCE(S.SONALIS,0) AS SONMALIYET,L.INDID,GG.ADI AS GELIRGRUPADI,"
                "S.SATISKDV AS KDV,G.GADI AS GARSONADI,C.KODU AS CARIKODU,"
                "C.UNVANI AS CARIUNVANI,H.INDORAN AS ADISYONINDORAN,H.SERVISORAN,"
                "L.ADET*L.BIRIMFIYAT AS BRUTTUTAR,%5 AS TSATIS,"
                "L.ADET*L.BIRIMFIYAT-%5 AS AINDTOPLAM,"
                "CASE WHEN L.ADET<>0 THEN %5/L.ADET ELSE 0 END AS NFIYAT,"
                "L.ADET*COALESCE(S.MALIYET,0) AS TMALIYET,"
                "L.ADET*COALESCE(S.SONALIS,0) AS TSMALIYET,"
                "CASE WHEN L.COUNTER=F.ILKSATIR THEN COALESCE(H.KISI,0) ELSE 0 END AS KISI "
                "FROM TUMADSSATIR L INNER JOIN TUMADS H ON H.FISCOUNTER=L.FISCOUNTER "
                "LEFT JOIN (SELECT FISCOUNTER,MIN(COUNTER) AS ILKSATIR FROM TUMADSSATIR "
                "GROUP BY FISCOUNTER) F ON F.FISCOUNTER=L.FISCOUNTER "
                "LEFT JOIN STOK S ON S.STOKID=L.STOKID "
                "LEFT JOIN STOKGRUP SG ON SG.KODU=S.GRUP "
                "LEFT JOIN DEPART D ON D.KODU=H.DEPKODU "
                "LEFT JOIN GARSON G ON G.GKODU=COALESCE(NULLIF(L.GARSONKODU,''),H.GARSONKODU) "
                "LEFT JOIN GELIRGRUP GG ON GG.KODU=L.GGRUP "
                "LEFT JOIN KRM_CARI C ON C.CARIID=H.MUSTERIID WHERE L.STOKID<>-1")
                .arg(datePart(dialect, DatePart::Hour, QStringLiteral("H.ASAATI")),
                     datePart(dialect, DatePart::DayOfWeek, QStringLiteral("H.TARIH")),
                     datePart(dialect, DatePart::DayOfMonth, QStringLiteral("H.TARIH")),
                     datePart(dialect, DatePart::Month, QStringLiteral("H.TARIH")),
                     net)};
}

} // namespace SalesLinesView
