#pragma once

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWidget;

// A barcode scanner types like a keyboard, only faster. Keys typed into the watched window
// are held for a moment: a quick run of at least four of them closed by Enter is a barcode and
// goes to onScan; anything else reaches its widget as typed, a moment late. The barcode field
// itself, password fields and other windows are left alone.
class BarcodeScannerFilter : public QObject
{
public:
    static constexpr int keyGapMs = 50;
    static constexpr int minimumLength = 4;

    BarcodeScannerFilter(QWidget *window,
                         QWidget *barcodeField,
                         std::function<void(const QString &)> onScan);
    ~BarcodeScannerFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held
    {
        QPointer<QObject> target;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    bool watches(QObject *target) const;
    void release();

    QWidget *m_window;
    QWidget *m_barcodeField;
    std::function<void(const QString &)> m_onScan;
    QTimer *m_timer;
    std::vector<Held> m_held;
    bool m_replaying = false;
};
