/*
 * A dialog for editing any table of the connection in a grid, locked behind a named password. Both
 * exec and showing go through unlock, which asks only once, and a refusal holds for the rest of
 * that dialog's life. Once unlocked, the combo lists every table and a tab appears for each quick
 * table that exists. Choosing from either opens the table through SelectTable, which keeps both
 * pickers in step.
 */
#include "TFTableEdit.h"

#include "TDDSet.h"
#include "TDDSetTableModel.h"
#include "TFSDM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

TFTableEdit::TFTableEdit(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FTableEdit"));
    setWindowTitle(QStringLiteral("Table Edit"));
    resize(800, 550);
    // The set and its model belong to the dialog, and the model feeds the grid.
    tTable = new TDDSet(sdm, this);
    tTable->setObjectName(QStringLiteral("tTable"));
    dsTable = new TDDSetTableModel(*tTable, this);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    CBTablo = new QComboBox(this);
    CBTablo->setObjectName(QStringLiteral("CBTablo"));
    top->addRow(QStringLiteral("Tablo Adı"), CBTablo);
    layout->addLayout(top);
    // The tabs are filled once the password is given: only tables of this database.
    TabTablolar = new QTabBar(this);
    TabTablolar->setObjectName(QStringLiteral("TabTablolar"));
    layout->addWidget(TabTablolar);
    DBG = new QTableView(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setModel(dsTable);
    layout->addWidget(DBG, 1);

    connect(CBTablo, &QComboBox::textActivated, this, &TFTableEdit::SelectTable);
    // A click on a tab opens the table named by that tab's text.
    connect(TabTablolar, &QTabBar::tabBarClicked, this, [this](int index) {
        SelectTable(TabTablolar->tabText(index));
    });
}

bool TFTableEdit::unlock()
{
    // The password is asked only once: after a success this returns true and after a refusal
    // false, without asking again. exec calls it, and then QDialog::exec shows the dialog, which
    // calls it again through setVisible; that second call returns at once.
    if (m_unlocked)
        return true;
    if (m_refused)
        return false;
    m_unlocked = m_sdm.AskNamedPassword(QStringLiteral("Genel Tablolar"));
    m_refused = !m_unlocked;
    if (m_unlocked) {
        const QStringList tables = m_sdm.DB.tables();
        CBTablo->clear();
        CBTablo->addItems(tables);
        // No table is picked in the combo until one is opened, and the first quick tab that exists
        // is opened straight away.
        CBTablo->setCurrentIndex(-1);
        for (const QString &t : quickTables)
            if (tables.contains(t))
                TabTablolar->addTab(t);
        if (TabTablolar->count() > 0) {
            TabTablolar->setCurrentIndex(0);
            SelectTable(TabTablolar->tabText(0));
        }
    }
    return m_unlocked;
}

int TFTableEdit::exec()
{
    if (!unlock())
        return QDialog::Rejected;
    return QDialog::exec();
}

void TFTableEdit::setVisible(bool visible)
{
    if (visible && !unlock())
        return;
    QDialog::setVisible(visible);
}

bool TFTableEdit::SelectTable(const QString &name)
{
    if (!m_unlocked)
        return false;
    // The command text is cleared so that the set opens from the table name alone.
    tTable->Close();
    tTable->SetCommandText(QString());
    if (!tTable->SetTableNameFromOutside(name)) {
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Tablo Bulunamadı : ")) + name);
        return false;
    }
    if (!tTable->Open())
        return false;
    const QString table = tTable->eTableName.toUpper();
    // The name is compared upper-cased, and a table missing from the combo blanks it. Setting the
    // index from code emits neither textActivated nor tabBarClicked, so SelectTable is not entered
    // again.
    CBTablo->setCurrentIndex(CBTablo->findText(table));
    for (int i = 0; i < TabTablolar->count(); ++i)
        if (TabTablolar->tabText(i) == table)
            TabTablolar->setCurrentIndex(i);
    // Columns start as wide as what they show.
    DBG->resizeColumnsToContents();
    return true;
}
