/*
 * Modal editor for halls, their tables, waiters, waiter groups and group rights, split over two
 * tabs, with every read and write going through the HallsAndTables object m_data. Each grid is
 * rebuilt from a list member (m_tables, m_groups, m_rights or m_waiters) in the same order, so a
 * grid row indexes its list directly. Selection signals chain the grids: choosing a hall reloads
 * its tables, choosing a group reloads its rights, and choosing a table or waiter row fills the
 * edit fields. m_loading is raised while grids are rebuilt so these handlers ignore the
 * intermediate signals. Failures are shown through refuse.
 */
#include "TFSalonMasa.h"

#include "TFSDM.h"
#include "TouchTargets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only grid that selects one whole row at a time. Rows are touch-sized, the grid has
// room for at least three of them, and the column count comes from the header list.
QTableWidget *makeGrid(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(touchTargetSize);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumHeight(3 * touchTargetSize);
    return grid;
}

QTableWidgetItem *cell(const QString &text)
{
    // The new item is handed to setItem, which takes ownership of it.
    return new QTableWidgetItem(text);
}

QLineEdit *makeEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFSalonMasa::TFSalonMasa(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_data(sdm)
{
    setObjectName(QStringLiteral("FSalonMasa"));
    setWindowTitle(sdm.Translate(QStringLiteral("Salon Masa ve Garson Tanımları")));
    setModal(true);
    resize(1200, 760);
    // Shorthand that translates a UTF-8 caption through sdm.
    const auto tr = [&sdm](const char *text) { return sdm.Translate(QString::fromUtf8(text)); };

    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);

    // Halls and tables.
    auto *hallPage = new QWidget(PageControl);
    hallPage->setObjectName(QStringLiteral("TSSalonMasa"));
    auto *hallLayout = new QHBoxLayout(hallPage);
    auto *hallSide = new QVBoxLayout;
    GridSalon
        = makeGrid(hallPage, "GridSalon", {tr("Kodu"), tr("Adı"), tr("Kullanımda"), tr("Türü")});
    hallSide->addWidget(GridSalon);
    auto *hallFields = new QGridLayout;
    ESalonKodu = makeEdit(hallPage, "ESalonKodu", 15);
    ESalonAdi = makeEdit(hallPage, "ESalonAdi", 50);
    hallFields->addWidget(new QLabel(tr("Kodu"), hallPage), 0, 0);
    hallFields->addWidget(ESalonKodu, 0, 1);
    hallFields->addWidget(new QLabel(tr("Adı"), hallPage), 1, 0);
    hallFields->addWidget(ESalonAdi, 1, 1);
    BtnSalonEkle = makeButton(hallPage, "BtnSalonEkle", tr("Salon Ekle"));
    hallFields->addWidget(BtnSalonEkle, 2, 0, 1, 2);
    hallSide->addLayout(hallFields);
    hallLayout->addLayout(hallSide, 1);

    auto *tableSide = new QVBoxLayout;
    GridMasa = makeGrid(hallPage,
                        "GridMasa",
                        {tr("Masa No"), tr("Kişi Sayısı"), tr("Masa Grubu"), tr("X"), tr("Y")});
    tableSide->addWidget(GridMasa);
    auto *tableFields = new QGridLayout;
    EMasaNo = makeEdit(hallPage, "EMasaNo", 10);
    EKisi = makeEdit(hallPage, "EKisi", 4);
    EKisi->setInputMask(QString());
    EMasaGrup = makeEdit(hallPage, "EMasaGrup", 30);
    tableFields->addWidget(new QLabel(tr("Masa No"), hallPage), 0, 0);
    tableFields->addWidget(EMasaNo, 0, 1);
    tableFields->addWidget(new QLabel(tr("Kişi Sayısı"), hallPage), 1, 0);
    tableFields->addWidget(EKisi, 1, 1);
    tableFields->addWidget(new QLabel(tr("Masa Grubu"), hallPage), 2, 0);
    tableFields->addWidget(EMasaGrup, 2, 1);
    EXPos = makeEdit(hallPage, "EXPos", 6);
    EYPos = makeEdit(hallPage, "EYPos", 6);
    auto *position = new QHBoxLayout;
    position->addWidget(EXPos);
    position->addWidget(new QLabel(tr("Y"), hallPage));
    position->addWidget(EYPos);
    tableFields->addWidget(new QLabel(tr("Konum X"), hallPage), 3, 0);
    tableFields->addLayout(position, 3, 1);
    BtnMasaEkle = makeButton(hallPage, "BtnMasaEkle", tr("Masa Ekle"));
    BtnMasaKaydet = makeButton(hallPage, "BtnMasaKaydet", tr("Masa Kaydet"));
    BtnMasaSil = makeButton(hallPage, "BtnMasaSil", tr("Masa Sil"));
    auto *tableButtons = new QHBoxLayout;
    tableButtons->addWidget(BtnMasaEkle);
    tableButtons->addWidget(BtnMasaKaydet);
    tableButtons->addWidget(BtnMasaSil);
    tableFields->addLayout(tableButtons, 4, 0, 1, 2);
    tableSide->addLayout(tableFields);
    hallLayout->addLayout(tableSide, 1);
    PageControl->addTab(hallPage, tr("Salon ve Masa"));

    // Waiters, groups and rights.
    auto *waiterPage = new QWidget(PageControl);
    waiterPage->setObjectName(QStringLiteral("TSGarson"));
    auto *waiterLayout = new QHBoxLayout(waiterPage);
    auto *waiterSide = new QVBoxLayout;
    GridGarson
        = makeGrid(waiterPage,
                   "GridGarson",
                   {tr("Kodu"), tr("Adı"), tr("Dep Kodu"), tr("Şifre"), tr("Yetki"), tr("Grubu")});
    waiterSide->addWidget(GridGarson);
    auto *waiterFields = new QGridLayout;
    EGKodu = makeEdit(waiterPage, "EGKodu", 15);
    EGAdi = makeEdit(waiterPage, "EGAdi", 50);
    EGDep = makeEdit(waiterPage, "EGDep", 250);
    EGSifre = makeEdit(waiterPage, "EGSifre", 64);
    EGSifre->setEchoMode(QLineEdit::Password);
    EGSifre->setPlaceholderText(tr("Boş: Değişmez"));
    EGYetki = makeEdit(waiterPage, "EGYetki", 10);
    CBGGrup = new QComboBox(waiterPage);
    CBGGrup->setObjectName(QStringLiteral("CBGGrup"));
    // The pick list of groups is tapped too.
    CBGGrup->setView(new QListView(CBGGrup));
    CBGGrup->view()->setStyleSheet(
        QStringLiteral("QListView::item { min-height: %1px; }").arg(touchTargetSize));
    // The six waiter fields are placed two per row. Field i has its label at row i / 2, column (i
    // % 2) * 2, and its editor one column to the right. For example, "Şifre" (i = 3) goes to row
    // 1, columns 2 and 3, and the buttons take row 3 across all four columns.
    const QList<std::pair<const char *, QWidget *>> fields{{"Kodu", EGKodu},
                                                           {"Adı", EGAdi},
                                                           {"Dep Kodu", EGDep},
                                                           {"Şifre", EGSifre},
                                                           {"Yetki", EGYetki},
                                                           {"Grubu", CBGGrup}};
    for (int i = 0; i < fields.size(); ++i) {
        waiterFields->addWidget(new QLabel(tr(fields[i].first), waiterPage), i / 2, (i % 2) * 2);
        waiterFields->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    BtnGarsonYeni = makeButton(waiterPage, "BtnGarsonYeni", tr("Yeni Garson"));
    BtnGarsonKaydet = makeButton(waiterPage, "BtnGarsonKaydet", tr("Garson Kaydet"));
    BtnGarsonSil = makeButton(waiterPage, "BtnGarsonSil", tr("Garson Sil"));
    auto *waiterButtons = new QHBoxLayout;
    for (QPushButton *b : {BtnGarsonYeni, BtnGarsonKaydet, BtnGarsonSil})
        waiterButtons->addWidget(b);
    waiterFields->addLayout(waiterButtons, 3, 0, 1, 4);
    waiterSide->addLayout(waiterFields);
    waiterLayout->addLayout(waiterSide, 3);

    auto *groupSide = new QVBoxLayout;
    GridGrup = makeGrid(waiterPage, "GridGrup", {tr("Grup Adı")});
    groupSide->addWidget(GridGrup);
    auto *groupFields = new QHBoxLayout;
    EGrupAdi = makeEdit(waiterPage, "EGrupAdi", 50);
    BtnGrupEkle = makeButton(waiterPage, "BtnGrupEkle", tr("Grup Ekle"));
    groupFields->addWidget(EGrupAdi);
    groupFields->addWidget(BtnGrupEkle);
    groupSide->addLayout(groupFields);
    GridYetki = makeGrid(waiterPage, "GridYetki", {tr("İşlem Açıklaması"), tr("Yetki")});
    GridYetki->horizontalHeader()->setStretchLastSection(false);
    // The operation text stretches, while the check column stays only as wide as its box.
    GridYetki->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GridYetki->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    groupSide->addWidget(GridYetki, 1);
    BtnTumYetkileriAktar
        = makeButton(waiterPage, "BtnTumYetkileriAktar", tr("Tüm Yetkileri Aktar"));
    groupSide->addWidget(BtnTumYetkileriAktar);
    waiterLayout->addLayout(groupSide, 2);
    PageControl->addTab(waiterPage, tr("Garson ve Yetkileri"));

    BtnKapat = makeButton(this, "BtnKapat", tr("&Kapat"));
    layout->addWidget(BtnKapat);

    MakeTouchTargets({EXPos,
                      EYPos,
                      BtnMasaKaydet,
                      ESalonKodu,
                      ESalonAdi,
                      BtnSalonEkle,
                      EMasaNo,
                      EKisi,
                      EMasaGrup,
                      BtnMasaEkle,
                      BtnMasaSil,
                      EGKodu,
                      EGAdi,
                      EGDep,
                      EGSifre,
                      EGYetki,
                      CBGGrup,
                      BtnGarsonYeni,
                      BtnGarsonKaydet,
                      BtnGarsonSil,
                      EGrupAdi,
                      BtnGrupEkle,
                      BtnTumYetkileriAktar,
                      BtnKapat});
    PageControl->tabBar()->setMinimumHeight(touchTargetSize);
    PageControl->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-height: %1px; padding: 0 24px; }").arg(touchTargetSize));

    connect(BtnSalonEkle, &QPushButton::clicked, this, &TFSalonMasa::BtnSalonEkleClick);
    connect(BtnMasaEkle, &QPushButton::clicked, this, &TFSalonMasa::BtnMasaEkleClick);
    connect(BtnMasaKaydet, &QPushButton::clicked, this, &TFSalonMasa::BtnMasaKaydetClick);
    // These selection connections drive loading, which is why the load functions raise m_loading
    // before clearing grids.
    connect(GridMasa, &QTableWidget::itemSelectionChanged, this, &TFSalonMasa::tableChosen);
    connect(BtnMasaSil, &QPushButton::clicked, this, &TFSalonMasa::BtnMasaSilClick);
    connect(BtnGarsonYeni, &QPushButton::clicked, this, &TFSalonMasa::clearWaiterFields);
    connect(BtnGarsonKaydet, &QPushButton::clicked, this, &TFSalonMasa::BtnGarsonKaydetClick);
    connect(BtnGarsonSil, &QPushButton::clicked, this, &TFSalonMasa::BtnGarsonSilClick);
    connect(BtnGrupEkle, &QPushButton::clicked, this, &TFSalonMasa::BtnGrupEkleClick);
    connect(
        BtnTumYetkileriAktar, &QPushButton::clicked, this, &TFSalonMasa::BtnTumYetkileriAktarClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::accept);
    connect(PageControl, &QTabWidget::currentChanged, this, &TFSalonMasa::showPage);
    connect(GridSalon, &QTableWidget::itemSelectionChanged, this, &TFSalonMasa::loadTables);
    connect(GridGarson, &QTableWidget::itemSelectionChanged, this, &TFSalonMasa::waiterChosen);
    connect(GridGrup, &QTableWidget::itemSelectionChanged, this, &TFSalonMasa::loadRights);
    // Toggling a right's check box writes it at once. Changes raised while loadRights fills the
    // grid are ignored, as are changes in the text column or on rows past the list. On failure the
    // grid is reloaded so the box shows the stored value again; on success the cached flag is
    // updated.
    connect(GridYetki, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading || item->column() != 1 || item->row() >= m_rights.size())
            return;
        const bool allowed = item->checkState() == Qt::Checked;
        QString error;
        if (!m_data.SetRight(m_rights[item->row()].id, allowed, &error)) {
            refuse(error);
            loadRights();
            return;
        }
        m_rights[item->row()].allowed = allowed;
    });
    // currentChanged was connected only after the tabs were added, so the first tab's lists are
    // loaded by hand.
    showPage(0);
}

