/*
 * Builds the report layouts the program ships, in code, and writes them into the station's FR3
 * folder when they are absent. A Builder holds one page and appends bands and objects to it. The
 * three layout functions place memos in units derived from the paper's content width, and the
 * shipped table maps each file name to one of them. Build looks a name up, Install writes one file
 * if it is absent, InstallMissing goes over the whole table, and PaperFromSetting turns the
 * station setting into a Paper.
 */
#include "ShippedReportLayouts.h"

#include "ReportLayoutFile.h"
#include "StationFolder.h"
#include "TemplateReport.h"

#include <QFileInfo>

namespace Report::ShippedReportLayouts {

namespace {

// page points into layout.pages and stays valid because only the constructor appends a page; w is
// read from that page once, after the paper is set.
struct Builder
{
    ReportLayout layout;
    ReportPage *page = nullptr;
    double w = 0; // content width

    explicit Builder(Paper paper)
    {
        ReportPage p;
        p.name = QStringLiteral("Page1");
        // Only the roll paper changes the page: 80 mm wide, 3 mm side margins, 2 mm top and bottom
        // margins, and height left at 0. A4 keeps ReportPage's own defaults.
        if (paper == Paper::Roll80) {
            p.paper = QStringLiteral("Roll80");
            p.width = 80 * UnitsPerMm;
            p.height = 0;
            p.leftMargin = p.rightMargin = 3 * UnitsPerMm;
            p.topMargin = p.bottomMargin = 2 * UnitsPerMm;
        }
        layout.pages << p;
        page = &layout.pages.last();
        w = page->contentWidth();
    }

    // Returns a reference to the band just appended. Later appends to the same page may move it,
    // so each layout below finishes with one band before adding the next.
    Band &band(const QString &name, BandKind kind, double height, const QString &slot = {})
    {
        Band b;
        b.name = name;
        b.kind = kind;
        b.height = height;
        b.dataSlot = slot;
        page->bands << b;
        return page->bands.last();
    }

    // Adds a single-line memo (word wrap off). Each caller uses the returned reference before
    // adding the next object to that band.
    static ReportObject &memo(Band &band,
                              const QString &name,
                              double x,
                              double y,
                              double width,
                              double height,
                              const QString &text,
                              HAlign align = HAlign::Left,
                              double size = 8,
                              bool bold = false)
    {
        ReportObject o;
        o.name = name;
        o.rect = QRectF(x, y, width, height);
        o.text = text;
        o.align = align;
        o.font.size = size;
        o.font.bold = bold;
        o.wordWrap = false;
        band.objects << o;
        return band.objects.last();
    }

    // A horizontal line across width at height y, zero units tall.
    static void line(Band &band, const QString &name, double y, double width)
    {
        ReportObject o;
        o.kind = ObjectKind::Line;
        o.name = name;
        o.rect = QRectF(0, y, width, 0);
        band.objects << o;
    }

