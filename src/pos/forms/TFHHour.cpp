/*
 * Manages the HHOUR happy-hour rows in the inherited grid form and provides a bulk-edit dialog for
 * them. TFHHour configures the data set tDBG with its table, order and columns. It adds four
 * calculated display fields, filled from two in-memory look-ups that BeforeOpen reloads, plus
 * defaults for new rows and checks before a post. Its menu actions run the product transfer and
 * the bulk change, and both read the grid again from the database once they have done work.
 * TFHHOURIND gathers hours, rate and days for the chosen ids and hands them to
 * HappyHourList::UpdateRows.
 */
#include "TFHHour.h"

#include "Discounts.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

TFHHour::TFHHour(TFSDM &sdm, QWidget *parent)
    : TFStdDev(sdm, parent)
{
    setObjectName(QStringLiteral("FHHour"));
    setWindowTitle(sdm.Translate(QStringLiteral("Happy Hour Fiyat Bilgileri")));
    tDBG->eTableName = QStringLiteral("HHOUR");
    tDBG->eOrder = QStringLiteral("DEPART,STOKID");
    tDBG->eColumns = QStringLiteral("STOKID,DEPART,HFIYAT,HORAN,HBASSAAT,HBITSAAT,GUNLER,HHOURID");
    // These fields are not HHOUR columns; OnCalcFields fills them for each row, and the numbers
    // are their text widths.
    tDBG->AddCalculatedField(QStringLiteral("STOKKODU"), ColumnKind::Text, 30);
    tDBG->AddCalculatedField(QStringLiteral("STOKADI"), ColumnKind::Text, 100);
    tDBG->AddCalculatedField(QStringLiteral("FIYAT"), ColumnKind::Currency);
    tDBG->AddCalculatedField(QStringLiteral("DEPARTADI"), ColumnKind::Text, 50);
    // The product and department names come from two look-ups read with the list, not a query
    // per row.
    tDBG->OnCalcFields = [this](TDDSet &set) {
        // A product not in the look-up leaves code, name and price unset for that row. A missing
        // department yields an empty name, because QHash::value returns a default QString.
        const auto it = m_products.constFind(set.FieldByName(QStringLiteral("STOKID")).AsInteger());
        if (it != m_products.constEnd()) {
            set.FieldByName(QStringLiteral("STOKKODU")).SetValue(it->code);
            set.FieldByName(QStringLiteral("STOKADI")).SetValue(it->name);
            set.FieldByName(QStringLiteral("FIYAT")).SetValue(it->price);
        }
        set.FieldByName(QStringLiteral("DEPARTADI"))
            .SetValue(m_departments.value(set.FieldByName(QStringLiteral("DEPART")).AsString()));
    };
    // Reloading on every open keeps names and prices in step with STOK and DEPART; returning true
    // lets the open go on.
    tDBG->BeforeOpen = [this](TDDSet &) {
        loadLookups();
        return true;
    };
    // New rows default to 17:00 to 19:00 on all seven days, with times converted by the database
    // dialect into the form it stores.
    tDBG->OnNewRecord = [&sdm](TDDSet &set) {
        set.FieldByName(QStringLiteral("HBASSAAT"))
            .SetValue(sdm.DB.dialect().timeValue(QTime(17, 0)));
        set.FieldByName(QStringLiteral("HBITSAAT"))
            .SetValue(sdm.DB.dialect().timeValue(QTime(19, 0)));
        set.FieldByName(QStringLiteral("GUNLER")).SetValue(QStringLiteral("1234567"));
    };
    tDBG->BeforePost = [&sdm](TDDSet &set) {
        // Days outside 1 to 7 would never match a day and the row would silently do nothing.
        if (!Discounts::ValidDays(set.FieldByName(QStringLiteral("GUNLER")).AsString().trimmed())) {
            sdm.ShowError(Discounts::HappyHourList::badDays);
            return false;
        }
        // Only negative values are refused; a zero price or rate passes.
        if (set.FieldByName(QStringLiteral("HFIYAT")).AsFloat() < 0
            || set.FieldByName(QStringLiteral("HORAN")).AsFloat() < 0) {
            sdm.ShowError(Discounts::DiscountMenu::negativeValue);
            return false;
        }
        return true;
    };
    SetFieldLabel(QStringLiteral("HFIYAT"), QStringLiteral("HH Fiyat"));
    SetFieldLabel(QStringLiteral("HORAN"), QStringLiteral("HORAN"));
    SetFieldLabel(QStringLiteral("HBASSAAT"), QStringLiteral("Başlangıç Saati"));
    SetFieldLabel(QStringLiteral("HBITSAAT"), QStringLiteral("Bitiş Saati"));
    SetFieldLabel(QStringLiteral("GUNLER"), QStringLiteral("Günler"));
    SetFieldLabel(QStringLiteral("STOKKODU"), QStringLiteral("Stok Kodu"));
    SetFieldLabel(QStringLiteral("STOKADI"), QStringLiteral("Stok Adı"));
    SetFieldLabel(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"));
    SetFieldLabel(QStringLiteral("DEPARTADI"), QStringLiteral("Depart Adı"));

    QMenu *commands = StdMenu->addMenu(sdm.Translate(QStringLiteral("&İşlemler")));
    commands->setObjectName(QStringLiteral("MenuIslemler"));
    MnUrunleriAktar = commands->addAction(sdm.Translate(QStringLiteral("Ürünleri Aktar")));
    MnUrunleriAktar->setObjectName(QStringLiteral("MnUrunleriAktar"));
    MnSeciliUpdate
        = commands->addAction(sdm.Translate(QStringLiteral("Seçili Ürünleri Update Et")));
    MnSeciliUpdate->setObjectName(QStringLiteral("MnSeciliUpdate"));
    connect(MnUrunleriAktar, &QAction::triggered, this, &TFHHour::MnUrunleriAktarClick);
    connect(MnSeciliUpdate, &QAction::triggered, this, &TFHHour::MnSeciliUpdateClick);
}

void TFHHour::loadLookups()
{
    // Clearing first means products or departments removed since the last open no longer resolve.
    m_products.clear();
    m_departments.clear();
    // Only STOK rows of type 'Mamul' count as products, keyed by STOKID; departments are DEPART
    // rows of type 'B', keyed by KODU. A failed query leaves its map empty instead of stopping the
    // open.
    QSqlQuery p = m_sdm.DB.query(
        QStringLiteral("SELECT STOKID,KODU,ADI,SFIYAT1 FROM STOK WHERE TURU='Mamul'"));
    while (p.isActive() && p.next())
        m_products.insert(p.value(0).toLongLong(),
                          {p.value(1).toString(), p.value(2).toString(), p.value(3).toDouble()});
    QSqlQuery d = m_sdm.DB.query(QStringLiteral("SELECT KODU,ADI FROM DEPART WHERE TUR='B'"));
    while (d.isActive() && d.next())
        m_departments.insert(d.value(0).toString(), d.value(1).toString());
}

void TFHHour::MnUrunleriAktarClick()
{
    // Declining the question returns before any transfer or reopen.
    if (!m_sdm.AskYesNo(Discounts::HappyHourList::transferQuestion))
        return;
    QString error;
    const auto r = Discounts::HappyHourList(m_sdm).TransferProducts(&error);
    // An outcome that is neither Done nor Failed shows no message but still reopens.
    if (r == Discounts::HappyHourList::Transfer::Done)
        m_sdm.ShowInfo(Discounts::HappyHourList::transferred);
    else if (r == Discounts::HappyHourList::Transfer::Failed)
        m_sdm.ShowError(error);
    // Read again whatever happened: another station may have filled the list.
    tDBG->Reopen();
}

QList<qint64> TFHHour::SelectedIds() const
{
    QList<int> rows;
    // The grid may have no selection model; then only the current-row fallback applies.
    if (DBG->selectionModel())
        for (const QModelIndex &i : DBG->selectionModel()->selectedRows())
            rows << i.row();
    // With nothing selected, the current row is used; a negative current row means no row, and the
    // result is empty.
    if (rows.isEmpty() && tDBG->CurrentRow() >= 0)
        rows << tDBG->CurrentRow();
    // Sorting returns the ids in grid order rather than in the order the rows were clicked.
    std::sort(rows.begin(), rows.end());
    QList<qint64> ids;
    // Without an HHOURID field, no id can be read and the result is empty.
    const TDDField *idField = tDBG->FindField(QStringLiteral("HHOURID"));
    if (!idField)
        return ids;
    int column = -1;
    // FindField gives the field, not its position, so the column is found by matching field
    // addresses.
    for (int f = 0; f < tDBG->FieldCount(); ++f)
        if (&tDBG->Fields(f) == idField)
            column = f;
    for (int row : std::as_const(rows))
        if (row < tDBG->RecordCount())
            ids << tDBG->ValueAt(row, column).toLongLong();
    return ids;
}

void TFHHour::MnSeciliUpdateClick()
{
    const QList<qint64> ids = SelectedIds();
    // With no ids, the bulk dialog never opens.
    if (ids.isEmpty())
        return;
    TFHHOURIND dialog(m_sdm, ids, this);
    // Only an accepted dialog reopens; a cancel leaves the grid as it was.
    if (dialog.exec() == QDialog::Accepted)
        tDBG->Reopen();
}

// ---------------------------------------------------------------------------------------------

TFHHOURIND::TFHHOURIND(TFSDM &sdm, const QList<qint64> &ids, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_ids(ids)
{
    setObjectName(QStringLiteral("FHHOURIND"));
    setWindowTitle(sdm.Translate(QStringLiteral("Happy Hour Fiyat Bilgileri")));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Same default hours as a new row gets in OnNewRecord.
    TBaslangic = new QTimeEdit(QTime(17, 0), this);
    TBaslangic->setObjectName(QStringLiteral("TBaslangic"));
    TBitis = new QTimeEdit(QTime(19, 0), this);
    TBitis->setObjectName(QStringLiteral("TBitis"));
    for (QTimeEdit *t : {TBaslangic, TBitis})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    EOran = new QLineEdit(this);
    EOran->setObjectName(QStringLiteral("EOran"));
    EGunler = new QLineEdit(QStringLiteral("1234567"), this);
    EGunler->setObjectName(QStringLiteral("EGunler"));
    // One digit per weekday, so "1234567" means every day and no more than seven digits are
    // needed.
    EGunler->setMaxLength(7);
    form->addRow(sdm.Translate(QStringLiteral("Başlangıç Saati  :")), TBaslangic);
    form->addRow(sdm.Translate(QStringLiteral("Bitiş Saati  :")), TBitis);
    form->addRow(sdm.Translate(QStringLiteral("Happy Hour İndirim Oranı")), EOran);
    form->addRow(sdm.Translate(QStringLiteral("Geçerli Olduğu Günler")), EGunler);
    auto *hint = new QLabel(QStringLiteral("(Pzt=1,Sali=2,Çrş=3)"), this);
    form->addRow(QString(), hint);
    v->addLayout(form);
    auto *row = new QHBoxLayout;
    BtnKaydet = new QPushButton(sdm.Translate(QStringLiteral("&Kaydet")), this);
    BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    row->addWidget(BtnKaydet);
    row->addWidget(BtnVazgec);
    v->addLayout(row);
    MakeTouchTargets({TBaslangic, TBitis, EOran, EGunler, BtnKaydet, BtnVazgec});
    connect(BtnKaydet, &QPushButton::clicked, this, &TFHHOURIND::BtnKaydetClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void TFHHOURIND::BtnKaydetClick()
{
    // The rate and days go as raw text, so their checking is UpdateRows'. A false result keeps the
    // dialog open for a correction.
    if (Discounts::HappyHourList(m_sdm).UpdateRows(
            m_ids, TBaslangic->time(), TBitis->time(), EOran->text(), EGunler->text()))
        accept();
}