void TFSalonMasa::refuse(const QString &text)
{
    m_sdm.ShowError(m_sdm.Translate(text));
}

void TFSalonMasa::showPage(int index)
{
    // Only the lists of the page in view are read.
    if (index == 0)
        loadHalls();
    else {
        // Groups load before waiters because loadWaiters ends in clearWaiterFields, and
        // waiterChosen looks up group ids among the CBGGrup entries that loadGroups fills.
        loadGroups();
        loadWaiters();
    }
}

QString TFSalonMasa::CurrentHall() const
{
    const int row = GridSalon->currentRow();
    // Returns empty when no row is current or the row has no code cell; loadTables then passes
    // that empty code to Tables.
    if (row < 0 || !GridSalon->item(row, 0))
        return QString();
    return GridSalon->item(row, 0)->text();
}

qint64 TFSalonMasa::CurrentGroup() const
{
    const int row = GridGrup->currentRow();
    // Returns 0 when no group is chosen; BtnTumYetkileriAktar refuses any id of 0 or less.
    return row >= 0 && row < m_groups.size() ? m_groups[row].id : 0;
}

void TFSalonMasa::loadHalls()
{
    // The hall in view is remembered by code so it stays selected after the rebuild. If it is
    // gone, the first row is chosen, and -1 leaves an empty grid unselected.
    const QString keep = CurrentHall();
    QString error;
    const QList<HallsAndTables::Hall> halls = m_data.Halls(&error);
    // While this is set, selection signals from clearing and filling GridSalon do not reach
    // loadTables.
    m_loading = true;
    GridSalon->setRowCount(0);
    int select = halls.isEmpty() ? -1 : 0;
    for (const HallsAndTables::Hall &h : halls) {
        const int row = GridSalon->rowCount();
        GridSalon->insertRow(row);
        GridSalon->setItem(row, 0, cell(h.code));
        GridSalon->setItem(row, 1, cell(h.name));
        GridSalon->setItem(
            row, 2, cell(h.yi ? m_sdm.Translate(QStringLiteral("Evet")) : QString()));
        GridSalon->setItem(row, 3, cell(h.kind));
        if (h.code == keep)
            select = row;
    }
    m_loading = false;
    if (select >= 0)
        GridSalon->selectRow(select);
    // Selecting a row already reloads the tables through the signal. This direct call also covers
    // an empty hall list, where no row gets selected but the table grid must still be refreshed.
    loadTables();
}

