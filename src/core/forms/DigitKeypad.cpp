/*
 * Builds the shared touch keypads. AddDigitKeypad lays eleven digit keys and a clear key into
 * three columns, row by row, and wires each digit key to the callback. CalculatorKeyCaptions
 * returns captions in calculator order for windows that lay out their own pad.
 */
#include "DigitKeypad.h"

#include "TouchTargets.h"

#include <QGridLayout>
#include <QPushButton>

QPushButton *AddDigitKeypad(QWidget *owner,
                            QGridLayout *keys,
                            const QString &clearCaption,
                            const std::function<void(const QString &digits)> &onDigits)
{
    const QStringList digits = {QStringLiteral("1"),
                                QStringLiteral("2"),
                                QStringLiteral("3"),
                                QStringLiteral("4"),
                                QStringLiteral("5"),
                                QStringLiteral("6"),
                                QStringLiteral("7"),
                                QStringLiteral("8"),
                                QStringLiteral("9"),
                                QStringLiteral("0"),
                                QStringLiteral("00")};
    const auto addKey = [&](const QString &caption, const QString &name, int index) {
        auto *b = new QPushButton(caption, owner);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        MakeTouchTargets({b});
        // Index to cell, three keys per row: "00" at index 10 goes to row 3, column 1, and the
        // clear key at index 11 goes to row 3, column 2.
        keys->addWidget(b, index / 3, index % 3);
        return b;
    };
    for (int i = 0; i < digits.size(); ++i) {
        const QString d = digits[i];
        QObject::connect(addKey(d, QStringLiteral("Btn") + d, i),
                         &QPushButton::clicked,
                         owner,
                         [onDigits, d]() { onDigits(d); });
    }
    return addKey(clearCaption, QStringLiteral("BtnSil"), int(digits.size()));
}

QStringList CalculatorKeyCaptions(const QStringList &lastKeys)
{
    QStringList keys;
    for (const char *k : {"7", "8", "9", "4", "5", "6", "1", "2", "3"})
        keys << QLatin1String(k);
    return keys + lastKeys;
}
