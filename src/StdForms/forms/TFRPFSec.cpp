/*
 * Lists the record print forms of one form as read by RecordPrintForms::Read; pressing the default
 * button or activating an item stores that entry and accepts. Choose is the usual entry point: it
 * reads the list itself, hands back a single entry without showing any window, and otherwise runs
 * this dialog modally. "+" lets holders of the system password open the form's definition file
 * through the replaceable openInEditor hook.
 */
#include "TFRPFSec.h"

#include "QtOutputWindows.h"
#include "SystemPrinterService.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFRPFSec::TFRPFSec(TFSDM &sdm, const QString &formName, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_formName(formName)
{
    setObjectName(QStringLiteral("FRPFSec"));
    setWindowTitle(sdm.Translate(QStringLiteral("Formu Seçiniz")));
    resize(560, 480);
    // The default hook makes a SystemPrinterService and QtOutputWindows for the length of each
    // call and returns what OpenInEditor reports; tests can assign their own function.
    openInEditor = [this](const QString &path) {
        SystemPrinterService service;
        QtOutputWindows windows(m_sdm, service, this);
        return windows.OpenInEditor(path);
    };

    auto *outer = new QVBoxLayout(this);
    LBFormlar = new QListWidget(this);
    LBFormlar->setObjectName(QStringLiteral("LBFormlar"));
    QFont listFont = LBFormlar->font();
    listFont.setPointSize(listFont.pointSize() + 3);
    LBFormlar->setFont(listFont);
    // Items at least 60 pixels high, with a larger font, give finger-sized rows.
    LBFormlar->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 60px; }"));
    outer->addWidget(LBFormlar, 1);

    auto *buttons = new QHBoxLayout;
    BtnHazirla = new QPushButton(sdm.Translate(QStringLiteral("Seçili Olanı &Hazırla")), this);
    BtnHazirla->setObjectName(QStringLiteral("BtnHazirla"));
    BtnEkle = new QPushButton(QStringLiteral("+"), this);
    BtnEkle->setObjectName(QStringLiteral("BtnEkle"));
    BtnKapat = new QPushButton(sdm.Translate(QStringLiteral("&Kapat")), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    for (QPushButton *b : {BtnHazirla, BtnEkle, BtnKapat}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    BtnHazirla->setDefault(true);
    MakeTouchTargets({BtnHazirla, BtnEkle, BtnKapat});
    outer->addLayout(buttons);

    connect(BtnHazirla, &QPushButton::clicked, this, &TFRPFSec::BtnHazirlaClick);
    connect(BtnEkle, &QPushButton::clicked, this, &TFRPFSec::BtnEkleClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(LBFormlar, &QListWidget::itemActivated, this, &TFRPFSec::BtnHazirlaClick);

    QString error;
    // A read failure is reported, yet the dialog still opens with an empty list and Hazırla
    // disabled.
    if (!RecordPrintForms::Read(sdm.station, formName, &m_entries, &error))
        sdm.ShowError(error);
    for (const RecordPrintForms::Entry &e : std::as_const(m_entries))
        LBFormlar->addItem(e.name);
    if (!m_entries.isEmpty())
        LBFormlar->setCurrentRow(0);
    BtnHazirla->setEnabled(!m_entries.isEmpty());
}

void TFRPFSec::BtnHazirlaClick()
{
    const int row = LBFormlar->currentRow();
    // Guards against no current row (-1) and any row beyond the entries read, e.g. an activation
    // on an empty list.
    if (row < 0 || row >= m_entries.size())
        return;
    m_chosen = m_entries.at(row);
    accept();
}

void TFRPFSec::BtnEkleClick()
{
    // The list is the definition file's: changed there, by those who know the system password.
    const QString relative = RecordPrintForms::DefinitionFile(m_formName);
    // Without a definition file name nothing happens and no password is asked; a refused password
    // also returns silently.
    if (relative.isEmpty() || !m_sdm.AskSystemPassword())
        return;
    const QString path = m_sdm.station.path(relative);
    // A missing hook and a hook that returns false are both reported as a file not found.
    if (!openInEditor || !openInEditor(path))
        m_sdm.ShowError(path + QStringLiteral(" Dosyası Bulunamadı"));
}

bool TFRPFSec::Choose(TFSDM &sdm,
                      const QString &formName,
                      RecordPrintForms::Entry *entry,
                      QWidget *parent)
{
    QList<RecordPrintForms::Entry> entries;
    QString error;
    if (!RecordPrintForms::Read(sdm.station, formName, &entries, &error)) {
        sdm.ShowError(error);
        return false;
    }
    // Exactly one entry is returned without showing a window; with none the dialog opens empty,
    // and closing it gives false.
    if (entries.size() == 1) {
        *entry = entries.first();
        return true;
    }
    // The dialog reads the list again in its own constructor, independently of the list read
    // above.
    TFRPFSec window(sdm, formName, parent);
    if (window.exec() != QDialog::Accepted)
        return false;
    *entry = window.Chosen();
    return true;
}
