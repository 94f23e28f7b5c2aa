/*
 * Wraps a progress dialog that shows only after 500 ms and has a touch-sized cancel button. goOn
 * adds the row count to the label, processes pending events and returns false once cancel was
 * pressed.
 */
#include "WorkProgress.h"

#include "TouchTargets.h"

#include <QCoreApplication>
#include <QPushButton>

// A range of 0 to 0 makes the dialog a busy indicator, because the total number of rows is not
// known.
WorkProgress::WorkProgress(const QString &label, const QString &cancelCaption, QWidget *parent)
    : m_dialog(label, QString(), 0, 0, parent)
    , m_label(label)
{
    m_dialog.setObjectName(QStringLiteral("ProgressRapor"));
    auto *cancel = new QPushButton(cancelCaption);
    cancel->setObjectName(QStringLiteral("BtnVazgec"));
    MakeTouchTargets({cancel});
    m_dialog.setCancelButton(cancel);
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(500);
}

bool WorkProgress::goOn(qint64 rowsRead)
{
    if (rowsRead > 0)
        m_dialog.setLabelText(m_label + QStringLiteral(" %1").arg(rowsRead));
    QCoreApplication::processEvents();
    return !m_dialog.wasCanceled();
}