void TFSalonMasa::loadTables()
{
    // Skipped during a hall rebuild; loadHalls calls it again once the grid is complete.
    if (m_loading)
        return;
    QString error;
    m_tables = m_data.Tables(CurrentHall(), &error);
    // Clearing the rows drops the selection, and tableChosen ignores the resulting signal, so the
    // edit fields keep their text.
    GridMasa->setRowCount(0);
    for (const HallsAndTables::Table &t : std::as_const(m_tables)) {
        const int row = GridMasa->rowCount();
        GridMasa->insertRow(row);
        GridMasa->setItem(row, 0, cell(t.tableNo));
        GridMasa->setItem(row, 1, cell(QString::number(t.persons)));
        GridMasa->setItem(row, 2, cell(t.group));
        GridMasa->setItem(row, 3, cell(QString::number(t.x)));
        GridMasa->setItem(row, 4, cell(QString::number(t.y)));
    }
}

void TFSalonMasa::BtnSalonEkleClick()
{
    QString error;
    if (!m_data.AddHall(ESalonKodu->text(), ESalonAdi->text(), &error)) {
        refuse(error);
        return;
    }
    // The trimmed code finds the new hall after the reload, and selecting it loads its tables
    // through the selection signal.
    const QString code = ESalonKodu->text().trimmed();
    ESalonKodu->clear();
    ESalonAdi->clear();
    loadHalls();
    for (int row = 0; row < GridSalon->rowCount(); ++row)
        if (GridSalon->item(row, 0)->text() == code)
            GridSalon->selectRow(row);
}

