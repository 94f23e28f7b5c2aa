/*
 * Runs a four-page wizard that moves an open check: the department and check, then a table in the
 * current department, then a waiter, then a summary to confirm. The lists are filled from DEPART,
 * MASALAR and GARSON when the dialog is built, and the check list is built again from
 * TableMoves::OpenChecks whenever the department changes. BtnOnaylaClick compares the choices with
 * the check's stored waiter, department and table, and calls askOccupied when the target table
 * already has a check. It then asks for confirmation of a preview and calls
 * TableMoves::TransferCheck. On success m_result holds the moved check's id, or the target's id
 * after a merge.
 */
#include "TFCekTransfer.h"

#include "MoveWidgets.h"
#include "TFCekBirles.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TableOperations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

TFCekTransfer::TFCekTransfer(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_moves(sdm)
{
    setObjectName(QStringLiteral("FCekTransfer"));
    setWindowTitle(sdm.Translate(QStringLiteral("Masa Listesi")));
    resize(1100, 760);
    auto *v = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    v->addWidget(Pages, 1);

    // Pages are added in order: 0 check, 1 table, 2 waiter, 3 confirm; go treats the last page as
    // the confirm page.
    auto page = [this](const QString &title) {
        auto *w = new QWidget(Pages);
        auto *l = new QVBoxLayout(w);
        l->addWidget(MoveWidgets::Heading(m_sdm.Translate(title), w));
        Pages->addWidget(w);
        return l;
    };
    auto *choose = page(QStringLiteral("Çek Seç"));
    auto *lists = new QHBoxLayout;
    ListDepart = MoveWidgets::TouchList(QStringLiteral("ListDepart"), this);
    ListCek = MoveWidgets::TouchList(QStringLiteral("ListCek"), this);
    lists->addWidget(ListDepart, 1);
    lists->addWidget(ListCek, 2);
    choose->addLayout(lists, 1);
    ListMasa = MoveWidgets::TouchList(QStringLiteral("ListMasa"), this);
    page(QStringLiteral("Yeni Masa"))->addWidget(ListMasa, 1);
    ListGarson = MoveWidgets::TouchList(QStringLiteral("ListGarson"), this);
    page(QStringLiteral("Yeni Garson"))->addWidget(ListGarson, 1);
    LOzet = MoveWidgets::Heading(QString(), this);
    LOzet->setObjectName(QStringLiteral("LOzet"));
    LOzet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page(QStringLiteral("Onayla"))->addWidget(LOzet, 1);

    auto *keys = new QHBoxLayout;
    BtnOnceki = MoveWidgets::TouchButton(
        QStringLiteral("BtnOnceki"), sdm.Translate(QStringLiteral("Önceki")), this);
    BtnSonraki = MoveWidgets::TouchButton(
        QStringLiteral("BtnSonraki"), sdm.Translate(QStringLiteral("Sonraki")), this);
    BtnOnayla = MoveWidgets::TouchButton(
        QStringLiteral("BtnOnayla"), sdm.Translate(QStringLiteral("&Onayla")), this);
    BtnVazgec = MoveWidgets::TouchButton(
        QStringLiteral("BtnVazgec"), sdm.Translate(QStringLiteral("Vazgeç")), this);
    for (QPushButton *b : {BtnOnceki, BtnSonraki, BtnOnayla, BtnVazgec})
        keys->addWidget(b, 1);
    v->addLayout(keys);

    // Departments of sales, their open checks; the current department's tables; waiters.
    QSqlQuery q = sdm.DB.query(QStringLiteral("SELECT KODU,ADI FROM DEPART WHERE ISLEMTURU>0 AND "
                                              "ISLEMTURU<3 ORDER BY ADI"));
    // A failed query leaves the list empty instead of failing.
    while (q.isActive() && q.next()) {
        auto *item = new QListWidgetItem(q.value(1).toString(), ListDepart);
        item->setData(Qt::UserRole + 1, q.value(0).toString());
        item->setSizeHint(QSize(0, 60));
        // The current department is preselected; when no code matches, no item is current.
        if (q.value(0).toString() == sdm.departmentCode)
            ListDepart->setCurrentItem(item);
    }
    // Called after the department is preselected, so ListCek starts with that department's open
    // checks.
    fillChecks();
    // The loaded check is preselected only when it appears among those checks.
    if (loadedCheck != 0)
        for (int i = 0; i < ListCek->count(); ++i)
            if (ListCek->item(i)->data(Qt::UserRole).toLongLong() == loadedCheck)
                ListCek->setCurrentRow(i);
    // Tables come only from sdm's department, so a check can be moved only into the current
    // department.
    q = sdm.DB.query(QStringLiteral("SELECT MASANO FROM MASALAR WHERE DEPART=? ORDER BY MASANO"),
                     {sdm.departmentCode});
    QStringList tables;
    while (q.isActive() && q.next())
        tables << q.value(0).toString();
    // TableOperations::TableNumberBefore replaces the query's own order.
    std::sort(tables.begin(), tables.end(), &TableOperations::TableNumberBefore);
    MoveWidgets::FillTables(ListMasa, tables);
    q = sdm.DB.query(QStringLiteral("SELECT GKODU,GADI FROM GARSON ORDER BY GADI"));
    while (q.isActive() && q.next()) {
        auto *item = new QListWidgetItem(q.value(1).toString(), ListGarson);
        item->setData(Qt::UserRole + 1, q.value(0).toString());
        item->setSizeHint(QSize(0, 60));
    }

    // A new department rebuilds ListCek, and any chosen check is dropped.
    connect(ListDepart, &QListWidget::currentRowChanged, this, [this] { fillChecks(); });
    // A tap on a tile goes on to the next page.
    for (QListWidget *list : {ListCek, ListMasa, ListGarson})
        connect(list, &QListWidget::itemClicked, this, [this] { go(Pages->currentIndex() + 1); });
    connect(BtnOnceki, &QPushButton::clicked, this, [this] { go(Pages->currentIndex() - 1); });
    connect(BtnSonraki, &QPushButton::clicked, this, [this] { go(Pages->currentIndex() + 1); });
    connect(BtnOnayla, &QPushButton::clicked, this, &TFCekTransfer::BtnOnaylaClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    // By default the question is shown modally, and its exec() result is a TFCekBirles::Choice.
    askOccupied = [this] {
        TFCekBirles ask(m_sdm, this);
        return ask.exec();
    };
    // go(0) also sets the buttons for the first page.
    go(0);
}

void TFCekTransfer::fillChecks()
{
    MoveWidgets::FillChecks(ListCek, m_moves.OpenChecks(MoveWidgets::CurrentText(ListDepart)));
}

void TFCekTransfer::go(int page)
{
    // Out-of-range pages are clamped; with four pages, go(4) shows page 3 and go(-1) shows page 0.
    page = qBound(0, page, Pages->count() - 1);
    Pages->setCurrentIndex(page);
    BtnOnceki->setEnabled(page > 0);
    BtnSonraki->setEnabled(page < Pages->count() - 1);
    BtnOnayla->setVisible(page == Pages->count() - 1);
    // The summary is built again each time the confirm page is reached, so it follows the latest
    // choices.
    if (page == Pages->count() - 1)
        showSummary();
}

void TFCekTransfer::showSummary()
{
    const qint64 id = MoveWidgets::CurrentCheck(ListCek);
    QStringList text;
    text << m_sdm.Translate(QStringLiteral("Çek No : ")) + QString::number(id);
    text << m_sdm.Translate(QStringLiteral("Eski Salon / Masa : "))
                + MoveWidgets::CurrentText(ListDepart) + QStringLiteral(" / ")
                + MoveWidgets::CurrentText(ListCek);
    text << m_sdm.Translate(QStringLiteral("Yeni Salon / Masa : ")) + m_sdm.departmentCode
                + QStringLiteral(" / ") + MoveWidgets::CurrentText(ListMasa);
    text << m_sdm.Translate(QStringLiteral("Yeni Garson : "))
                + (ListGarson->currentItem() ? ListGarson->currentItem()->text() : QString());
    // Lines with STOKID -1 are left out of the summary.
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT L.ADET,S.ADI FROM ADSSATIR L LEFT JOIN "
                                                "STOK S ON S.STOKID=L.STOKID WHERE "
                                                "L.FISCOUNTER=? AND L.STOKID<>-1 ORDER BY "
                                                "L.COUNTER"),
                                 {id});
    while (q.isActive() && q.next())
        text << QStringLiteral("   ") + QString::number(q.value(0).toDouble(), 'g', 6)
                    + QStringLiteral(" x ") + q.value(1).toString();
    LOzet->setText(text.join(u'\n'));
}

