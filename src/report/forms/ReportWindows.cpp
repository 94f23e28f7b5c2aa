#include "ReportWindows.h"

#include "ReportServices.h"
#include "ShippedReportLayouts.h"
#include "TFRSor.h"
#include "TFReportDesigner.h"
#include "TFReportPreview.h"
#include "TFSDM.h"
#include "TemplateReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>

#include <memory>

namespace ReportWindows {

void InstallWindows(Report::RunnerServices &services, QWidget *parent)
{
    // A long preparation shows its progress with a cancel button; the window goes when the
    // report is shown or printed.
    auto progress = std::make_shared<std::unique_ptr<QProgressDialog>>();
    services.prepare.cancelRequested = [parent, progress] {
        if (!*progress) {
            *progress = std::make_unique<QProgressDialog>(
                QStringLiteral("Rapor hazırlanıyor..."), QStringLiteral("&Vazgeç"), 0, 0, parent);
            (*progress)->setWindowModality(Qt::WindowModal);
            (*progress)->setMinimumDuration(400);
        }
        QCoreApplication::processEvents();
        return (*progress)->wasCanceled();
    };
    services.chooser = [parent] { return TFRSor::Ask(QString(), parent); };
    services.preview
        = [parent, progress](const Report::PreparedReport &report, const QString &title) {
              progress->reset();
              TFReportPreview preview(report, title, parent);
              preview.exec();
          };
    services.design = [parent](const QString &path) {
        TFReportDesigner designer(path, parent);
        if (designer.loaded())
            designer.exec();
    };
    services.print
        = [parent,
           progress](const Report::PreparedReport &report, const QString &printer, bool dialog) {
              progress->reset();
              return PrintOnPagePrinter(report, printer, dialog, parent);
          };
}

void OpenDesigner(TFSDM &sdm, const QString &layoutName, QWidget *parent)
{
    if (!Report::IsPlainFileName(layoutName))
        return;
    if (sdm.userLevel <= 5 && !sdm.AskNamedPassword(QStringLiteral("FR Rapor Tasarım"))) {
        sdm.ShowError(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
        return;
    }
    Report::ShippedReportLayouts::Install(sdm.station, layoutName, Report::ShippedPaper(sdm));
    const QString path = sdm.station.path(QStringLiteral("FR3/") + layoutName);
    if (!QFileInfo(path).isFile()) {
        sdm.ShowError(path + QStringLiteral(" Dosyası Bulunamadı"));
        return;
    }
    TFReportDesigner designer(path, parent);
    if (designer.loaded())
        designer.exec();
}

void AddDesignEntries(QMenu *menu, TFSDM &sdm, QWidget *parent)
{
    const QList<std::tuple<const char *, QString, QString>> entries{
        {"MnAdisyonTasarimi", QStringLiteral("Adisyon Tasarımı"), QStringLiteral("Adisyon.FR3")},
        {"MnSiparisTasarimi", QStringLiteral("Sipariş Tasarımı"), QStringLiteral("Siparis.fr3")},
        {"MnFaturaTasarimi", QStringLiteral("Fatura Tasarımı"), QStringLiteral("AdsFatura.FR3")},
    };
    for (const auto &[name, caption, layout] : entries) {
        QAction *action = menu->addAction(sdm.Translate(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty("available", true);
        TFSDM *module = &sdm;
        QObject::connect(action, &QAction::triggered, parent, [module, layout = layout, parent] {
            OpenDesigner(*module, layout, parent);
        });
    }
}

} // namespace ReportWindows