    // Marks a memo as a number with two decimals and thousands grouping.
    static void money(ReportObject &o)
    {
        o.display = DisplayKind::Numeric;
        o.format = QStringLiteral("###,##0.00");
    }
};

// The guest check: header, lines, discount, service, total. productField names the product
// column of the lines ("URUNADI"), amountField their amount ("TUTAR" or "STUTAR").
ReportLayout checkLayout(Paper paper, const QString &heading, const QString &amountField)
{
    Builder b(paper);
    const double w = b.w;
    // The heading size is 12 on A4 and 10 on the roll, used for the title, company and total.
    const double big = paper == Paper::A4 ? 12 : 10;
    Band &title = b.band(QStringLiteral("ReportTitle1"), BandKind::ReportTitle, 118);
    ReportObject logo;
    logo.kind = ObjectKind::Picture;
    logo.name = QStringLiteral("Picture1");
    // The logo is 120 by 40 units, centred on the content width; Picture1 is the name the runner
    // fills with the logo file.
    logo.rect = QRectF(w / 2 - 60, 0, 120, 40);
    title.objects << logo;
    // Unvan1 starts empty; the runner writes the company name into it at run time.
    b.memo(title, QStringLiteral("Unvan1"), 0, 42, w, 18, {}, HAlign::Center, big, true);
    b.memo(title, QStringLiteral("Baslik"), 0, 60, w, 16, heading, HAlign::Center, big, true);
    const double half = w / 2;
    b.memo(title,
           QStringLiteral("Masa"),
           0,
           80,
           half,
           14,
           QStringLiteral("Masa  : [frDB.\"MASANO\"]"));
    auto &date = b.memo(title,
                        QStringLiteral("Tarih"),
                        half,
                        80,
                        half,
                        14,
                        QStringLiteral("[frDB.\"TARIH\"]"),
                        HAlign::Right);
    date.display = DisplayKind::Date;
    b.memo(title,
           QStringLiteral("Garson"),
           0,
           94,
           half,
           14,
           QStringLiteral("Garson: [frDB.\"GARSONKODU\"]"));
    auto &time = b.memo(title,
                        QStringLiteral("Saat"),
                        half,
                        94,
                        half,
                        14,
                        QStringLiteral("[frDB.\"ASAATI\"]"),
                        HAlign::Right);
    time.display = DisplayKind::Time;
    time.format = QStringLiteral("HH:MM");
    Builder::line(title, QStringLiteral("Cizgi1"), 114, w);

    const double amountWidth = paper == Paper::A4 ? 120 : 80;
    const double countWidth = paper == Paper::A4 ? 60 : 36;
    // The product column takes what the count and amount columns leave. With a content width of
    // 300 on the roll, nameWidth is 300 - 80 - 36 = 184, the count starts at 184 and the amount at
    // 220.
    const double nameWidth = w - amountWidth - countWidth;
    Band &header = b.band(QStringLiteral("Header1"), BandKind::Header, 18);
    b.memo(header,
           QStringLiteral("HUrun"),
           0,
           1,
           nameWidth,
           14,
           QStringLiteral("Ürün"),
           HAlign::Left,
           8,
           true);
    b.memo(header,
           QStringLiteral("HAdet"),
           nameWidth,
           1,
           countWidth,
           14,
           QStringLiteral("Adet"),
           HAlign::Right,
           8,
           true);
    b.memo(header,
           QStringLiteral("HTutar"),
           nameWidth + countWidth,
           1,
           amountWidth,
           14,
           QStringLiteral("Tutar"),
           HAlign::Right,
           8,
           true);
    Builder::line(header, QStringLiteral("Cizgi2"), 17, w);

    // Line rows come from slot frDB2 and the header fields from frDB, so a check form passes its
    // header row first and its lines second.
    Band &lines
        = b.band(QStringLiteral("MasterData1"), BandKind::MasterData, 15, QStringLiteral("frDB2"));
    // Both the band and the product memo stretch, and the memo wraps, so a long product name can
    // take more than one line.
    lines.stretch = true;
    auto &product = b.memo(
        lines, QStringLiteral("Urun"), 0, 0, nameWidth, 15, QStringLiteral("[frDB2.\"URUNADI\"]"));
    product.wordWrap = true;
    product.stretch = true;
    auto &count = b.memo(lines,
                         QStringLiteral("Adet"),
                         nameWidth,
                         0,
                         countWidth,
                         15,
                         QStringLiteral("[frDB2.\"ADET\"]"),
                         HAlign::Right);
    count.display = DisplayKind::Numeric;
    count.format = QStringLiteral("###,##0.##");
    auto &amount = b.memo(lines,
                          QStringLiteral("Tutar"),
                          nameWidth + countWidth,
                          0,
                          amountWidth,
                          15,
                          QStringLiteral("[frDB2.\"%1\"]").arg(amountField),
                          HAlign::Right);
    Builder::money(amount);

    Band &footer = b.band(QStringLiteral("Footer1"), BandKind::Footer, 58);
    Builder::line(footer, QStringLiteral("Cizgi3"), 1, w);
    // Labels end 10 units before the amount column.
    const double labelWidth = w - amountWidth - 10;
    b.memo(footer, QStringLiteral("LIndirim"), 0, 4, labelWidth, 14, QStringLiteral("İndirim"));
    Builder::money(b.memo(footer,
                          QStringLiteral("Indirim"),
                          w - amountWidth,
                          4,
                          amountWidth,
                          14,
                          QStringLiteral("[frDB.\"INDTOPLAM\"]"),
                          HAlign::Right));
    b.memo(footer, QStringLiteral("LServis"), 0, 18, labelWidth, 14, QStringLiteral("Servis"));
    Builder::money(b.memo(footer,
                          QStringLiteral("Servis"),
                          w - amountWidth,
                          18,
                          amountWidth,
                          14,
                          QStringLiteral("[frDB.\"SERVISTUTAR\"]"),
                          HAlign::Right));
    b.memo(footer,
           QStringLiteral("LToplam"),
           0,
           34,
           labelWidth,
           18,
           QStringLiteral("TOPLAM"),
           HAlign::Left,
           big,
           true);
    // The total's box is 40 units wider than the other amounts, reaching further left while
    // keeping the same right edge.
    Builder::money(b.memo(footer,
                          QStringLiteral("Toplam"),
                          w - amountWidth - 40,
                          34,
                          amountWidth + 40,
                          18,
                          QStringLiteral("[frDB.\"TOPLAM\"]"),
                          HAlign::Right,
                          big,
                          true));

    Band &summary = b.band(QStringLiteral("Summary1"), BandKind::Summary, 30);
    b.memo(summary,
           QStringLiteral("Tesekkur"),
           0,
           8,
           w,
           14,
           QStringLiteral("Teşekkür eder, yine bekleriz."),
           HAlign::Center);
    return b.layout;
}

// The order slip of a preparation place: table, waiter, time and the rows to prepare, large.
ReportLayout orderSlipLayout(Paper paper)
{
    Builder b(paper);
    const double w = b.w;
    Band &title = b.band(QStringLiteral("ReportTitle1"), BandKind::ReportTitle, 64);
    b.memo(title,
           QStringLiteral("Baslik"),
           0,
           0,
           w,
           20,
           QStringLiteral("SİPARİŞ"),
           HAlign::Center,
           12,
           true);
    b.memo(title,
           QStringLiteral("Masa"),
           0,
           22,
           w,
           20,
           QStringLiteral("Masa: [frDB.\"MASANO\"]"),
           HAlign::Left,
           12,
           true);
    b.memo(title,
           QStringLiteral("Garson"),
           0,
           44,
           w / 2,
           16,
           QStringLiteral("Garson: [frDB.\"GARSONKODU\"]"));
    auto &time = b.memo(title,
                        QStringLiteral("Saat"),
                        w / 2,
                        44,
                        w / 2,
                        16,
                        QStringLiteral("[TIME]"),
                        HAlign::Right);
    time.display = DisplayKind::Time;
    time.format = QStringLiteral("HH:MM");
    // The rows come from slot frDB3, so an order slip form must pass its rows as the third data
    // set.
    Band &rows
        = b.band(QStringLiteral("MasterData1"), BandKind::MasterData, 22, QStringLiteral("frDB3"));
    rows.stretch = true;
    auto &count = b.memo(rows,
                         QStringLiteral("Adet"),
                         0,
                         2,
                         40,
                         18,
                         QStringLiteral("[frDB3.\"ADET\"]"),
                         HAlign::Right,
                         11,
                         true);
    count.display = DisplayKind::Numeric;
    count.format = QStringLiteral("###,##0.##");
    // The count column is a fixed 40 units and the product starts at 48, leaving an 8-unit gap;
    // the product takes the rest of the width.
    auto &product = b.memo(rows,
                           QStringLiteral("Urun"),
                           48,
                           2,
                           w - 48,
                           18,
                           QStringLiteral("[frDB3.\"URUNADI\"] [frDB3.\"ACIKLAMA\"]"),
                           HAlign::Left,
                           11,
                           true);
    product.wordWrap = true;
    product.stretch = true;
    Band &summary = b.band(QStringLiteral("Summary1"), BandKind::Summary, 20);
    Builder::line(summary, QStringLiteral("Cizgi1"), 4, w);
    return b.layout;
}

// The invoice: the buyer's title, address and tax office, the lines, the totals in figures and
// words.
ReportLayout invoiceLayout(Paper paper)
{
    Builder b(paper);
    const double w = b.w;
    Band &title = b.band(QStringLiteral("ReportTitle1"), BandKind::ReportTitle, 130);
    ReportObject logo;
    logo.kind = ObjectKind::Picture;
    logo.name = QStringLiteral("Picture1");
    logo.rect = QRectF(0, 0, 120, 40);
    title.objects << logo;
    // Unlike the check, Unvan1 is left-aligned here, under a logo at the left edge.
    b.memo(title, QStringLiteral("Unvan1"), 0, 42, w, 18, {}, HAlign::Left, 10, true);
    b.memo(title,
           QStringLiteral("Baslik"),
           0,
           62,
           w,
           18,
           QStringLiteral("FATURA"),
           HAlign::Center,
           12,
           true);
    // The buyer block takes 60 percent of the width and the tax office block the other 40, both
    // three lines tall with wrapping.
    auto &buyer
        = b.memo(title,
                 QStringLiteral("Alici"),
                 0,
                 84,
                 w * 0.6,
                 44,
                 QStringLiteral("[frDB.\"FUNVANI\"]\n[frDB.\"FADRESI1\"]\n[frDB.\"FADRESI2\"]"));
    buyer.wordWrap = true;
    auto &tax = b.memo(title,
                       QStringLiteral("VergiDairesi"),
                       w * 0.6,
                       84,
                       w * 0.4,
                       44,
                       QStringLiteral("[frDB.\"FVD\"]\n[frDB.\"FVDNO\"]\n[frDB.\"TARIH\"]"),
                       HAlign::Right);
    tax.wordWrap = true;
    const double amountWidth = paper == Paper::A4 ? 110 : 70;
    // The unit price column exists only on A4. On the roll its width is 0, which the two
    // priceWidth checks use to leave it out. With an A4 content width of 500, nameWidth is 500 -
    // 110 - 100 - 60 = 230.
    const double priceWidth = paper == Paper::A4 ? 100 : 0;
    const double countWidth = paper == Paper::A4 ? 60 : 34;
    const double nameWidth = w - amountWidth - priceWidth - countWidth;
    Band &header = b.band(QStringLiteral("Header1"), BandKind::Header, 18);
    b.memo(header,
           QStringLiteral("HUrun"),
           0,
           1,
           nameWidth,
           14,
           QStringLiteral("Cinsi"),
           HAlign::Left,
           8,
           true);
    b.memo(header,
           QStringLiteral("HAdet"),
           nameWidth,
           1,
           countWidth,
           14,
           QStringLiteral("Miktar"),
           HAlign::Right,
           8,
           true);
    if (priceWidth > 0)
        b.memo(header,
               QStringLiteral("HFiyat"),
               nameWidth + countWidth,
               1,
               priceWidth,
               14,
               QStringLiteral("Birim Fiyat"),
               HAlign::Right,
               8,
               true);
    // The amount header and column are placed from the right edge, so they line up whether or not
    // the price column exists.
    b.memo(header,
           QStringLiteral("HTutar"),
           w - amountWidth,
           1,
           amountWidth,
           14,
           QStringLiteral("Tutar"),
           HAlign::Right,
           8,
           true);
    Builder::line(header, QStringLiteral("Cizgi1"), 17, w);
    Band &lines
        = b.band(QStringLiteral("MasterData1"), BandKind::MasterData, 15, QStringLiteral("frDB2"));
    b.memo(
        lines, QStringLiteral("Urun"), 0, 0, nameWidth, 15, QStringLiteral("[frDB2.\"URUNADI\"]"));
    auto &count = b.memo(lines,
                         QStringLiteral("Adet"),
                         nameWidth,
                         0,
                         countWidth,
                         15,
                         QStringLiteral("[frDB2.\"ADET\"]"),
                         HAlign::Right);
    count.display = DisplayKind::Numeric;
    count.format = QStringLiteral("###,##0.##");
    if (priceWidth > 0)
        Builder::money(b.memo(lines,
                              QStringLiteral("Fiyat"),
                              nameWidth + countWidth,
                              0,
                              priceWidth,
                              15,
                              QStringLiteral("[frDB2.\"BIRIMFIYAT\"]"),
                              HAlign::Right));
    Builder::money(b.memo(lines,
                          QStringLiteral("Tutar"),
                          w - amountWidth,
                          0,
                          amountWidth,
                          15,
                          QStringLiteral("[frDB2.\"TUTAR\"]"),
                          HAlign::Right));
    Band &footer = b.band(QStringLiteral("Footer1"), BandKind::Footer, 80);
    Builder::line(footer, QStringLiteral("Cizgi2"), 1, w);
    const QList<QPair<QString, QString>> totals{
        {QStringLiteral("Matrah"), QStringLiteral("MATRAH")},
        {QStringLiteral("KDV"), QStringLiteral("KDV")},
        {QStringLiteral("TOPLAM"), QStringLiteral("TOPLAM")}};
    // Each total row sits 16 units below the last: Matrah at 4, KDV at 20, TOPLAM at 36. y ends at
    // 52, so the amount in words sits at 56.
    double y = 4;
    for (const auto &total : totals) {
        // Labels and values are named L and F plus the field, such as LKDV and FKDV, and only the
        // TOPLAM row is bold. Labels are 110 wide and end 10 units before the amount column.
        b.memo(footer,
               QStringLiteral("L") + total.second,
               w - amountWidth - 120,
               y,
               110,
               14,
               total.first,
               HAlign::Right,
               8,
               total.second == u"TOPLAM");
        Builder::money(b.memo(footer,
                              QStringLiteral("F") + total.second,
                              w - amountWidth,
                              y,
                              amountWidth,
                              14,
                              QStringLiteral("[frDB.\"%1\"]").arg(total.second),
                              HAlign::Right,
                              8,
                              total.second == u"TOPLAM"));
        y += 16;
    }
    // The amount in words wraps and stretches, so a long text can take more than one line.
    auto &words = b.memo(footer,
                         QStringLiteral("Yaziyla"),
                         0,
                         y + 4,
                         w,
                         14,
                         QStringLiteral("Yalnız: [frDB.\"FYAZIYLA\"]"));
    words.wordWrap = true;
    words.stretch = true;
    return b.layout;
}

// Maps each shipped file name to its builder. Adisyon and Adisyon2 build the same check, ADSSIP
// reads line amounts from STUTAR, the two invoices are A4 whatever paper is asked for, and Sablon
// ignores the paper.
const QList<QPair<QString, std::function<ReportLayout(Paper)>>> &shipped()
{
    static const QList<QPair<QString, std::function<ReportLayout(Paper)>>> layouts{
        {QStringLiteral("Adisyon.FR3"),
         [](Paper p) {
             return checkLayout(p, QStringLiteral("ADİSYON"), QStringLiteral("TUTAR"));
         }},
        {QStringLiteral("Adisyon2.FR3"),
         [](Paper p) {
             return checkLayout(p, QStringLiteral("ADİSYON"), QStringLiteral("TUTAR"));
         }},
        {QStringLiteral("AdisyonTekrar.FR3"),
         [](Paper p) {
             return checkLayout(p, QStringLiteral("ADİSYON (TEKRAR)"), QStringLiteral("TUTAR"));
         }},
        {QStringLiteral("ADSSIP.FR3"),
         [](Paper p) {
             return checkLayout(p, QStringLiteral("ADİSYON"), QStringLiteral("STUTAR"));
         }},
        {QStringLiteral("Siparis.fr3"), [](Paper p) { return orderSlipLayout(p); }},
        {QStringLiteral("AdsFatura.FR3"), [](Paper) { return invoiceLayout(Paper::A4); }},
        {QStringLiteral("TPFatura.FR3"), [](Paper) { return invoiceLayout(Paper::A4); }},
        {QStringLiteral("Sablon.FR3"), [](Paper) { return DefaultListBase(); }},
    };
    return layouts;
}

} // namespace

// Names come in table order, which is also the order InstallMissing installs them in.
QStringList Names()
{
    QStringList names;
    for (const auto &entry : shipped())
        names << entry.first;
    return names;
}

// Looks the name up case-insensitively. An unknown name gives a layout with no pages, which
// Install reads as not shipped.
ReportLayout Build(const QString &name, Paper paper)
{
    for (const auto &entry : shipped()) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second(paper);
    }
    return {};
}

