/*
 * Builds a modal dialog for choosing and ordering the fields of one table when forming a report's
 * SELECT line. The constructor fills the left list and the sort combo from
 * ReportWorkbenchService::Fields. The move buttons and double clicks pass the same QListWidgetItem
 * objects between the two lists with takeItem and addItem, so together the lists hold each field
 * exactly once. SelectLine hands ReportWorkbench::SelectLine the right list in its order, or no
 * fields when "all fields" is checked, together with the sort choice. BtnAktarClick accepts only
 * when there is something to select.
 */
#include "TFAlanSec.h"

#include "ReportWorkbench.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFAlanSec::TFAlanSec(TFSDM &sdm, const QString &table, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_table(table.trimmed().toUpper())
{
    setObjectName(QStringLiteral("FAlanSec"));
    setWindowTitle(sdm.Translate(QStringLiteral("Alan Seçimi")));
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        MakeTouchTargets({b});
        b->setMinimumWidth(80);
        return b;
    };
    auto *fieldsBox = new QGroupBox(sdm.Translate(QStringLiteral("Alan Seçenekleri")), this);
    LBAlanlar = new QListWidget(fieldsBox);
    LBAlanlar->setObjectName(QStringLiteral("LBAlanlar"));
    LBAlanlar->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(fieldsBox))->addWidget(LBAlanlar);
    auto *chosenBox = new QGroupBox(sdm.Translate(QStringLiteral("Seçilenler")), this);
    LBSecilenler = new QListWidget(chosenBox);
    LBSecilenler->setObjectName(QStringLiteral("LBSecilenler"));
    LBSecilenler->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(chosenBox))->addWidget(LBSecilenler);
    // Rows tall enough for a finger.
    for (QListWidget *list : {LBAlanlar, LBSecilenler}) {
        list->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 44px; }"));
        list->setMinimumWidth(280);
    }

    BtnSec = button("BtnSec", QStringLiteral(">"));
    BtnTumunuSec = button("BtnTumunuSec", QStringLiteral(">>"));
    BtnCikar = button("BtnCikar", QStringLiteral("<"));
    BtnTumunuCikar = button("BtnTumunuCikar", QStringLiteral("<<"));
    BtnYukari = button("BtnYukari", QStringLiteral("^"));
    BtnAsagi = button("BtnAsagi", QStringLiteral("v"));
    auto *moves = new QVBoxLayout;
    for (QPushButton *b : {BtnSec, BtnTumunuSec, BtnCikar, BtnTumunuCikar})
        moves->addWidget(b);
    moves->addStretch();
    auto *order = new QVBoxLayout;
    order->addWidget(BtnYukari);
    order->addWidget(BtnAsagi);
    order->addStretch();

    auto *lists = new QHBoxLayout;
    lists->addWidget(fieldsBox, 1);
    lists->addLayout(moves);
    lists->addWidget(chosenBox, 1);
    lists->addLayout(order);

    CBSiralama = new QComboBox(this);
    CBSiralama->setObjectName(QStringLiteral("CBSiralama"));
    CBTumAlanlar = new QCheckBox(sdm.Translate(QStringLiteral("Tüm Alanları Seç (*)")), this);
    CBTumAlanlar->setObjectName(QStringLiteral("CBTumAlanlar"));
    BtnAktar = button("BtnAktar", sdm.Translate(QStringLiteral("&Aktar")));
    BtnKapat = button("BtnKapat", sdm.Translate(QStringLiteral("&Kapat")));
    MakeTouchTargets({CBSiralama, CBTumAlanlar});
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(sdm.Translate(QStringLiteral("Sıralama")), this));
    bottom->addWidget(CBSiralama, 1);
    bottom->addWidget(CBTumAlanlar);
    bottom->addWidget(BtnAktar);
    bottom->addWidget(BtnKapat);

    auto *v = new QVBoxLayout(this);
    auto *caption = new QLabel(m_table, this);
    caption->setObjectName(QStringLiteral("LblTablo"));
    v->addWidget(caption);
    v->addLayout(lists, 1);
    v->addLayout(bottom);

    ReportWorkbenchService service(sdm);
    // An empty first entry stands for no sort, and currentText passes it on as an empty string.
    CBSiralama->addItem(QString());
    // When the service returns no fields, both lists stay empty and FieldCount is 0, which makes
    // BtnAktarClick do nothing.
    for (const ColumnInfo &c : service.Fields(m_table)) {
        LBAlanlar->addItem(c.name);
        CBSiralama->addItem(c.name);
    }

    connect(BtnSec, &QPushButton::clicked, this, &TFAlanSec::BtnSecClick);
    connect(BtnTumunuSec, &QPushButton::clicked, this, &TFAlanSec::BtnTumunuSecClick);
    connect(BtnCikar, &QPushButton::clicked, this, &TFAlanSec::BtnCikarClick);
    connect(BtnTumunuCikar, &QPushButton::clicked, this, &TFAlanSec::BtnTumunuCikarClick);
    connect(BtnYukari, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(BtnAsagi, &QPushButton::clicked, this, [this] { Move(1); });
    // The item is taken out by its row and appended at the end of the other list. The same object
    // moves, so nothing is copied or lost.
    connect(LBAlanlar, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        LBSecilenler->addItem(LBAlanlar->takeItem(LBAlanlar->row(item)));
    });
    connect(LBSecilenler, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        LBAlanlar->addItem(LBSecilenler->takeItem(LBSecilenler->row(item)));
    });
    // Checking "all fields" sends every chosen field back to the left list. Unchecking it changes
    // neither list.
    connect(CBTumAlanlar, &QCheckBox::toggled, this, [this](bool all) {
        if (all)
            BtnTumunuCikarClick();
    });
    connect(BtnAktar, &QPushButton::clicked, this, &TFAlanSec::BtnAktarClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 640);
}

