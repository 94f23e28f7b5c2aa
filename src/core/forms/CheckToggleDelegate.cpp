/*
 * Makes check-box cells toggle through a signal instead of the model. For a cell with check-state
 * data, a left-button release inside the cell, or Space or Select, emits toggleRequested and
 * consumes the event. Presses and double clicks are swallowed so the base delegate never flips the
 * state itself. Other cells get the default handling.
 */
#include "CheckToggleDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

CheckToggleDelegate::CheckToggleDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

bool CheckToggleDelegate::editorEvent(QEvent *event,
                                      QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!index.data(Qt::CheckStateRole).isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // A release outside the cell, such as a press followed by a drag away, is not a toggle.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            emit toggleRequested(index);
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Swallowed: one click is one toggle, and the model never toggles by itself.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select) {
            emit toggleRequested(index);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