bool TFSalonMasa::readTableFields(HallsAndTables::Table *table)
{
    // Persons, X and Y are parsed in that order, and an empty field counts as 0. Text that is not
    // a whole number, or is negative, stops at that field and puts focus on it. For example, "  12
    // " gives 12 and "" gives 0, while "-3" and "abc" are refused. Values parsed before the
    // failing field are already written into table.
    const QList<std::pair<QLineEdit *, int *>> numbers{
        {EKisi, &table->persons}, {EXPos, &table->x}, {EYPos, &table->y}};
    for (const auto &[edit, value] : numbers) {
        const QString text = edit->text().trimmed();
        bool isNumber = true;
        *value = text.isEmpty() ? 0 : text.toInt(&isNumber);
        if (!isNumber || *value < 0) {
            refuse(QStringLiteral("Sayı Giriniz."));
            edit->setFocus();
            return false;
        }
    }
    // The table number is not read here; each caller sets it or keeps it.
    table->group = EMasaGrup->text().trimmed();
    return true;
}

void TFSalonMasa::tableChosen()
{
    const int row = GridMasa->currentRow();
    if (row < 0 || row >= m_tables.size())
        return;
    const HallsAndTables::Table &t = m_tables[row];
    EMasaNo->setText(t.tableNo);
    EKisi->setText(QString::number(t.persons));
    EMasaGrup->setText(t.group);
    EXPos->setText(QString::number(t.x));
    EYPos->setText(QString::number(t.y));
}

