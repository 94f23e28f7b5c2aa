/*
 * Holds the button tables of the two options windows and decides when each button is enabled. Each
 * table is a function-local static list, built on first call and returned by reference, so the
 * reference stays valid for the program's lifetime. A caller computes State once with StateOf for
 * the loaded check, then passes each Button's rule to Enabled. The right field names the operation
 * right for a button, and an empty right means the button carries none.
 */
#include "OptionButtons.h"

#include "TFDM.h"

const QList<OptionButtons::Button> &OptionButtons::PrintAndLeave()
{
    // In print-and-leave mode most buttons depend on whether every line is printed. With no check
    // loaded, allPrinted stays true, so "Yeni Çek Aç" (ClosedOrPrinted) and "Çek Transfer"
    // (Printed) are enabled while every rule that needs a loaded check is off.
    static const QList<Button> buttons{
        {QStringLiteral("BtnYeniCek"),
         QStringLiteral("Yeni Çek Aç"),
         QStringLiteral("CEK ACMA"),
         Rule::ClosedOrPrinted},
        {QStringLiteral("BtnKisiGarsonMasa"),
         QStringLiteral("Kişi / Garson / Masa Değiştir"),
         QStringLiteral("KISI-GARSON-MASA DEGISTIR"),
         Rule::LoadedPrintedOpen},
        {QStringLiteral("BtnGarsonDegistir"),
         QStringLiteral("Garson Değiştir"),
         QString(),
         Rule::LoadedPrintedOpen},
        {QStringLiteral("BtnAdisyonNoYaz"),
         QStringLiteral("Adisyon No Yaz"),
         QString(),
         Rule::LoadedOpen},
        {QStringLiteral("BtnCekTransfer"),
         QStringLiteral("Çek Transfer"),
         QStringLiteral("CEK TRANSFER"),
         Rule::Printed},
        {QStringLiteral("BtnCekBol"),
         QStringLiteral("Çek Böl"),
         QStringLiteral("CEK BOL"),
         Rule::LoadedPrintedOpen},
        {QStringLiteral("BtnCekCagir"),
         QStringLiteral("Çek Çağır"),
         QStringLiteral("CEK CAGIR"),
         Rule::ClosedOrPrinted},
        {QStringLiteral("BtnKapaliCek"),
         QStringLiteral("Kapalı Çek"),
         QStringLiteral("KAPALI CEK CAGIR"),
         Rule::Printed},
        {QStringLiteral("BtnKapCekYaz"),
         QStringLiteral("Kap. Çek Yaz"),
         QStringLiteral("KAPALI CEK YAZDIR"),
         Rule::LoadedPrintedClosed},
        {QStringLiteral("BtnBastanYazdir"),
         QStringLiteral("Baştan Yazdır"),
         QStringLiteral("BASTAN YAZDIR"),
         Rule::LoadedOpen},
        {QStringLiteral("BtnKapaliCekIptal"),
         QStringLiteral("Kapalı Çek İptal"),
         QStringLiteral("KAPALI CEK IPTAL"),
         Rule::LoadedPrintedClosed},
        {QStringLiteral("BtnFatura"),
         QStringLiteral("Fatura"),
         QStringLiteral("FATURA YAZDIR"),
         Rule::Loaded},
        {QStringLiteral("BtnKurGor"),
         QStringLiteral("Kur Gör"),
         QStringLiteral("KUR GOR"),
         Rule::Always},
        {QStringLiteral("BtnKartOku"),
         QStringLiteral("Kart Oku"),
         QStringLiteral("KART OKU"),
         Rule::Always},
        {QStringLiteral("BtnOdaSorgula"),
         QStringLiteral("Oda Sorgula"),
         QStringLiteral("ODA SORGULA"),
         Rule::Always},
        {QStringLiteral("BtnXRaporu"),
         QStringLiteral("X Raporu"),
         QStringLiteral("X RAPORU AL"),
         Rule::Always},
        {QStringLiteral("BtnUrunTransfer"),
         QStringLiteral("Ürün Transfer"),
         QStringLiteral("URUN TRANSFER"),
         Rule::Always},
        {QStringLiteral("BtnDepartDegistir"),
         QStringLiteral("Depart Değiştir"),
         QStringLiteral("DEPARTMAN DEGISTIR"),
         Rule::Printed},
        {QStringLiteral("BtnProgKapat"),
         QStringLiteral("Prog. Kapat"),
         QStringLiteral("PROGRAM KAPATMA"),
         Rule::ClosedOrPrinted},
        {QStringLiteral("BtnGeriDon"), QStringLiteral("&Geri Dön"), QString(), Rule::Always}};
    return buttons;
}