int TFAlanSec::FieldCount() const
{
    return LBAlanlar->count() + LBSecilenler->count();
}

void TFAlanSec::BtnSecClick()
{
    // selectedItems is a copy made before the loop. Each item's row is looked up again just before
    // it is taken, because earlier takes shift the rows.
    for (QListWidgetItem *item : LBAlanlar->selectedItems())
        LBSecilenler->addItem(LBAlanlar->takeItem(LBAlanlar->row(item)));
    // Choosing fields by hand clears "all fields", so the two ways of choosing never hold at once.
    CBTumAlanlar->setChecked(false);
}

void TFAlanSec::BtnTumunuSecClick()
{
    // The loop always takes row 0 until the list is empty, so the fields keep their left-list
    // order at the end of the right list.
    while (LBAlanlar->count() > 0)
        LBSecilenler->addItem(LBAlanlar->takeItem(0));
    CBTumAlanlar->setChecked(false);
}

void TFAlanSec::BtnCikarClick()
{
    for (QListWidgetItem *item : LBSecilenler->selectedItems())
        LBAlanlar->addItem(LBSecilenler->takeItem(LBSecilenler->row(item)));
}

void TFAlanSec::BtnTumunuCikarClick()
{
    while (LBSecilenler->count() > 0)
        LBAlanlar->addItem(LBSecilenler->takeItem(0));
}

void TFAlanSec::Move(int step)
{
    // currentRow is -1 when there is no current item. The guard also stops the first row moving up
    // or the last row moving down: with 3 rows, row 2 and step +1 give 3, and nothing happens.
    const int row = LBSecilenler->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= LBSecilenler->count())
        return;
    LBSecilenler->insertItem(to, LBSecilenler->takeItem(row));
    // The moved field stays current, so repeated clicks keep moving the same field.
    LBSecilenler->setCurrentRow(to);
}

QString TFAlanSec::SelectLine() const
{
    QStringList fields;
    // With "all fields" checked, an empty list is passed whatever the right list holds.
    if (!CBTumAlanlar->isChecked()) {
        for (int i = 0; i < LBSecilenler->count(); ++i)
            fields.append(LBSecilenler->item(i)->text());
    }
    return ReportWorkbench::SelectLine(m_table, fields, CBSiralama->currentText());
}

void TFAlanSec::BtnAktarClick()
{
    // A table with no fields leaves the dialog open and shows no warning.
    if (FieldCount() == 0)
        return;
    // Otherwise at least one chosen field, or the "all fields" box, is needed to accept.
    if (!CBTumAlanlar->isChecked() && LBSecilenler->count() == 0) {
        m_sdm.ShowWarning(QStringLiteral("Alan Seçiniz"));
        return;
    }
    accept();
}