void TFSalonMasa::BtnMasaEkleClick()
{
    const QString hall = CurrentHall();
    // A table is always added to the hall selected in GridSalon, so one must be chosen first.
    if (hall.isEmpty()) {
        refuse(QStringLiteral("Önce Bir Salon Seçiniz."));
        return;
    }
    HallsAndTables::Table table;
    table.tableNo = EMasaNo->text().trimmed();
    if (!readTableFields(&table))
        return;
    QString error;
    if (!m_data.AddTable(hall, table, &error)) {
        refuse(error);
        EMasaNo->setFocus();
        return;
    }
    // Only the number is cleared, so persons, group and position carry over to the next table
    // added.
    EMasaNo->clear();
    loadTables();
    EMasaNo->setFocus();
}

void TFSalonMasa::BtnMasaKaydetClick()
{
    const int row = GridMasa->currentRow();
    if (!GridMasa->selectionModel()->hasSelection() || row < 0 || row >= m_tables.size()) {
        refuse(QStringLiteral("Önce Bir Masa Seçiniz."));
        return;
    }
    // Starting from the stored row keeps its id and number. EMasaNo is not read, so only persons,
    // position and group come from the fields.
    HallsAndTables::Table table = m_tables[row];
    if (!readTableFields(&table))
        return;
    QString error;
    if (!m_data.UpdateTable(table, &error))
        refuse(error);
    // The grid is reloaded whether or not the update succeeded, which leaves no table selected.
    loadTables();
}

void TFSalonMasa::BtnMasaSilClick()
{
    const int row = GridMasa->currentRow();
    if (row < 0 || row >= m_tables.size())
        return;
    // Deletion needs a yes answer, and it goes by the stored id rather than the number shown.
    if (!m_sdm.ui.askYesNo(m_sdm.Translate(QStringLiteral("Masa Silinsin mi?"))))
        return;
    QString error;
    if (!m_data.DeleteTable(m_tables[row].id, &error))
        refuse(error);
    loadTables();
}

void TFSalonMasa::loadGroups()
{
    // The group in view is kept by id across the rebuild, or else the first row is chosen.
    const qint64 keep = CurrentGroup();
    QString error;
    m_groups = m_data.Groups(&error);
    m_loading = true;
    GridGrup->setRowCount(0);
    CBGGrup->clear();
    // The combo starts with a blank entry carrying id 0. The combo index is therefore grid row +
    // 1, and a waiter without a known group maps to index 0.
    CBGGrup->addItem(QString(), 0);
    int select = m_groups.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_groups.size(); ++i) {
        GridGrup->insertRow(i);
        GridGrup->setItem(i, 0, cell(m_groups[i].name));
        CBGGrup->addItem(m_groups[i].name, m_groups[i].id);
        if (m_groups[i].id == keep)
            select = i;
    }
    m_loading = false;
    if (select >= 0)
        GridGrup->selectRow(select);
    // Called directly because the selection signal reached loadRights while m_loading was still
    // set, so it was ignored there.
    loadRights();
}

void TFSalonMasa::loadRights()
{
    // Skipped while loadGroups rebuilds; loadGroups calls this once the group grid is final.
    if (m_loading)
        return;
    QString error;
    m_rights = m_data.Rights(CurrentGroup(), &error);
    // Raised so the itemChanged handler ignores the check states set while filling.
    m_loading = true;
    GridYetki->setRowCount(0);
    for (int i = 0; i < m_rights.size(); ++i) {
        GridYetki->insertRow(i);
        GridYetki->setItem(i, 0, cell(m_rights[i].operation));
        auto *mark = new QTableWidgetItem;
        // The check column can be checked and selected but not edited, so only its check box
        // changes it.
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        mark->setCheckState(m_rights[i].allowed ? Qt::Checked : Qt::Unchecked);
        GridYetki->setItem(i, 1, mark);
    }
    m_loading = false;
}

