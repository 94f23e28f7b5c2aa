/*
 * Holds the fixed list of query reports for the menu and copies a few shipped reports from Qt
 * resources into the station's Rpr folder. Entries builds its list once, as a function-local
 * static, and returns it by reference. InstallShippedReports writes a report only where no file of
 * that name exists.
 */
#include "QueryReportCatalogue.h"

#include "StationFolder.h"

#include <QFile>
#include <QFileInfo>

namespace QueryReportCatalogue {

const QList<Entry> &Entries()
{
    // Built on the first call. The order of the list is the menu order.
    static const QList<Entry> entries{
        {QStringLiteral("TPXRap.RPR"), QStringLiteral("X Raporu Analizi")},
        {QStringLiteral("TPGarson.RPR"), QStringLiteral("Garson Raporu")},
        {QStringLiteral("TPXTahs.RPR"), QStringLiteral("Tahsilat Analizi")},
        {QStringLiteral("TPXUrunSat.RPR"), QStringLiteral("Ürün Satış Analizi")},
        {QStringLiteral("TPXDept.RPR"), QStringLiteral("Departman Satış Analizi")},
        {QStringLiteral("TPCariBA.RPR"), QStringLiteral("Cari Borç Alacak Listesi")},
        {QStringLiteral("TPKOT.RPR"), QStringLiteral("Kaptan Sipariş Takibi")},
        {QStringLiteral("TPGPA.RPR"), QStringLiteral("Garson Prim Analizi")},
        {QStringLiteral("TPAAL.RPR"), QStringLiteral("Açık Adisyonlar")},
        {QStringLiteral("TPGAL.RPR"), QStringLiteral("Tarih Aralıklı Adisyon Listesi")},
        {QStringLiteral("TPEGADG.RPR"), QStringLiteral("Günlük Departman Gelirleri")},
        {QStringLiteral("TPGDG.RPR"), QStringLiteral("Günlük Departman Gelirleri 2")},
        {QStringLiteral("TPETAL.RPR"), QStringLiteral("Eski Tarihli Adisyon Listesi")},
        {QStringLiteral("TPUrunTransfer.RPR"), QStringLiteral("Transfer Fişleri")},
        {QStringLiteral("TPGSSA.RPR"), QStringLiteral("Saatlik Satış Analizi")},
        {QStringLiteral("POSIADE.RPR"), QStringLiteral("İade Edilen İşlemler")},
        {QStringLiteral("TPOdemeTah.RPR"), QStringLiteral("Ödeme Tahsilat Planı")},
        {QStringLiteral("TPYaslan.RPR"), QStringLiteral("Yaşlandırma Raporu")},
        {QStringLiteral("TPStokListe.RPR"), QStringLiteral("Ürün Fiyat Listesi")},
    };
    return entries;
}

void InstallShippedReports(const StationFolder &station)
{
    // Four of the catalogue's reports are shipped as resources.
    for (const char *name : {"TPGAL.RPR", "TPAAL.RPR", "TPXUrunSat.RPR", "TPStokListe.RPR"}) {
        const QString target = station.path(QStringLiteral("Rpr/") + QLatin1String(name));
        // An existing file is skipped before the resource is even opened.
        if (QFileInfo::exists(target))
            continue;
        QFile source(QStringLiteral(":/velmora/reports/") + QLatin1String(name));
        // A resource that cannot be opened is skipped without any message.
        if (!source.open(QIODevice::ReadOnly))
            continue;
        QFile out(station.pathForWriting(QStringLiteral("Rpr/") + QLatin1String(name)));
        // NewOnly makes open fail if the file appeared after the check, so an existing file is
        // still not overwritten. A failed open writes nothing and reports nothing.
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            out.write(source.readAll());
    }
}

} // namespace QueryReportCatalogue
