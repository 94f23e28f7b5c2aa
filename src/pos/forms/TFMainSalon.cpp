/*
 * Adds the salon, table and waiter entry to a menu. Choosing it asks for the named password, then
 * runs TFSalonMasa modally and refreshes the table page when a department code is set.
 */
#include "TFMain.h"
#include "TFSDM.h"
#include "TFSalonMasa.h"

#include <QAction>
#include <QMenu>

void TFMain::addSalonMenu(QMenu *menu)
{
    QAction *a = menu->addAction(m_sdm.Translate(QStringLiteral("Salon Masa ve Garson")));
    a->setObjectName(QStringLiteral("MnSalonMasaGarson"));
    a->setProperty("available", true);
    connect(a, &QAction::triggered, this, &TFMain::OpenSalonMasa);
}

void TFMain::OpenSalonMasa()
{
    if (m_sdm.AskNamedPassword(QStringLiteral("Salon Masa Garson")))
        showSalonMasa();
}

void TFMain::showSalonMasa()
{
    TFSalonMasa dialog(m_sdm, this);
    dialog.exec();
    // New, renamed or removed tables show on the table page at once.
    if (!m_sdm.departmentCode.isEmpty())
        RefreshTables();
}
