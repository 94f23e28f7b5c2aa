/*
 * Builds the touch-sized list, button and heading widgets that the move windows share, and fills
 * lists and a combo from check, table, line and department data. The fill functions store what
 * later lookups need in item data: the check id under UserRole and the table text under UserRole +
 * 1. CurrentCheck and CurrentText read these back from the current item. Money is shown in the
 * Turkish format with two decimals.
 */
#include "MoveWidgets.h"

#include "TouchTargets.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

namespace MoveWidgets {

static QString money(double amount)
{
    // For example, 22.44 shows as "22,44" and 1500 as "1.500,00".
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(amount, 'f', 2);
}

QListWidget *TouchList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    QFont f = list->font();
    // List text is four points larger than the widget's default font.
    f.setPointSize(f.pointSize() + 4);
    list->setFont(f);
    // Rows a finger hits, and no thin scroll bar to aim at.
    list->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 60px; }"
                                       "QScrollBar:vertical { width: 40px; }"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QPushButton *TouchButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With autoDefault off, Enter in a dialog does not press these keys.
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    b->setFont(f);
    MakeTouchTargets({b});
    b->setMinimumHeight(70);
    return b;
}

QLabel *Heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

void FillChecks(QListWidget *list, const QList<TableMoves::CheckRef> &checks, qint64 select)
{
    list->clear();
    for (const TableMoves::CheckRef &c : checks) {
        auto *item = new QListWidgetItem(c.table + QStringLiteral("   (") + QString::number(c.id)
                                             + QStringLiteral(")   ") + money(c.total),
                                         list);
        // Check rows carry their id for CurrentCheck and their table for CurrentText.
        item->setData(Qt::UserRole, c.id);
        item->setData(Qt::UserRole + 1, c.table);
        item->setSizeHint(QSize(0, 60));
        // With the default select of 0, no row is made current unless a check has id 0.
        if (c.id == select)
            list->setCurrentItem(item);
    }
}

void FillTables(QListWidget *list, const QStringList &tables)
{
    list->clear();
    for (const QString &t : tables) {
        auto *item = new QListWidgetItem(t, list);
        // Table rows carry no id under UserRole, so CurrentCheck returns 0 on them.
        item->setData(Qt::UserRole + 1, t);
        item->setSizeHint(QSize(0, 60));
    }
}

void FillLines(QListWidget *list, const LineMoveModel &model, int side)
{
    // The current row is kept across the refill and clamped into range: if row 4 was current and 3
    // lines remain, row 2 becomes current; with no previous current row (-1), row 0 is chosen.
    const int current = list->currentRow();
    list->clear();
    for (const LineMoveModel::Line &l : model.Lines(side)) {
        auto *item = new QListWidgetItem(
            QString::number(l.values.value(QStringLiteral("ADET")).toDouble(), 'g', 6)
                + QStringLiteral(" x ") + l.name + QStringLiteral("   ")
                + money(LineMoveModel::LineAmount(l)),
            list);
        item->setSizeHint(QSize(0, 60));
    }
    if (list->count() > 0)
        list->setCurrentRow(qBound(0, current, list->count() - 1));
}

void FillDepartments(QComboBox *combo,
                     const QList<QPair<QString, QString>> &departments,
                     const QString &current)
{
    combo->clear();
    for (const auto &d : departments)
        combo->addItem(d.first + QStringLiteral(" - ") + d.second, d.first);
    // A code that is not in the list selects the first department.
    const int at = combo->findData(current);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

qint64 CurrentCheck(QListWidget *list)
{
    // With no current item the result is 0.
    return list->currentItem() ? list->currentItem()->data(Qt::UserRole).toLongLong() : 0;
}

QString CurrentText(QListWidget *list)
{
    return list->currentItem() ? list->currentItem()->data(Qt::UserRole + 1).toString() : QString();
}

} // namespace MoveWidgets
