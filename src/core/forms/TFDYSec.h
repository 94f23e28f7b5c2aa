#pragma once

#include "DatabaseSelection.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TFSDM;

// "Database Seç": chooses the station's company database, a file of the station's DB folder
// or a database on a PostgreSQL server, or creates a new one.
class TFDYSec : public QDialog
{
    Q_OBJECT
public:
    explicit TFDYSec(TFSDM &sdm, QWidget *parent = nullptr);

    QButtonGroup *rgAktifDatabase = nullptr;
    QStackedWidget *PageControl = nullptr;
    QListWidget *FileList = nullptr;
    QLineEdit *EServer = nullptr;
    QLineEdit *EUser = nullptr;
    QLineEdit *EPassword = nullptr;
    QPushButton *BtnDBGoster = nullptr;
    QPushButton *BtnYeniSirket = nullptr;
    QTableWidget *GridDatabases = nullptr;
    QPushButton *BtnSec = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnDBGosterClick();
    void BtnSecClick();
    void BtnYeniSirketClick();
    void rgAktifDatabaseClick(int kind);

private:
    void LoadFiles();
    void ShowDatabases(const QStringList &names, const QString &current);

    TFSDM &m_sdm;
    DatabaseSelection m_selection;
    bool m_listLoaded = false;
};
