/*
 * Lists every waiter by name, preselects the one whose code matches the loaded check's GARSONKODU
 * header, and on "Seç" asks TableOperations to give the check that waiter. m_waiters keeps the
 * waiters in list order, so the list's current row indexes it directly. After a successful change
 * the dialog stores in sendOrders whether orders must be sent, which the caller acts on, and
 * closes with accept.
 */
#include "TFgarsonSec.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFgarsonSec::TFgarsonSec(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_ops(sdm, fdm)
{
    setObjectName(QStringLiteral("FgarsonSec"));
    setWindowTitle(sdm.Translate(QStringLiteral("Garson Seç")));
    setModal(true);
    resize(600, 640);
    auto *v = new QVBoxLayout(this);
    LGarsonlar = new QListWidget(this);
    LGarsonlar->setObjectName(QStringLiteral("LGarsonlar"));
    QFont big = font();
    big.setPointSize(big.pointSize() + 6);
    LGarsonlar->setFont(big);
    // Rows a finger can hit.
    LGarsonlar->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 60px; }"));
    // Read before the list is filled so the matching row can be selected as it is added.
    const QString current = fdm.Header(QStringLiteral("GARSONKODU")).toString();
    m_waiters = m_ops.AllWaiters();
    for (const TableOperations::Waiter &w : std::as_const(m_waiters)) {
        auto *item = new QListWidgetItem(w.name, LGarsonlar);
        item->setSizeHint(QSize(0, touchTargetSize));
        // When no code matches, no row is selected and "Seç" does nothing until one is picked.
        if (w.code == current)
            LGarsonlar->setCurrentItem(item);
    }
    v->addWidget(LGarsonlar, 1);
    auto *row = new QHBoxLayout;
    BtnSec = new QPushButton(sdm.Translate(QStringLiteral("&Seç")), this);
    BtnSec->setObjectName(QStringLiteral("BtnSec"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnSec, BtnVazgec}) {
        // No button becomes the dialog's default, so Enter does not press "Seç" or "Vazgeç" on its
        // own.
        b->setAutoDefault(false);
        b->setFont(big);
        row->addWidget(b);
    }
    MakeTouchTargets({BtnSec, BtnVazgec});
    v->addLayout(row);
    connect(BtnSec, &QPushButton::clicked, this, &TFgarsonSec::BtnSecClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void TFgarsonSec::BtnSecClick()
{
    const int row = LGarsonlar->currentRow();
    // Guards against no selection (row -1) and a row beyond the loaded waiters.
    if (row < 0 || row >= m_waiters.size())
        return;
    // A refused change leaves the dialog open and sendOrders unchanged.
    if (!m_ops.ChangeWaiter(m_waiters.at(row)))
        return;
    sendOrders = m_ops.sendAfterWaiterChange();
    accept();
}
