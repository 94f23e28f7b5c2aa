#pragma once

#include <QWidget>

class LineMoveModel;
class QLabel;
class QListWidget;
class QPushButton;

// The two line lists of a move with their keys: one unit or the whole line to the right or
// back to the left; a tap on a line moves one unit to the other side. Totals under each list.
class LineMovePanel : public QWidget
{
    Q_OBJECT
public:
    LineMovePanel(LineMoveModel &model,
                  const QString &leftTitle,
                  const QString &rightTitle,
                  QWidget *parent = nullptr);

    QListWidget *ListSol = nullptr;
    QListWidget *ListSag = nullptr;
    QLabel *LSolToplam = nullptr;
    QLabel *LSagToplam = nullptr;
    QPushButton *BtnBirSag = nullptr;
    QPushButton *BtnTumuSag = nullptr;
    QPushButton *BtnBirSol = nullptr;
    QPushButton *BtnTumuSol = nullptr;

    // Shows the model as it stands.
    void Refresh();

signals:
    void moved();

private:
    void move(int side, bool whole);

    LineMoveModel &m_model;
};
