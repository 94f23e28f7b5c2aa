// The main screen's two check lists: the check picker (a tap on a table with split checks),
// and the check archive list of the main menu ("Adisyon Arşivi", behind the named password
// "Adisyon Arsivi Giris"). The rules are CheckPicker's and CheckArchive's.

#include "TFMain.h"

#include "FormOpener.h"
#include "TFAdisyon.h"
#include "TFCheckPicker.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QAction>
#include <QMenu>

void TFMain::wireCheckLists(QMenu *menu)
{
    Forms->registry.Register(QStringLiteral("TFAdisyon"),
                             [](TFSDM &sdm) -> QObject * { return new TFAdisyon(sdm); });
    MnAdisyonArsivi = menu->addAction(m_sdm.Translate(QStringLiteral("Adisyon Arşivi")));
    MnAdisyonArsivi->setObjectName(QStringLiteral("MnAdisyonArsivi"));
    connect(MnAdisyonArsivi, &QAction::triggered, this, &TFMain::MnAdisyonArsiviClick);
}

void TFMain::MnAdisyonArsiviClick()
{
    if (!m_sdm.AskNamedPassword(QStringLiteral("Adisyon Arsivi Giris")))
        return;
    Forms->OpenForm(QStringLiteral("TFAdisyon"));
}

bool TFMain::PickCheck(const QString &table,
                       const QString &label,
                       const QString &title,
                       bool closedOnly)
{
    TFCheckPicker::Request request;
    request.table = table;
    request.label = label;
    if (!title.isEmpty())
        request.title = title;
    request.filter.closedOnly = closedOnly;
    TFCheckPicker picker(
        m_sdm,
        request,
        [this](qint64 checkId) { return m_tables->OpenChosenCheck(*FDM, checkId); },
        this);
    const bool chosen = picker.exec() == QDialog::Accepted;
    checkChanged();
    ShowWorkPage();
    return chosen;
}

void TFMain::pickSplitCheck(const QString &tableNo)
{
    PickCheck(tableNo, QStringLiteral("MasaNo"));
}
