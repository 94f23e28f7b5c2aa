/*
 * Builds the Mifare reader window around a MifareReader it does not own and then mostly mirrors
 * it: the reader's connectedChanged, statusChanged and panelChanged signals drive the button
 * caption, the port list's state, the status line and the card panel. User actions go back to the
 * reader: Connect or Disconnect with the chosen port, Switch, and a double click on the panel,
 * caught by the window's event filter, that clears it. The panel, status and caption start from
 * the reader's present values, so a window opened while the reader is connected shows the live
 * state.
 */
#include "TFSeriOku.h"

#include "MifareReader.h"
#include "TFSDM.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Minimum height for the touch controls; the card panel gets twice this.
constexpr int touchHeight = 60;
}

TFSeriOku::TFSeriOku(TFSDM &sdm, MifareReader &reader, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_reader(reader)
{
    setObjectName(QStringLiteral("FSeriOku"));
    setWindowTitle(QStringLiteral("FSeriOku"));
    resize(520, 320);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    CbPort = new QComboBox(this);
    CbPort->setObjectName(QStringLiteral("CbPort"));
    CbPort->setMinimumHeight(touchHeight);
    // The list is fixed at COM1 to COM16; setCurrentText on this non-editable combo only selects a
    // matching item, so a port outside the list leaves COM1 selected.
    for (int n = 1; n <= 16; ++n)
        CbPort->addItem(QStringLiteral("COM") + QString::number(n));
    // Connected: the port in use. Otherwise the station's stored number, e.g. 3 gives "COM3".
    const QString current
        = reader.isConnected()
              ? reader.portName()
              : QStringLiteral("COM") + QString::number(reader.StationPortNumber());
    CbPort->setCurrentText(current);
    BtnConnect = new QPushButton(this);
    BtnConnect->setObjectName(QStringLiteral("BtnConnect"));
    BtnSwitch = new QPushButton(QStringLiteral("Switch"), this);
    BtnSwitch->setObjectName(QStringLiteral("BtnSwitch"));
    for (QPushButton *b : {BtnConnect, BtnSwitch}) {
        b->setMinimumHeight(touchHeight);
        b->setMinimumWidth(140);
    }
    top->addWidget(CbPort, 1);
    top->addWidget(BtnConnect);
    top->addWidget(BtnSwitch);
    layout->addLayout(top);
    PnlKart = new QLabel(reader.panel(), this);
    PnlKart->setObjectName(QStringLiteral("PnlKart"));
    PnlKart->setAlignment(Qt::AlignCenter);
    PnlKart->setFrameShape(QFrame::Panel);
    PnlKart->setFrameShadow(QFrame::Sunken);
    PnlKart->setMinimumHeight(2 * touchHeight);
    QFont big = PnlKart->font();
    big.setPointSize(20);
    big.setBold(true);
    PnlKart->setFont(big);
    // Lets eventFilter see the panel's double clicks.
    PnlKart->installEventFilter(this);
    layout->addWidget(PnlKart, 1);
    LStatus = new QLabel(reader.status(), this);
    LStatus->setObjectName(QStringLiteral("LStatus"));
    layout->addWidget(LStatus);
    // Sets the caption and the port list for the present state; later changes arrive through
    // connectedChanged.
    showConnected(reader.isConnected());

    connect(BtnConnect, &QPushButton::clicked, this, &TFSeriOku::BtnConnectClick);
    connect(BtnSwitch, &QPushButton::clicked, this, [this] { m_reader.Switch(); });
    connect(&reader, &MifareReader::connectedChanged, this, &TFSeriOku::showConnected);
    connect(&reader, &MifareReader::statusChanged, LStatus, &QLabel::setText);
    connect(&reader, &MifareReader::panelChanged, PnlKart, &QLabel::setText);
}

void TFSeriOku::BtnConnectClick()
{
    // Acts as a toggle; the caption and the port list follow through connectedChanged rather than
    // being set here.
    if (m_reader.isConnected()) {
        m_reader.Disconnect();
        return;
    }
    // A port that cannot be opened leaves the window as it was; the reason goes to the status.
    if (!m_reader.Connect(CbPort->currentText()))
        LStatus->setText(m_reader.errorText());
}

void TFSeriOku::showConnected(bool connected)
{
    // The caption names the action a click will take, and the port list is locked while a port is
    // open.
    BtnConnect->setText(
        m_sdm.Translate(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect")));
    CbPort->setEnabled(!connected);
}

bool TFSeriOku::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PnlKart && event->type() == QEvent::MouseButtonDblClick) {
        m_reader.ClearPanel();
        // Returning true consumes the double click, so the panel gets no other handling of it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
