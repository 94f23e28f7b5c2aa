/*
 * Holds back printable key presses aimed at the watched window so that a fast scanner burst can be
 * told apart from typing. Each held key restarts a 50 ms single-shot timer. If the timer fires,
 * release() replays the held keys to their targets in order. An Enter that arrives with at least
 * four keys held turns them into one code for the callback instead, and any other key first
 * flushes what is held. m_replaying lets the replayed presses pass without being caught again.
 */
#include "BarcodeScannerFilter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

BarcodeScannerFilter::BarcodeScannerFilter(QWidget *window,
                                           QWidget *barcodeField,
                                           std::function<void(const QString &)> onScan)
    : QObject(window)
    , m_window(window)
    , m_barcodeField(barcodeField)
    , m_onScan(std::move(onScan))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(keyGapMs);
    connect(m_timer, &QTimer::timeout, this, &BarcodeScannerFilter::release);
    // The filter sits on the whole application, so it sees key presses for every object; watches()
    // narrows them to the one window.
    qApp->installEventFilter(this);
}

BarcodeScannerFilter::~BarcodeScannerFilter()
{
    // Removing the filter here stops the application from calling into a filter that no longer
    // exists.
    qApp->removeEventFilter(this);
}

bool BarcodeScannerFilter::watches(QObject *target) const
{
    auto *widget = qobject_cast<QWidget *>(target);
    // While any modal widget is active nothing is held, so dialogs opened over the window type
    // normally.
    if (!widget || widget->window() != m_window || QApplication::activeModalWidget())
        return false;
    if (widget == m_barcodeField)
        return false;
    // A card reader typing a waiter's code into a hidden field is not a scanner.
    if (auto *edit = qobject_cast<QLineEdit *>(widget);
        edit && edit->echoMode() != QLineEdit::Normal)
        return false;
    return true;
}

void BarcodeScannerFilter::release()
{
    m_timer->stop();
    // Swapping into a local empties m_held before sending, so a key that arrives during the replay
    // starts a fresh list instead of changing the one being walked.
    std::vector<Held> held;
    held.swap(m_held);
    m_replaying = true;
    for (const Held &h : held)
        if (h.target) {
            QKeyEvent press(QEvent::KeyPress, h.key, h.modifiers, h.text);
            QCoreApplication::sendEvent(h.target, &press);
        }
    m_replaying = false;
}

bool BarcodeScannerFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Replayed presses come back through this filter, and m_replaying lets them go straight to
    // their targets.
    if (m_replaying || event->type() != QEvent::KeyPress || !watches(watched))
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const QString text = key->text();
    // Control and Alt chords are shortcuts, not scanner characters, so they are never held.
    const bool printable = !text.isEmpty() && text.at(0).isPrint()
                           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable) {
        m_held.push_back({watched, key->key(), key->modifiers(), text});
        m_timer->start();
        return true;
    }
    // Example: "1", "2", "3", "4" and then Enter, each within 50 ms, give "1234" to onScan, and
    // the Enter is swallowed. With only three keys held, the Enter falls through: "123" is
    // released first, then the Enter reaches the widget.
    if (enter && int(m_held.size()) >= minimumLength) {
        QString code;
        for (const Held &h : m_held)
            code += h.text;
        m_held.clear();
        m_timer->stop();
        m_onScan(code);
        return true;
    }
    // Anything else: what was held goes first, in order.
    if (!m_held.empty())
        release();
    return QObject::eventFilter(watched, event);
}