void TFSalonMasa::loadWaiters()
{
    QString error;
    m_waiters = m_data.Waiters(&error);
    m_loading = true;
    GridGarson->setRowCount(0);
    for (int i = 0; i < m_waiters.size(); ++i) {
        const HallsAndTables::Waiter &w = m_waiters[i];
        GridGarson->insertRow(i);
        // Cells follow the header order. The secret column shows secretShown, which is never
        // copied into the password edit.
        const QStringList values{
            w.code, w.name, w.departments, w.secretShown, w.level, w.groupName};
        for (int c = 0; c < values.size(); ++c)
            GridGarson->setItem(i, c, cell(values[c]));
    }
    m_loading = false;
    // A reload leaves no waiter selected and the fields empty, so the next save creates a waiter
    // unless a row is chosen first.
    clearWaiterFields();
}

void TFSalonMasa::clearWaiterFields()
{
    GridGarson->clearSelection();
    // Resetting the current cell also makes currentRow return -1, which the save and delete
    // handlers test.
    GridGarson->setCurrentCell(-1, -1);
    for (QLineEdit *e : {EGKodu, EGAdi, EGDep, EGSifre, EGYetki})
        e->clear();
    CBGGrup->setCurrentIndex(0);
}

void TFSalonMasa::waiterChosen()
{
    // Ignored while loadWaiters fills the grid.
    if (m_loading)
        return;
    const int row = GridGarson->currentRow();
    if (row < 0 || row >= m_waiters.size())
        return;
    const HallsAndTables::Waiter &w = m_waiters[row];
    EGKodu->setText(w.code);
    EGAdi->setText(w.name);
    EGDep->setText(w.departments);
    // The stored code is never shown; a new entry replaces it.
    EGSifre->clear();
    EGYetki->setText(w.level);
    // The group is found by id in the combo data; an id that is not in the list shows the blank
    // entry.
    const int group = CBGGrup->findData(w.groupId);
    CBGGrup->setCurrentIndex(group < 0 ? 0 : group);
}

void TFSalonMasa::BtnGarsonKaydetClick()
{
    HallsAndTables::Waiter w;
    // An id is copied only when a row is selected. Otherwise w.id keeps its default value and
    // SaveWaiter receives a record without a stored id.
    const int row = GridGarson->currentRow();
    if (GridGarson->selectionModel()->hasSelection() && row >= 0 && row < m_waiters.size())
        w.id = m_waiters[row].id;
    w.code = EGKodu->text();
    w.name = EGAdi->text().trimmed();
    w.departments = EGDep->text().trimmed();
    w.level = EGYetki->text().trimmed();
    // The group id comes from the combo data: 0 for the blank entry.
    w.groupId = CBGGrup->currentData().toLongLong();
    QString error;
    // The password text is passed separately from the waiter record.
    if (!m_data.SaveWaiter(w, EGSifre->text(), &error)) {
        refuse(error);
        return;
    }
    loadWaiters();
}

void TFSalonMasa::BtnGarsonSilClick()
{
    const int row = GridGarson->currentRow();
    // Needs a selected row and then a yes answer; the grid is reloaded even when the delete fails.
    if (!GridGarson->selectionModel()->hasSelection() || row < 0 || row >= m_waiters.size())
        return;
    if (!m_sdm.ui.askYesNo(m_sdm.Translate(QStringLiteral("Garson Silinsin mi?"))))
        return;
    QString error;
    if (!m_data.DeleteWaiter(m_waiters[row].id, &error))
        refuse(error);
    loadWaiters();
}

void TFSalonMasa::BtnGrupEkleClick()
{
    qint64 id = 0;
    QString error;
    // AddGroup reports the new group's id through id. After the reload that id picks the group's
    // row, and selecting it loads its rights.
    if (!m_data.AddGroup(EGrupAdi->text(), &id, &error)) {
        refuse(error);
        return;
    }
    EGrupAdi->clear();
    loadGroups();
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].id == id)
            GridGrup->selectRow(i);
}

void TFSalonMasa::BtnTumYetkileriAktarClick()
{
    const qint64 group = CurrentGroup();
    if (group <= 0) {
        refuse(QStringLiteral("Önce Bir Grup Seçiniz."));
        return;
    }
    QString error;
    // A negative result means failure. Rights are reloaded in every case so the grid shows what is
    // stored.
    if (m_data.CopyAllRights(group, &error) < 0)
        refuse(error);
    loadRights();
}
