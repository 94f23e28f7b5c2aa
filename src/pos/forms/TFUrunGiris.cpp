/*
 * Edits product groups, the products of the chosen group, and that product's extras and department
 * prices in four linked grids. Each grid shows a TDDSet through a TDDSetTableModel. Choosing a row
 * in a view moves its set's current row. A move in the group set runs GroupChanged, which
 * refilters and reopens the product set, and then ProductChanged reopens the extras and prices for
 * the current product. Numbering and checks for codes, and changes to departments, go through
 * m_rules. done() writes pending edits before the dialog closes.
 */
#include "TFUrunGiris.h"

#include "SqlText.h"
#include "TDDSet.h"
#include "TDDSetTableModel.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The captions of the lists' columns.
const QHash<QString, QString> &captions()
{
    // Maps an upper-case field name to the caption shown in its column. Fields not listed keep
    // their own label.
    static const QHash<QString, QString> c{
        {QStringLiteral("POSAKTIF"), QStringLiteral("Aktif")},
        {QStringLiteral("KODU"), QStringLiteral("Kodu")},
        {QStringLiteral("ADI"), QStringLiteral("Adı")},
        {QStringLiteral("SFIYAT1"), QStringLiteral("Fiyat")},
        {QStringLiteral("HYERI"), QStringLiteral("Sip Yaz No")},
        {QStringLiteral("ACKZORUNLU"), QStringLiteral("AckZorunlu")},
        {QStringLiteral("SDEPART"), QStringLiteral("Satilan Dept")},
        {QStringLiteral("FIYATI"), QStringLiteral("EK FIYAT")},
        {QStringLiteral("DEPART"), QStringLiteral("Departman")},
        {QStringLiteral("FIYAT"), QStringLiteral("Fiyat")},
        {QStringLiteral("DOVIZK"), QStringLiteral("Döviz")}};
    return c;
}

} // namespace

