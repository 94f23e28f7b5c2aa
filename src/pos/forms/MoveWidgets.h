#pragma once

#include "TableMoves.h"

#include <QString>

class LineMoveModel;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// The touch-sized lists and keys the table-move windows share.
namespace MoveWidgets {

QListWidget *TouchList(const QString &name, QWidget *parent);
QPushButton *TouchButton(const QString &name, const QString &caption, QWidget *parent);
// A heading over a list ("ILK MASA", "SON MASA").
QLabel *Heading(const QString &text, QWidget *parent);
// "5   (5000001)   22,44" rows carrying the check id; the row of select is made current.
void FillChecks(QListWidget *list, const QList<TableMoves::CheckRef> &checks, qint64 select = 0);
void FillTables(QListWidget *list, const QStringList &tables);
// "3 x COLA   9,99" rows of one side of the model.
void FillLines(QListWidget *list, const LineMoveModel &model, int side);
// Sales departments, code in the item data; current set to the given code.
void FillDepartments(QComboBox *combo,
                     const QList<QPair<QString, QString>> &departments,
                     const QString &current);
qint64 CurrentCheck(QListWidget *list);
QString CurrentText(QListWidget *list);

} // namespace MoveWidgets
