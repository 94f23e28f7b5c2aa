/*
 * Runs query reports, builds the "Raporlar" menu and opens the report design workbench.
 * RunQueryReport asks QueryReportService::PrepareRun to get the run ready. When that gives a
 * non-empty result, it shows a TFFilitre filter form modally, and a static flag turns away a run
 * started while the form is still open. AddReportMenu rebuilds its menu each time the menu is
 * about to show, and each report entry calls RunQueryReport with its file name. The design entry
 * and OpenReportDesign lead to a modal TFRaporTas workbench.
 */
#include "QueryReportWindows.h"

#include "QueryReportCatalogue.h"
#include "QueryReportFile.h"
#include "QueryReportService.h"
#include "TFFilitre.h"
#include "TFRaporTas.h"
#include "TFSDM.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace QueryReportWindows {

void RunQueryReport(TFSDM &sdm, const QString &reportName, QWidget *parent)
{
    // Static, so every call shares it. It is set only around exec(), so a run started from inside
    // the open form returns at once.
    static bool running = false;
    if (running)
        return;
    QueryReportService service(sdm);
    // An empty result ends the run before any form is built, and the flag is still false here.
    if (service.PrepareRun(reportName).isEmpty())
        return;
    running = true;
    TFFilitre form(sdm, reportName, parent);
    // A form that could not load its report is destroyed without being shown.
    if (form.IsLoaded())
        form.exec();
    running = false;
}

void AddReportMenu(QMenuBar *bar, TFSDM &sdm, QWidget *parent)
{
    QMenu *menu = bar->addMenu(sdm.Translate(QStringLiteral("Raporlar")));
    menu->setObjectName(QStringLiteral("MnRaporlar"));
    // Filled each time it opens: reports come and go as files.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &sdm, parent] {
        // The previous opening's actions are dropped first, so reopening the menu never doubles
        // its entries.
        menu->clear();
        QueryReportCatalogue::InstallShippedReports(sdm.station);
        const QDir folder(sdm.station.path(QStringLiteral("Rpr")));
        QSet<QString> listed;
        const auto add = [&](const QString &fileName, const QString &caption) {
            QAction *a = menu->addAction(sdm.Translate(caption));
            a->setObjectName(QStringLiteral("MnRapor_") + fileName);
            // Upper-cased so the second loop skips a file the catalogue already listed even when
            // the case differs, e.g. "A.RPR" and "a.rpr".
            listed.insert(fileName.toUpper());
            // The file name is captured by value and sdm by reference, so the TFSDM has to outlive
            // the menu's actions.
            QObject::connect(a, &QAction::triggered, parent, [&sdm, fileName, parent] {
                RunQueryReport(sdm, fileName, parent);
            });
        };
        for (const QueryReportCatalogue::Entry &e : QueryReportCatalogue::Entries()) {
            // A catalogue entry is listed when its file is found in the folder or under the
            // station's Rpr/ path. Entries whose file is found in neither place are left out.
            if (QFileInfo::exists(folder.filePath(e.fileName))
                || QFileInfo::exists(sdm.station.path(QStringLiteral("Rpr/") + e.fileName)))
                add(e.fileName, e.caption);
        }
        // The separator goes in only before the first report outside the catalogue, so none
        // appears when there are no such reports.
        bool separated = false;
        for (const QFileInfo &f :
             folder.entryInfoList({QStringLiteral("*.RPR"), QStringLiteral("*.rpr")},
                                  QDir::Files,
                                  QDir::Name | QDir::IgnoreCase)) {
            if (listed.contains(f.fileName().toUpper()))
                continue;
            if (!separated) {
                menu->addSeparator();
                separated = true;
            }
            QueryReportFile file;
            QString error;
            QueryReportFiles::Load(f.filePath(), &file, &error);
            // When the title stays empty, for instance because the file could not be read, the
            // entry shows the file name instead.
            add(f.fileName(), file.title.isEmpty() ? f.fileName() : file.title);
        }
        menu->addSeparator();
        QAction *design = menu->addAction(sdm.Translate(QStringLiteral("Rapor Tasarım")));
        design->setObjectName(QStringLiteral("MnRaporTasarim"));
        QObject::connect(design, &QAction::triggered, parent, [&sdm, parent] {
            // The workbench opens only after the named password is accepted.
            if (sdm.AskNamedPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
                OpenReportDesign(sdm, parent);
        });
    });
}

void OpenReportDesign(TFSDM &sdm,
                      QWidget *parent,
                      const QString &sql,
                      const QString &table,
                      const QString &reportFile)
{
    TFRaporTas workbench(sdm, parent);
    if (!reportFile.isEmpty())
        workbench.LoadReport(reportFile);
    if (!table.isEmpty())
        workbench.SetTable(table);
    if (!sql.isEmpty())
        workbench.SetSql(sql);
    workbench.exec();
}

} // namespace QueryReportWindows