TFUrunGiris::TFUrunGiris(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_rules(sdm)
{
    setObjectName(QStringLiteral("FUrunGiris"));
    setWindowTitle(sdm.Translate(QStringLiteral("Ürün Giriş")));
    resize(1260, 760);

    tGrup = new TDDSet(sdm, this);
    tGrup->eTableName = QStringLiteral("STOKGRUP");
    // Only groups whose TURU is 'URUN' are listed.
    tGrup->eFilter = QStringLiteral("TURU='URUN'");
    tGrup->eOrder = QStringLiteral("KODU");
    tGrup->OnNewRecord
        = [](TDDSet &set) { set.FieldByName(QStringLiteral("POSAKTIF")).SetValue(1); };
    // TURU is not a column of the grid; a new group gets it when it is written.
    tGrup->eColumns = QStringLiteral("KODU,ADI,POSAKTIF,TURU");
    tGrup->BeforePost = [](TDDSet &set) {
        set.FieldByName(QStringLiteral("TURU")).SetValue(QStringLiteral("URUN"));
        return true;
    };

    tUrun = new TDDSet(sdm, this);
    tUrun->eTableName = QStringLiteral("STOK");
    tUrun->eColumns = QStringLiteral(
        "STOKID,KODU,ADI,SFIYAT1,HYERI,ACKZORUNLU,KONTURLU,SDEPART,SDOVIZ,AI,INDGRUP,UAI,GGRUP,"
        "ODENMEZ,HLISTE,GADET,TURU,GRUP");
    tUrun->eOrder = QStringLiteral("KODU");
    // "1=0" matches no row, so products, extras and prices open empty until GroupChanged and
    // ProductChanged set real filters.
    tUrun->eFilter = QStringLiteral("1=0");
    // A new product takes the current group and a code from m_rules. TURU 'Mamul' matches the
    // product filter, so the row still shows after a reopen.
    tUrun->OnNewRecord = [this](TDDSet &set) {
        const QString group = currentGroup();
        set.FieldByName(QStringLiteral("GRUP")).SetValue(group);
        set.FieldByName(QStringLiteral("KODU")).SetValue(m_rules.NewProductCode(group));
        set.FieldByName(QStringLiteral("TURU")).SetValue(QStringLiteral("Mamul"));
        set.FieldByName(QStringLiteral("INDGRUP")).SetValue(QStringLiteral("1"));
    };
    // Two users adding a product to one group at once: the second is told to take another code.
    tUrun->BeforePost = [this](TDDSet &set) {
        // A false return refuses the post. This happens when the code already belongs to a product
        // with a different STOKID.
        return !m_rules.CodeTaken(set.FieldByName(QStringLiteral("KODU")).AsString(),
                                  set.FieldByName(QStringLiteral("STOKID")).Value().toLongLong());
    };

    // A product just written (a new one has its id now): its extras and prices follow it.
    tUrun->AfterPost = [this](TDDSet &) { ProductChanged(); };

    tOzellik = new TDDSet(sdm, this);
    tOzellik->eTableName = QStringLiteral("OZELLIK");
    tOzellik->eColumns = QStringLiteral("OZELLIKID,ADI,FIYATI,STOKID");
    tOzellik->eFilter = QStringLiteral("1=0");
    tOzellik->OnNewRecord = [this](TDDSet &set) {
        set.FieldByName(QStringLiteral("STOKID")).SetValue(currentProduct());
        set.FieldByName(QStringLiteral("FIYATI")).SetValue(0);
    };

    tFiyat = new TDDSet(sdm, this);
    tFiyat->eTableName = QStringLiteral("UFIYAT");
    tFiyat->eColumns = QStringLiteral("UFIYATID,DEPART,FIYAT,DOVIZK,STOKID");
    tFiyat->eFilter = QStringLiteral("1=0");
    tFiyat->eOrder = QStringLiteral("DEPART");
    tFiyat->OnNewRecord = [this](TDDSet &set) {
        set.FieldByName(QStringLiteral("STOKID")).SetValue(currentProduct());
    };

    // Opens all four sets; the three with "1=0" open with no rows.
    for (TDDSet *set : {tGrup, tUrun, tOzellik, tFiyat})
        set->Open();

    auto *h = new QHBoxLayout(this);
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(m_sdm.Translate(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        MakeTouchTargets({b});
        return b;
    };
    // Each grid() call replaces the model written here. The pointer is not used later, and every
    // model is owned by the dialog.
    TDDSetTableModel *model = nullptr;

    auto *groups = new QGroupBox(sdm.Translate(QStringLiteral("Gruplar")), this);
    auto *gv = new QVBoxLayout(groups);
    // TURU is hidden in the group grid, as are the id and link columns in the grids below.
    DBGGrup = grid(tGrup, &model, {QStringLiteral("TURU")});
    DBGGrup->setObjectName(QStringLiteral("DBGGrup"));
    gv->addWidget(DBGGrup, 1);
    BtnYeniGrup = button("BtnYeniGrup", QStringLiteral("Yeni Grup"));
    // Adds a new group row, which OnNewRecord marks as active.
    connect(BtnYeniGrup, &QPushButton::clicked, this, [this] { tGrup->Append(); });
    gv->addWidget(BtnYeniGrup);
    h->addWidget(groups, 2);

    auto *products = new QGroupBox(sdm.Translate(QStringLiteral("Ürünler")), this);
    auto *pv = new QVBoxLayout(products);
    DBGUrun = grid(tUrun, &model, {QStringLiteral("STOKID"), QStringLiteral("GRUP")});
    DBGUrun->setObjectName(QStringLiteral("DBGUrun"));
    pv->addWidget(DBGUrun, 1);
    auto *pb = new QHBoxLayout;
    BtnYeniUrun = button("BtnYeniUrun", QStringLiteral("Yeni Ürün"));
    BtnSatisDept = button("BtnSatisDept", QStringLiteral("Satış Dept"));
    BtnGrubaUygula = button("BtnGrubaUygula",
                            QStringLiteral("Satış Departmanlarını Gruptaki Tüm Ürünlere Uygula"));
    pb->addWidget(BtnYeniUrun);
    pb->addWidget(BtnSatisDept);
    pb->addWidget(BtnGrubaUygula);
    pv->addLayout(pb);
    connect(BtnYeniUrun, &QPushButton::clicked, this, [this] {
        // Without a chosen group a new product would have no group, so the button does nothing
        // then.
        if (!currentGroup().isEmpty())
            tUrun->Append();
    });
    connect(BtnSatisDept, &QPushButton::clicked, this, &TFUrunGiris::BtnSatisDeptClick);
    connect(BtnGrubaUygula, &QPushButton::clicked, this, &TFUrunGiris::BtnGrubaUygulaClick);
    h->addWidget(products, 5);

    auto *right = new QVBoxLayout;
    auto *extras = new QGroupBox(sdm.Translate(QStringLiteral("Özellikleri")), this);
    auto *ev = new QVBoxLayout(extras);
    DBGOzellik = grid(tOzellik, &model, {QStringLiteral("OZELLIKID"), QStringLiteral("STOKID")});
    DBGOzellik->setObjectName(QStringLiteral("DBGOzellik"));
    ev->addWidget(DBGOzellik, 1);
    BtnYeniOzellik = button("BtnYeniOzellik", QStringLiteral("Yeni Özellik"));
    connect(BtnYeniOzellik, &QPushButton::clicked, this, [this] {
        // Extras are added only when currentProduct() returns a non-zero STOKID.
        if (currentProduct() != 0)
            tOzellik->Append();
    });
    ev->addWidget(BtnYeniOzellik);
    right->addWidget(extras, 1);
    auto *prices = new QGroupBox(sdm.Translate(QStringLiteral("Fiyatları")), this);
    auto *fv = new QVBoxLayout(prices);
    DBGFiyat = grid(tFiyat, &model, {QStringLiteral("UFIYATID"), QStringLiteral("STOKID")});
    DBGFiyat->setObjectName(QStringLiteral("DBGFiyat"));
    fv->addWidget(DBGFiyat, 1);
    BtnTumDepartmanlar = button("BtnTumDepartmanlar", QStringLiteral("Tüm Departmanları Ekle"));
    connect(BtnTumDepartmanlar, &QPushButton::clicked, this, &TFUrunGiris::BtnTumDepartmanlarClick);
    fv->addWidget(BtnTumDepartmanlar);
    right->addWidget(prices, 1);
    BtnKapat = button("BtnKapat", QStringLiteral("&Kapat"));
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::accept);
    // The view's open editor hands its text over before the lists are written.
    connect(BtnKapat, &QPushButton::pressed, this, [this] { setFocus(); });
    right->addWidget(BtnKapat);
    h->addLayout(right, 3);

    // Group and product moves drive the reloads down the chain.
    connect(tGrup, &TDDSet::currentRowChanged, this, &TFUrunGiris::GroupChanged);
    connect(tUrun, &TDDSet::currentRowChanged, this, &TFUrunGiris::ProductChanged);
    // Applies the first group's filter to the product set.
    GroupChanged();
}

// Builds a model and view for one set and returns the view; the new model is also handed back
// through model.
QTableView *TFUrunGiris::grid(TDDSet *set, TDDSetTableModel **model, const QStringList &hidden)
{
    *model = new TDDSetTableModel(*set, this);
    auto *view = new QTableView(this);
    view->setModel(*model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(40);
    view->verticalHeader()->setVisible(false);
    // Captions and hidden columns again after every reopen, which makes the fields anew.
    auto dress = [set, view, hidden] {
        for (int c = 0; c < set->FieldCount(); ++c) {
            TDDField &field = set->Fields(c);
            const QString name = field.FieldName().toUpper();
            if (captions().contains(name))
                field.SetDisplayLabel(captions().value(name));
            view->setColumnHidden(c, hidden.contains(name));
        }
    };
    dress();
    // The model resets on every reopen, when the fields are rebuilt, so the labels and hidden
    // columns are applied again.
    connect(*model, &QAbstractItemModel::modelReset, view, dress);
    connect(view->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            set,
            [set](const QModelIndex &current) {
                // Only the view's row moves the set, not the other way round; an invalid index (no
                // selection) is ignored.
                if (current.isValid())
                    set->SetCurrentRow(current.row());
            });
    return view;
}

QString TFUrunGiris::currentGroup() const
{
    // No group gives an empty code, which GroupChanged turns into the "1=0" filter.
    if (tGrup->IsEmpty() || tGrup->CurrentRow() < 0)
        return QString();
    return tGrup->FieldByName(QStringLiteral("KODU")).AsString().trimmed();
}

qint64 TFUrunGiris::currentProduct() const
{
    if (tUrun->IsEmpty() || tUrun->CurrentRow() < 0)
        return 0;
    return tUrun->FieldByName(QStringLiteral("STOKID")).Value().toLongLong();
}

void TFUrunGiris::GroupChanged()
{
    const QString group = currentGroup();
    // A product row still being edited is written before the filter changes.
    tUrun->CheckBrowseMode();
    tUrun->eFilter = group.isEmpty() ? QStringLiteral("1=0")
                                     : QStringLiteral("TURU='Mamul' AND GRUP=") + QuotedSql(group);
    tUrun->Reopen();
    ProductChanged();
}

void TFUrunGiris::ProductChanged()
{
    // Both detail sets get the same filter, built from currentProduct(); every call to this method
    // rebuilds it.
    const QString filter = QStringLiteral("STOKID=0") + QString::number(currentProduct());
    for (TDDSet *set : {tOzellik, tFiyat}) {
        // A pending extra or price row is written before its set is reopened.
        set->CheckBrowseMode();
        set->eFilter = filter;
        set->Reopen();
    }
}

void TFUrunGiris::BtnSatisDeptClick()
{
    if (currentProduct() == 0)
        return;
    QString list = tUrun->FieldByName(QStringLiteral("SDEPART")).AsString();
    if (!m_rules.PickSalesDepartments(&list))
        return;
    // An edit is opened only from Browse. In an insert or edit already running, the value is set
    // on that row and posted with it.
    if (tUrun->State() == TDDSet::DataSetState::Browse && !tUrun->Edit())
        return;
    tUrun->FieldByName(QStringLiteral("SDEPART")).SetValue(list);
    tUrun->Post();
}

void TFUrunGiris::BtnGrubaUygulaClick()
{
    // The product is written first, so the group receives the SDEPART value that is stored.
    if (currentProduct() == 0 || !tUrun->CheckBrowseMode())
        return;
    if (m_rules.ApplySalesDepartmentsToGroup(
            currentGroup(), tUrun->FieldByName(QStringLiteral("SDEPART")).AsString())
        >= 0) {
        const int row = tUrun->CurrentRow();
        tUrun->Reopen();
        // A reopen resets the position, so the same row number is selected again.
        tUrun->SetCurrentRow(row);
    }
}

void TFUrunGiris::BtnTumDepartmanlarClick()
{
    if (currentProduct() == 0 || !tUrun->CheckBrowseMode())
        return;
    // Reloads the prices only when m_rules reports success.
    if (m_rules.AddAllDepartmentPrices(currentProduct()) >= 0)
        ProductChanged();
}

void TFUrunGiris::keyPressEvent(QKeyEvent *event)
{
    // F11 in the product list: the selling departments.
    if (event->key() == Qt::Key_F11) {
        // F11 reaching the dialog does what "Satış Dept" does. All other keys go to QDialog, for
        // example Esc to reject.
        BtnSatisDeptClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFUrunGiris::done(int result)
{
    // What was typed is written before the form goes; a refused row keeps it open.
    for (TDDSet *set : {tOzellik, tFiyat, tUrun, tGrup})
        if (!set->CheckBrowseMode())
            return;
    QDialog::done(result);
}
