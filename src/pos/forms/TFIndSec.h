#pragma once

#include "Discounts.h"

#include <QDialog>
#include <QList>

class QGridLayout;
class QLineEdit;
class QPushButton;
class TFDM;
class TFSDM;

// The definition picker "İndirim Tanımları": the department's discount definitions as tiles
// (4 columns, 6 rows, paged), the reason typed on the letter keyboard, and the keys that choose
// the definition for the loaded check or remove the choice.
class TFIndSec : public QDialog
{
    Q_OBJECT
public:
    TFIndSec(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    static constexpr int columns = 4;
    static constexpr int rows = 6;

    QWidget *PTiles = nullptr;
    QLineEdit *ESebep = nullptr;
    QPushButton *BtnSec = nullptr;
    QPushButton *BtnIndSil = nullptr;
    QPushButton *BtnVazgec = nullptr;
    QPushButton *BtnOnceki = nullptr;
    QPushButton *BtnSonraki = nullptr;

    // The tile of the definition with this id, for tests; null when not on the page.
    QPushButton *Tile(qint64 id) const;
    void BtnSecClick();
    void BtnIndSilClick();

private:
    void showTiles();

    TFSDM &m_sdm;
    Discounts::DefinitionPicker m_picker;
    QList<Discounts::DefinitionPicker::Definition> m_definitions;
    QList<QPushButton *> m_tiles;
    QGridLayout *m_grid = nullptr;
    int m_first = 0;
    int m_chosen = -1;
};
