/*
 * Raises each non-null widget's minimum height, and a button's minimum width too, to
 * touchTargetSize, never lowering a larger existing minimum.
 */
#include "TouchTargets.h"

#include <QAbstractButton>
#include <QWidget>

#include <algorithm>

void MakeTouchTargets(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets) {
        if (!w)
            continue;
        w->setMinimumHeight(std::max(w->minimumHeight(), touchTargetSize));
        if (qobject_cast<QAbstractButton *>(w))
            w->setMinimumWidth(std::max(w->minimumWidth(), touchTargetSize));
    }
}
