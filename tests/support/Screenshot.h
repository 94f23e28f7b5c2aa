#pragma once

#include <QString>
#include <QWidget>

// Saves a picture of a window when VELMORA_SCREENSHOTS names a folder (for looking at a
// window's layout by hand; tests never compare pictures).
inline void Screenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}
