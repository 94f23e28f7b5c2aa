#pragma once

#include <QDialog>

class MifareReader;
class QComboBox;
class QLabel;
class QPushButton;
class TFSDM;

// "FSeriOku": the window of the Mifare reader. The port, "Connect" / "Disconnect", the last
// card (masked; a double click clears it), "Switch" and the reader's status line. The reading
// itself is MifareReader's; the window shows it.
class TFSeriOku : public QDialog
{
    Q_OBJECT

public:
    TFSeriOku(TFSDM &sdm, MifareReader &reader, QWidget *parent = nullptr);

    QComboBox *CbPort = nullptr;
    QPushButton *BtnConnect = nullptr;
    QLabel *PnlKart = nullptr;
    QPushButton *BtnSwitch = nullptr;
    QLabel *LStatus = nullptr;

    void BtnConnectClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showConnected(bool connected);

    TFSDM &m_sdm;
    MifareReader &m_reader;
};