void TFCekTransfer::BtnOnaylaClick()
{
    const qint64 id = MoveWidgets::CurrentCheck(ListCek);
    // An id of 0 means no check is chosen.
    if (id == 0)
        return;
    const QString waiter = MoveWidgets::CurrentText(ListGarson);
    const QString table = MoveWidgets::CurrentText(ListMasa);
    // What will change, for the confirmation; the write says what it did.
    QString preview;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT GARSONKODU,DEPKODU,MASANO FROM ADISYON "
                                                "WHERE FISCOUNTER=?"),
                                 {id});
    // A check no longer found in ADISYON ends the click silently.
    if (!q.isActive() || !q.next())
        return;
    const QString oldWaiter = q.value(0).toString();
    const QString oldDepartment = q.value(1).toString();
    const QString oldTable = q.value(2).toString();
    // The query is released before TableMoves runs its own queries.
    q.finish();
    auto mode = TableMoves::OccupiedTable::Refuse;
    // An empty waiter or the same waiter counts as no change.
    if (!waiter.isEmpty() && waiter != oldWaiter)
        preview += QStringLiteral("Grs:") + waiter;
    if (oldDepartment != m_sdm.departmentCode)
        preview += QStringLiteral("/Dept:") + m_sdm.departmentCode;
    // The same table number in another department still counts as a move, because the department
    // differs.
    if (!table.isEmpty() && (table != oldTable || oldDepartment != m_sdm.departmentCode)) {
        if (m_moves.TableOccupied(m_sdm.departmentCode, table)) {
            const int choice = askOccupied();
            // Vazgec, which is also the result of closing the question, leaves nothing changed.
            if (choice == TFCekBirles::Vazgec)
                return;
            if (choice == TFCekBirles::EkAdisyon) {
                mode = TableMoves::OccupiedTable::AddCheck;
                preview += QStringLiteral("/Masa:")
                           + m_moves.NextFreeSuffix(m_sdm.departmentCode, table);
            } else {
                mode = TableMoves::OccupiedTable::MergeInto;
                // A merge preview replaces any earlier text, because the check's own waiter and
                // table do not survive into the one there.
                preview = table + QStringLiteral(" Nolu Masayla Birles");
            }
        } else {
            preview += QStringLiteral("/Masa:") + table;
        }
    }
    // When nothing would change, the click ends without a message.
    if (preview.isEmpty())
        return;
    if (m_fdm.PosMessage(
            QStringLiteral("Yapılacak Değişiklikleri Onaylayınız\n") + preview, true, 20)
        != 1)
        return;
    qint64 target = 0;
    if (mode == TableMoves::OccupiedTable::MergeInto)
        m_moves.TableOccupied(m_sdm.departmentCode, table, &target);
    if (!m_moves.TransferCheck(id,
                               waiter,
                               m_sdm.departmentCode,
                               table.isEmpty() ? oldTable : table,
                               mode,
                               &m_summary)) {
        // On failure the check list is read again, and the dialog stays open.
        fillChecks();
        return;
    }
    m_result = mode == TableMoves::OccupiedTable::MergeInto ? target : id;
    accept();
}
