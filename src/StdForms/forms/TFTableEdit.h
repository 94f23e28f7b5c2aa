#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QTabBar;
class QTableView;
class TDDSet;
class TDDSetTableModel;
class TFSDM;

// Raw editing of any table of the connection, audited like every data set. It opens only
// after the named password "Genel Tablolar", whichever way it is opened.
class TFTableEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TFTableEdit(TFSDM &sdm, QWidget *parent = nullptr);

    QComboBox *CBTablo = nullptr; // "Tablo Adı"
    QTabBar *TabTablolar = nullptr;
    QTableView *DBG = nullptr;
    TDDSet *tTable = nullptr;
    TDDSetTableModel *dsTable = nullptr;

    // The tables of the tabs, those most often mended by hand: tables, waiters, departments,
    // product groups, products and current accounts. A tab is shown only where its table exists.
    static inline const QStringList quickTables = {QStringLiteral("MASALAR"),
                                                   QStringLiteral("GARSON"),
                                                   QStringLiteral("DEPART"),
                                                   QStringLiteral("STOKGRUP"),
                                                   QStringLiteral("STOK"),
                                                   QStringLiteral("KRM_CARI")};

    // Opens the table of that name; false when it is not a table of the database.
    bool SelectTable(const QString &name);

    int exec() override;
    void setVisible(bool visible) override;

private:
    bool unlock();

    TFSDM &m_sdm;
    bool m_unlocked = false;
    bool m_refused = false;
};