// Builds first, so an unknown name returns false before the disk is touched. An existing file is
// never overwritten and counts as success. The file name takes the table's spelling, so asking for
// siparis.FR3 writes Siparis.fr3.
bool Install(const StationFolder &station, const QString &name, Paper paper)
{
    const ReportLayout layout = Build(name, paper);
    if (layout.pages.isEmpty())
        return false;
    QString fileName = name;
    for (const auto &entry : shipped()) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            fileName = entry.first;
    }
    const QString relative = QStringLiteral("FR3/") + fileName;
    if (QFileInfo(station.path(relative)).exists())
        return true;
    QString error;
    // False when the folder cannot be made or the save fails; the save's error text is dropped.
    return station.ensureFolder(QStringLiteral("FR3"))
           && SaveLayout(station.pathForWriting(relative), layout, &error);
}

// Returns only the names written now; existing files and failed installs are left out.
QStringList InstallMissing(const StationFolder &station, Paper paper)
{
    QStringList written;
    for (const QString &name : Names()) {
        if (QFileInfo(station.path(QStringLiteral("FR3/") + name)).exists())
            continue;
        if (Install(station, name, paper))
            written << name;
    }
    return written;
}

Paper PaperFromSetting(const QString &value)
{
    // Surrounding spaces and case are ignored, so a4 selects A4; anything else, including 80mm and
    // an empty value, gives the roll.
    return value.trimmed().compare(QStringLiteral("A4"), Qt::CaseInsensitive) == 0 ? Paper::A4
                                                                                   : Paper::Roll80;
}

} // namespace Report::ShippedReportLayouts
