/*
 * A check-list dialog built from two parallel lists: the item texts and their initial ticks. The
 * caller runs it and, after acceptance, reads Ticks, whose entries follow the item order. Aktar
 * accepts and Kapat rejects; neither reads the ticks itself. Tümünü Seç flips the whole list
 * between all ticked and all cleared.
 */
#include "TFLCSecim.h"

#include "TouchTargets.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFLCSecim::TFLCSecim(const QString &caption,
                     const QStringList &items,
                     const QList<bool> &checked,
                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FLCSecim"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Liste") : caption);
    setToolTip(QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız..."));
    resize(520, 600);
    auto *v = new QVBoxLayout(this);
    CheckList = new QListWidget(this);
    CheckList->setObjectName(QStringLiteral("CheckList"));
    // The taller rows give each entry a finger-sized target.
    CheckList->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 48px; }"));
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items.at(i), CheckList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Items beyond the end of checked start unticked. For example, three items with {true}
        // give ticked, unticked, unticked.
        item->setCheckState(i < checked.size() && checked.at(i) ? Qt::Checked : Qt::Unchecked);
    }
    // A tap anywhere on an item ticks it; the space bar does the same for the current one.
    connect(CheckList, &QListWidget::itemClicked, this, [](QListWidgetItem *item) {
        // The state flips both ways, so a second tap clears a tick.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    v->addWidget(CheckList, 1);
    auto *row = new QHBoxLayout;
    BtnTumunuSec = new QPushButton(QStringLiteral("&Tümünü Seç"), this);
    BtnTumunuSec->setObjectName(QStringLiteral("BtnTumunuSec"));
    BtnAktar = new QPushButton(QStringLiteral("Seçili Olanları &Aktar"), this);
    BtnAktar->setObjectName(QStringLiteral("BtnAktar"));
    BtnKapat = new QPushButton(QStringLiteral("&Kapat"), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    // With autoDefault off, Return does not press Aktar and close the dialog by accident.
    for (QPushButton *b : {BtnTumunuSec, BtnAktar, BtnKapat}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    MakeTouchTargets({BtnTumunuSec, BtnAktar, BtnKapat});
    v->addLayout(row);
    connect(BtnTumunuSec, &QPushButton::clicked, this, &TFLCSecim::BtnTumunuSecClick);
    connect(BtnAktar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
}

// Entry i is the state of item i, which stays aligned with items[i] because the list is never
// reordered.
QList<bool> TFLCSecim::Ticks() const
{
    QList<bool> ticks;
    for (int i = 0; i < CheckList->count(); ++i)
        ticks << (CheckList->item(i)->checkState() == Qt::Checked);
    return ticks;
}

void TFLCSecim::BtnTumunuSecClick()
{
    // The variable all stays true only if every item is ticked. On an empty list it stays true,
    // and both loops do nothing.
    bool all = true;
    for (int i = 0; i < CheckList->count(); ++i)
        all = all && CheckList->item(i)->checkState() == Qt::Checked;
    // With 2 of 3 ticked, all is false and every item gets ticked. With 3 of 3 ticked, every item
    // is cleared.
    for (int i = 0; i < CheckList->count(); ++i)
        CheckList->item(i)->setCheckState(all ? Qt::Unchecked : Qt::Checked);
}
