/*
 * Lets the user pick the active database: a file from the list or a database on a PostgreSQL
 * server, with a radio group switching between the two pages. The widgets only collect input.
 * DatabaseSelection (m_selection) lists, checks and stores the choice, and CompanyDatabase creates
 * a new file company. The dialog accepts only when the chosen step succeeded and the connection is
 * then marked configured. m_listLoaded, passed to Choose, is set when a server listing is shown
 * and cleared when a new listing starts.
 */
#include "TFDYSec.h"

#include "CompanyDatabase.h"
#include "TFSDM.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TFDYSec::TFDYSec(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_selection(sdm)
{
    setObjectName(QStringLiteral("FDYSec"));
    setWindowTitle(sdm.Translate(QStringLiteral("Database Seç")));
    resize(520, 420);

    auto *layout = new QVBoxLayout(this);
    auto *kindBox = new QGroupBox(sdm.Translate(QStringLiteral("Aktif Database")), this);
    kindBox->setObjectName(QStringLiteral("GBAktifDatabase"));
    auto *kindLayout = new QHBoxLayout(kindBox);
    rgAktifDatabase = new QButtonGroup(this);
    rgAktifDatabase->setObjectName(QStringLiteral("rgAktifDatabase"));
    auto *fileRadio = new QRadioButton(QStringLiteral("SQLite (Dosya Veritabanı)"), kindBox);
    fileRadio->setObjectName(QStringLiteral("RBFile"));
    auto *serverRadio = new QRadioButton(QStringLiteral("PostgreSQL Sunucusu"), kindBox);
    serverRadio->setObjectName(QStringLiteral("RBServer"));
    // The kind ids also serve as page indexes of PageControl below, so the file page and the
    // server page must be added in the order of those ids.
    rgAktifDatabase->addButton(fileRadio, DatabaseSelection::FileKind);
    rgAktifDatabase->addButton(serverRadio, DatabaseSelection::ServerKind);
    kindLayout->addWidget(fileRadio);
    kindLayout->addWidget(serverRadio);
    layout->addWidget(kindBox);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    FileList = new QListWidget;
    FileList->setObjectName(QStringLiteral("FileList"));
    // FileList is created without a parent; adding it to PageControl makes the stacked widget own
    // it.
    PageControl->addWidget(FileList);

    auto *serverPage = new QWidget;
    auto *serverLayout = new QVBoxLayout(serverPage);
    auto *form = new QFormLayout;
    EServer = new QLineEdit;
    EServer->setObjectName(QStringLiteral("EServer"));
    EUser = new QLineEdit;
    EUser->setObjectName(QStringLiteral("EUser"));
    EPassword = new QLineEdit;
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    form->addRow(sdm.Translate(QStringLiteral("Sunucu Adı / IP")), EServer);
    form->addRow(sdm.Translate(QStringLiteral("SQL User Name")), EUser);
    form->addRow(sdm.Translate(QStringLiteral("SQL User Psd")), EPassword);
    serverLayout->addLayout(form);
    BtnDBGoster = new QPushButton(sdm.Translate(QStringLiteral("DB &Göster")));
    BtnDBGoster->setObjectName(QStringLiteral("BtnDBGoster"));
    serverLayout->addWidget(BtnDBGoster);
    GridDatabases = new QTableWidget(0, 1);
    GridDatabases->setObjectName(QStringLiteral("GridDatabases"));
    GridDatabases->setHorizontalHeaderLabels({QStringLiteral("Database ")});
    GridDatabases->horizontalHeader()->setStretchLastSection(true);
    GridDatabases->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDatabases->setSelectionMode(QAbstractItemView::SingleSelection);
    GridDatabases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    serverLayout->addWidget(GridDatabases);
    PageControl->addWidget(serverPage);
    layout->addWidget(PageControl, 1);

    auto *buttons = new QHBoxLayout;
    BtnYeniSirket = new QPushButton(sdm.Translate(QStringLiteral("Yeni Şirket Kur")));
    BtnYeniSirket->setObjectName(QStringLiteral("BtnYeniSirket"));
    BtnSec = new QPushButton(sdm.Translate(QStringLiteral("&Seç")));
    BtnSec->setObjectName(QStringLiteral("BtnSec"));
    BtnSec->setDefault(true);
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")));
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    buttons->addWidget(BtnYeniSirket);
    buttons->addStretch();
    buttons->addWidget(BtnSec);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);

    connect(rgAktifDatabase, &QButtonGroup::idClicked, this, &TFDYSec::rgAktifDatabaseClick);
    connect(BtnDBGoster, &QPushButton::clicked, this, &TFDYSec::BtnDBGosterClick);
    // Pressing Enter in the server field lists the databases, the same as the button.
    connect(EServer, &QLineEdit::returnPressed, this, &TFDYSec::BtnDBGosterClick);
    connect(BtnSec, &QPushButton::clicked, this, &TFDYSec::BtnSecClick);
    connect(BtnYeniSirket, &QPushButton::clicked, this, &TFDYSec::BtnYeniSirketClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a file chooses it at once.
    connect(FileList, &QListWidget::itemDoubleClicked, this, &TFDYSec::BtnSecClick);

    // On show: the current values, the stored kind, and the lists.
    m_selection.Begin();
    // The server fields start from the current connection, whichever kind is stored.
    EServer->setText(sdm.connection.server);
    EUser->setText(sdm.connection.login);
    EPassword->setText(sdm.connection.password);
    LoadFiles();
    const int kind = m_selection.InitialKind();
    rgAktifDatabase->button(kind)->setChecked(true);
    PageControl->setCurrentIndex(kind);
    // The server list is fetched at once only when the server kind is stored and a server name is
    // present. Otherwise the grid waits for DB Göster.
    if (kind == DatabaseSelection::ServerKind && !EServer->text().trimmed().isEmpty()) {
        QStringList names;
        if (m_selection.ListServerDatabases(
                EServer->text(), EUser->text(), EPassword->text(), &names))
            ShowDatabases(names, m_selection.StoredDatabaseName());
    }
}