const QList<OptionButtons::Button> &OptionButtons::TableMode()
{
    // Table mode uses only Always and Loaded, so the closed and printed facts never change these
    // buttons.
    static const QList<Button> buttons{
        {QStringLiteral("BtnYeniCek"),
         QStringLiteral("Yeni Çek Aç"),
         QStringLiteral("CEK ACMA"),
         Rule::Always},
        {QStringLiteral("BtnMasaKisiGrs"),
         QStringLiteral("Masa/Kişi/Grs"),
         QStringLiteral("KISI-GARSON-MASA DEGISTIR"),
         Rule::Loaded},
        {QStringLiteral("BtnAdisyonNoYaz"),
         QStringLiteral("Adisyon No Yaz"),
         QString(),
         Rule::Loaded},
        {QStringLiteral("BtnMasaTransfer"),
         QStringLiteral("Masa Transfer"),
         QStringLiteral("MASA TRANSFER"),
         Rule::Always},
        {QStringLiteral("BtnMasaBol"),
         QStringLiteral("Masa Böl"),
         QStringLiteral("Masa BOL"),
         Rule::Always},
        {QStringLiteral("BtnMasaBirlestir"),
         QStringLiteral("Masa Birleştir"),
         QStringLiteral("MASA BIRLESTIR"),
         Rule::Always},
        {QStringLiteral("BtnUrunTransfer"),
         QStringLiteral("Ürün Transfer"),
         QStringLiteral("URUN TRANSFER"),
         Rule::Always},
        {QStringLiteral("BtnMasaCagir"),
         QStringLiteral("Masa Çağır"),
         QStringLiteral("MASA CAGIR"),
         Rule::Always},
        {QStringLiteral("BtnKapCekCagir"),
         QStringLiteral("Kap. Çek Çağır"),
         QStringLiteral("KAPALI CEK CAGIR"),
         Rule::Always},
        {QStringLiteral("BtnKapCekYaz"),
         QStringLiteral("Kap. Çek Yaz"),
         QStringLiteral("KAPALI CEK YAZDIR"),
         Rule::Loaded},
        {QStringLiteral("BtnKapCekIptal"),
         QStringLiteral("Kap Çek İptal"),
         QStringLiteral("KAPALI CEK IPTAL"),
         Rule::Loaded},
        {QStringLiteral("BtnFaturaKes"),
         QStringLiteral("Fatura Kes"),
         QStringLiteral("FATURA YAZDIR"),
         Rule::Loaded},
        {QStringLiteral("BtnCariHesaplar"),
         QStringLiteral("Cari Hesaplar"),
         QString(),
         Rule::Always},
        {QStringLiteral("BtnKasaRaporu"),
         QStringLiteral("Kasa Raporu"),
         QStringLiteral("KASA TOPLAM"),
         Rule::Always},
        {QStringLiteral("BtnXRaporu"),
         QStringLiteral("X Raporu"),
         QStringLiteral("X RAPORU AL"),
         Rule::Always},
        {QStringLiteral("BtnDepartDegistir"),
         QStringLiteral("Depart Değiştir"),
         QStringLiteral("DEPARTMAN DEGISTIR"),
         Rule::Always},
        {QStringLiteral("BtnProgKapat"),
         QStringLiteral("Prog. Kapat"),
         QStringLiteral("PROGRAM KAPATMA"),
         Rule::Always},
        {QStringLiteral("BtnGeriDon"), QStringLiteral("&Geri Dön"), QString(), Rule::Always}};
    return buttons;
}

bool OptionButtons::Enabled(Rule rule, const State &s)
{
    // Example: a loaded, open check with one unprinted line has L true, C false and P false.
    // Always, Loaded and LoadedOpen pass, and every rule that needs P is off.
    switch (rule) {
    case Rule::Always:
        return true;
    case Rule::Loaded:
        return s.loaded;
    case Rule::LoadedOpen:
        return s.loaded && !s.closed;
    case Rule::LoadedPrintedOpen:
        return s.loaded && s.allPrinted && !s.closed;
    case Rule::LoadedPrintedClosed:
        return s.loaded && s.allPrinted && s.closed;
    case Rule::ClosedOrPrinted:
        // This is also true with no check loaded, since allPrinted defaults to true.
        return s.closed || s.allPrinted;
    case Rule::Printed:
        return s.allPrinted;
    }
    // Reached only for a value outside the listed enumerators, which counts as disabled.
    return false;
}

OptionButtons::State OptionButtons::StateOf(const TFDM &fdm)
{
    // The defaults describe having no check: not loaded, not closed, all printed.
    State s;
    s.loaded = fdm.CheckLoaded();
    if (!s.loaded)
        return s;
    // Closed is read from the table number. For example, MASANO "Z12" is closed, "12" is open, and
    // an empty number counts as open.
    s.closed = fdm.Header(QStringLiteral("MASANO")).toString().startsWith(u'Z');
    // The loop stops at the first unprinted line because its condition also tests allPrinted. With
    // zero lines it never runs and allPrinted stays true. A YAZ that is 0, or that does not
    // convert to a number, marks the line unprinted.
    for (int row = 0; row < fdm.LineCount() && s.allPrinted; ++row)
        s.allPrinted = fdm.Line(row, QStringLiteral("YAZ")).toInt() != 0;
    return s;
}
