#pragma once

#include <QStyledItemDelegate>

// Check-box cells of a grid that toggle on a click anywhere in the cell (or Space), through
// the owner's handler instead of the item model: the owner decides which rows change and posts
// them. Other cells behave as usual.
class CheckToggleDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CheckToggleDelegate(QObject *parent = nullptr);

signals:
    void toggleRequested(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event,
                     QAbstractItemModel *model,
                     const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
