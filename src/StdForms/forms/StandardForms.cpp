/*
 * Fills a form registry with factories for the back-office window classes, each keyed by its class
 * name, so that callers can create a window from a name string alone. Most factories take only the
 * TFSDM; TFYetkiT uses the overload that also receives a caption.
 */
#include "StandardForms.h"

#include "FormRegistry.h"
#include "TFConfig.h"
#include "TFDilCeviri.h"
#include "TFLog.h"
#include "TFStdDev.h"
#include "TFTableEdit.h"
#include "TFUser.h"
#include "TFUserGrup.h"
#include "TFYetkiT.h"

namespace StandardForms {

void RegisterAll(FormRegistry &registry)
{
    // The registered name is the only link between a caller and the class, so it must match the
    // string callers pass, e.g. OpenForm("TFConfig").
    registry.Register(QStringLiteral("TFStdDev"),
                      [](TFSDM &sdm) -> QObject * { return new TFStdDev(sdm); });
    registry.Register(QStringLiteral("TFConfig"),
                      [](TFSDM &sdm) -> QObject * { return new TFConfig(sdm); });
    registry.Register(QStringLiteral("TFLog"),
                      [](TFSDM &sdm) -> QObject * { return new TFLog(sdm); });
    registry.Register(QStringLiteral("TFDilCeviri"),
                      [](TFSDM &sdm) -> QObject * { return new TFDilCeviri(sdm); });
    registry.Register(QStringLiteral("TFTableEdit"),
                      [](TFSDM &sdm) -> QObject * { return new TFTableEdit(sdm); });
    registry.Register(QStringLiteral("TFUser"),
                      [](TFSDM &sdm) -> QObject * { return new TFUser(sdm); });
    registry.Register(QStringLiteral("TFUserGrup"),
                      [](TFSDM &sdm) -> QObject * { return new TFUserGrup(sdm); });
    // The rights editor of one form's caption; without one, of every form.
    registry.Register(
        QStringLiteral("TFYetkiT"),
        [](TFSDM &sdm, const QString &caption) -> QObject * { return new TFYetkiT(sdm, caption); });
}

} // namespace StandardForms
