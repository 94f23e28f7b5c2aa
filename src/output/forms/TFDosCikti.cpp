/*
 * Lists the printers passed in and lets the user pick one. Accepting the dialog, by the print
 * button or by activating a row with a double click or Enter, makes the current row the choice,
 * and SelectedPrinter returns it. Rows are sized for touch.
 */
#include "TFDosCikti.h"

#include "TFSDM.h"
#include "TouchTargets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFDosCikti::TFDosCikti(TFSDM &sdm, const QStringList &printers, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FDosCikti"));
    setWindowTitle(sdm.Translate(QStringLiteral("Yazici Seçimi")));
    auto *layout = new QVBoxLayout(this);
    LblYazici = new QLabel(sdm.Translate(QStringLiteral("Lütfen &Yaziciyi Seçiniz :")), this);
    LblYazici->setObjectName(QStringLiteral("LblYazici"));
    layout->addWidget(LblYazici);
    LbYazicilar = new QListWidget(this);
    LbYazicilar->setObjectName(QStringLiteral("LbYazicilar"));
    // The buddy lets the label's Alt+Y shortcut move focus to the list.
    LblYazici->setBuddy(LbYazicilar);
    for (const QString &p : printers) {
        auto *item = new QListWidgetItem(p, LbYazicilar);
        item->setSizeHint(QSize(0, touchTargetSize));
    }
    // Preselecting the first row means accepting yields a printer whenever the list has any.
    if (LbYazicilar->count() > 0)
        LbYazicilar->setCurrentRow(0);
    layout->addWidget(LbYazicilar, 1);
    PbDurum = new QProgressBar(this);
    PbDurum->setObjectName(QStringLiteral("PbDurum"));
    // The progress bar starts hidden, and nothing here shows it.
    PbDurum->setVisible(false);
    layout->addWidget(PbDurum);
    auto *buttons = new QHBoxLayout;
    BtnYazdir = new QPushButton(sdm.Translate(QStringLiteral("Ya&zdir")), this);
    BtnYazdir->setObjectName(QStringLiteral("BtnYazdir"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    // With no printers the print button stays disabled, so the dialog can only be cancelled.
    BtnYazdir->setEnabled(LbYazicilar->count() > 0);
    MakeTouchTargets({BtnYazdir, BtnVazgec});
    buttons->addWidget(BtnYazdir);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);
    connect(BtnYazdir, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(LbYazicilar, &QListWidget::itemActivated, this, &QDialog::accept);
    resize(480, 420);
}

QString TFDosCikti::SelectedPrinter() const
{
    const QListWidgetItem *item = LbYazicilar->currentItem();
    return item ? item->text() : QString();
}