void TFDYSec::LoadFiles()
{
    FileList->clear();
    const QStringList files = m_selection.FileDatabases();
    FileList->addItems(files);
    const QString current = QFileInfo(m_sdm.connection.databaseFile).fileName();
    // MatchFixedString compares whole names without case, so "Firma.db" finds "firma.db". When
    // nothing matches, the first file is selected.
    const auto found = FileList->findItems(current, Qt::MatchFixedString);
    FileList->setCurrentRow(found.isEmpty() ? 0 : FileList->row(found.first()));
}

void TFDYSec::ShowDatabases(const QStringList &names, const QString &current)
{
    GridDatabases->setRowCount(int(names.size()));
    int currentRow = 0;
    for (int i = 0; i < names.size(); ++i) {
        GridDatabases->setItem(i, 0, new QTableWidgetItem(names.at(i)));
        // The stored name is matched without case; when nothing matches, row 0 stays selected.
        if (names.at(i).compare(current, Qt::CaseInsensitive) == 0)
            currentRow = i;
    }
    if (!names.isEmpty())
        GridDatabases->selectRow(currentRow);
    // Marks that the grid now holds a server listing; Choose receives this flag.
    m_listLoaded = true;
}

void TFDYSec::rgAktifDatabaseClick(int kind)
{
    PageControl->setCurrentIndex(kind);
}

void TFDYSec::BtnDBGosterClick()
{
    QStringList names;
    // The grid and flag are cleared first, so a failed listing leaves an empty grid and the flag
    // false instead of the previous server's names.
    m_listLoaded = false;
    GridDatabases->setRowCount(0);
    if (m_selection.ListServerDatabases(EServer->text(), EUser->text(), EPassword->text(), &names))
        ShowDatabases(names, m_selection.StoredDatabaseName());
}

void TFDYSec::BtnSecClick()
{
    // checkedId is the kind id of the checked radio button, or -1 if none is checked.
    const int kind = rgAktifDatabase->checkedId();
    QString choice;
    if (kind == DatabaseSelection::ServerKind) {
        const int row = GridDatabases->currentRow();
        // choice stays empty when no row or item is current; Choose then gets an empty name.
        if (row >= 0 && GridDatabases->item(row, 0))
            choice = GridDatabases->item(row, 0)->text();
    } else if (FileList->currentItem()) {
        choice = FileList->currentItem()->text();
    }
    // Both conditions must hold: Choose succeeds and the connection is configured afterwards.
    // Otherwise the dialog stays open.
    if (m_selection.Choose(
            kind, EServer->text(), EUser->text(), EPassword->text(), choice, m_listLoaded)
        && m_sdm.connection.configured)
        accept();
}

void TFDYSec::BtnYeniSirketClick()
{
    if (rgAktifDatabase->checkedId() == DatabaseSelection::FileKind) {
        // A new file company; it then stands in the list to be chosen.
        m_sdm.connection.serverKind = false;
        CompanyDatabase company(m_sdm);
        if (company.CreateFile()) {
            // The list is reloaded so the new file appears; the dialog closes only if the new
            // database is also open and configured.
            LoadFiles();
            if (m_sdm.DB.isOpen() && m_sdm.connection.configured)
                accept();
        }
        return;
    }
    // For the server kind, the company is created through the selection using the fields as typed.
    if (m_selection.CreateCompany(EServer->text(), EUser->text(), EPassword->text())
        && m_sdm.connection.configured)
        accept();
}
