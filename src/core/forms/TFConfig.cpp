/*
 * Sets up the generic list window on CONFIG, filtered to this program's rows and sorted by section
 * and key. It adds Turkish field labels, hides the internal columns and shows the database name in
 * the status bar.
 */
#include "TFConfig.h"

#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

TFConfig::TFConfig(TFSDM &sdm, QWidget *parent)
    : TFStdDev(sdm, parent)
{
    setObjectName(QStringLiteral("FConfig"));
    setWindowTitle(QStringLiteral("Konfigürasyon Tablosu"));
    tDBG->eTableName = QStringLiteral("CONFIG");
    tDBG->eFilter = QStringLiteral("PROGNAME=") + QuotedSql(TFSDM::programName);
    tDBG->eOrder = QStringLiteral("SECTIONSTR,KEYNAME");
    // New rows get this program's name, so they match the filter and stay in the list after
    // posting.
    tDBG->OnNewRecord = [](TDDSet &set) {
        set.FieldByName(QStringLiteral("PROGNAME")).SetValue(TFSDM::programName);
    };
    SetFieldLabel(QStringLiteral("SECTIONSTR"), QStringLiteral("Bölüm"));
    SetFieldLabel(QStringLiteral("KEYNAME"), QStringLiteral("Parametre Adı"));
    SetFieldLabel(QStringLiteral("VALUESTR"), QStringLiteral("Değeri"));
    SetFieldLabel(QStringLiteral("CONFIGID"), QStringLiteral("Config ID"));
    SetFieldLabel(QStringLiteral("PROGNAME"), QStringLiteral("Program Adı"));
    HideField(QStringLiteral("CONFIGID"));
    HideField(QStringLiteral("PROGNAME"));
    HideField(QStringLiteral("TYPES"));
    HideField(QStringLiteral("ALTERNATIVES"));
    LblDatabase = new QLabel(sdm.DatabaseName(), SBar);
    LblDatabase->setObjectName(QStringLiteral("LblDatabase"));
    SBar->addPermanentWidget(LblDatabase);
}

void TFConfig::closeEvent(QCloseEvent *event)
{
    TFStdDev::closeEvent(event);
    // This runs only when the base class let the window close; a refused close keeps the cache.
    if (event->isAccepted())
        m_sdm.ClearSettingsCache();
}
