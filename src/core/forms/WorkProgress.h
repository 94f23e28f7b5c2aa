#pragma once

#include <QProgressDialog>
#include <QString>

class QWidget;

// The window of a long read (a report, an analysis): appears when the work takes a while, shows
// how many rows are in, and a touch-sized "&Vazgeç" stops it.
class WorkProgress
{
public:
    WorkProgress(const QString &label, const QString &cancelCaption, QWidget *parent);

    // Shows the rows read so far and lets the screen breathe; false once the user cancelled.
    bool goOn(qint64 rowsRead);
    // Gone before the result is shown.
    void finish() { m_dialog.reset(); }

private:
    QProgressDialog m_dialog;
    QString m_label;
};
