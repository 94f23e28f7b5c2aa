/*
 * Builds the runner's chooser dialog: a label with the report name and four buttons. Each button
 * stores its RunChoice and then accepts the dialog, or rejects it for Cancel. Ask runs the dialog
 * modally and reads the stored choice afterwards. A window closed without a button keeps the
 * default Cancel.
 */
#include "TFRSor.h"

#include "TouchTargets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Report::RunChoice;

TFRSor::TFRSor(const QString &reportName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FRSor"));
    setWindowTitle(reportName);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(reportName, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    const QList<std::tuple<const char *, QString, RunChoice>> buttons{
        {"BtnGoster", QStringLiteral("Raporu Ekranda &Göster"), RunChoice::Preview},
        {"BtnYazdir", QStringLiteral("&Yazdır"), RunChoice::Print},
        {"BtnDizayn", QStringLiteral("&Dizayn Et"), RunChoice::Design},
        {"BtnVazgec", QStringLiteral("&Vazgeç"), RunChoice::Cancel},
    };
    for (const auto &[name, caption, choice] : buttons) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumWidth(320);
        // MakeTouchTargets enlarges the button for touch, on top of the 320 pixel minimum width.
        MakeTouchTargets({button});
        // The choice is stored before the dialog closes, so Ask reads it from the dialog rather
        // than from exec's return value.
        connect(button, &QPushButton::clicked, this, [this, choice = choice] {
            m_choice = choice;
            if (choice == RunChoice::Cancel)
                reject();
            else
                accept();
        });
        layout->addWidget(button);
    }
}

RunChoice TFRSor::Ask(const QString &reportName, QWidget *parent)
{
    TFRSor chooser(reportName, parent);
    chooser.exec();
    // Cancel comes back both from the Vazgeç button and from closing the window.
    return chooser.choice();
}
