/*
 * Provides the program's user interaction through Qt dialogs sized for touch screens. Each dialog
 * is parented to the active window and run modally, so each call blocks until the user answers.
 * Message texts pass through boxText so that old carriage-return line breaks show. The ask and
 * pick methods report a cancel as false, -1 or Answer::Cancel and leave their in/out values
 * untouched. Status texts are kept in m_pending until setStatusPanels hands over the labels, so
 * texts set before the labels exist still appear.
 */
#include "QtUserInteraction.h"

#include "TFLCSecim.h"
#include "TFSifreGir.h"

#include "TFSDM.h"
#include "TouchTargets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

static QWidget *activeParent()
{
    // This may be null when no window of the program is active; the dialogs then open without a
    // parent.
    return QApplication::activeWindow();
}

static QString boxText(const QString &text)
{
    // Messages written for the old platform break lines with a lone carriage return.
    QString t = text;
    // The pair is replaced first; doing the lone \r first would turn "A\r\nB" into "A\n\nB", which
    // adds a blank line. Traced: "A\r\nB\rC" becomes "A\nB\nC".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// The platform's message box with keys a finger can hit.
static QMessageBox::StandardButton touchBox(QMessageBox::Icon icon,
                                            const QString &title,
                                            const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, boxText(text), buttons, activeParent());
    box.setDefaultButton(defaultButton);
    // Every button the box created, including Ok, Yes, No and Cancel, is enlarged before the box
    // is shown.
    for (QAbstractButton *button : box.buttons())
        MakeTouchTargets({button});
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void QtUserInteraction::showMessage(MessageKind kind, const QString &text)
{
    const QString title = TFSDM::applicationTitle;
    switch (kind) {
    case MessageKind::Info:
        touchBox(QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
        break;
    case MessageKind::Warning:
        touchBox(QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
        break;
    case MessageKind::Error:
        touchBox(QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
        break;
    }
}

bool QtUserInteraction::posMessage(const QString &text,
                                   bool showCancel,
                                   int fontSize,
                                   const QString &colour)
{
    // The large message of the POS screens, readable from a step away from a touch screen.
    QDialog dialog(activeParent());
    dialog.setObjectName(QStringLiteral("FMesajForm"));
    dialog.setWindowTitle(TFSDM::applicationTitle);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(boxText(text), &dialog);
    label->setObjectName(QStringLiteral("LMesaj"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    // A size of zero or less falls back to 10 points.
    font.setPointSize(fontSize > 0 ? fontSize : 10);
    label->setFont(font);
    // Accepts a colour name or #rrggbb text, and an unknown colour shows as black. The stylesheet
    // then gets the colour's #rrggbb form.
    QColor color = QColor::fromString(colour);
    if (!color.isValid())
        color = Qt::black;
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    label->setMinimumWidth(420);
    layout->addWidget(label);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Tamam"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnTamam"));
    ok->setDefault(true);
    MakeTouchTargets({ok});
    // Without the cancel key, only Tamam returns true; Escape or the close box still reject the
    // dialog and give false.
    if (showCancel) {
        QPushButton *cancel
            = buttons->addButton(QStringLiteral("&Vazgeç"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("BtnVazgec"));
        MakeTouchTargets({cancel});
    }
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

bool QtUserInteraction::askYesNo(const QString &text)
{
    // The default is No, so pressing Enter without reading does not confirm.
    return touchBox(QMessageBox::Question,
                    TFSDM::applicationTitle,
                    text,
                    QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No)
           == QMessageBox::Yes;
}

bool QtUserInteraction::askYesNoTitled(const QString &title, const QString &text)
{
    return touchBox(QMessageBox::Question,
                    title,
                    text,
                    QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No)
           == QMessageBox::Yes;
}

UserInteraction::Answer QtUserInteraction::askYesNoCancel(const QString &text)
{
    // Cancel is the default, and any way of closing the box other than Yes or No ends as
    // Answer::Cancel below.
    const auto b = touchBox(QMessageBox::Question,
                            TFSDM::applicationTitle,
                            text,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                            QMessageBox::Cancel);
    if (b == QMessageBox::Yes)
        return Answer::Yes;
    if (b == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

bool QtUserInteraction::inputText(const QString &caption, const QString &prompt, QString *value)
{
    bool ok = false;
    // value is read as the starting text and written back only on OK; it must not be null.
    const QString v
        = QInputDialog::getText(activeParent(), caption, prompt, QLineEdit::Normal, *value, &ok);
    if (ok)
        *value = v;
    return ok;
}

bool QtUserInteraction::inputPassword(const QString &caption, const QString &prompt, QString *value)
{
    // The program's own password dialog: hidden entry, nothing of it kept.
    return TFSifreGir::Ask(activeParent(), caption, prompt, value);
}

int QtUserInteraction::pickFromList(const QString &caption, const QStringList &items, int current)
{
    // Pickers open from the POS screens too: rows a finger can hit, chosen with one tap.
    QDialog dialog(activeParent());
    dialog.setObjectName(QStringLiteral("FListeSec"));
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("LstSecim"));
    list->setUniformItemSizes(true);
    for (const QString &text : items)
        (new QListWidgetItem(text, list))->setSizeHint(QSize(0, touchTargetSize));
    // A current index out of range leaves no row selected.
    if (current >= 0 && current < items.size())
        list->setCurrentRow(current);
    // The list is wide enough for the longest text plus a margin and tall enough for up to six
    // rows. Ten items give a height of 6 * touchTargetSize + 4, and the rest scroll.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * touchTargetSize);
    list->setMinimumHeight(int(qMin(items.size(), qsizetype(6))) * touchTargetSize + 4);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *cancel
        = buttons->addButton(QStringLiteral("&Vazgeç"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnVazgec"));
    MakeTouchTargets({cancel});
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A single tap accepts the dialog; the tapped row is already current when itemClicked fires,
    // so currentRow below is the choice.
    QObject::connect(list, &QListWidget::itemClicked, &dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return list->currentRow();
}

bool QtUserInteraction::pickChecked(const QString &caption,
                                    const QStringList &items,
                                    QList<bool> *checked)
{
    // The dialog starts from the caller's ticks, which are replaced only on accept.
    TFLCSecim dialog(caption, items, *checked, activeParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *checked = dialog.Ticks();
    return true;
}

void QtUserInteraction::setStatus(int panel, const QString &text)
{
    // Only panels 0 and 1 exist; any other number is ignored.
    if (panel < 0 || panel > 1)
        return;
    // The text is stored even when the label is missing or already destroyed (the QPointer is then
    // null), so a later setStatusPanels shows it.
    m_pending[panel] = text;
    if (m_panels[panel])
        m_panels[panel]->setText(text);
}

void QtUserInteraction::setBusy(bool busy)
{
    // Qt stacks override cursors, so every setBusy(true) needs its own setBusy(false) before the
    // normal cursor returns.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtUserInteraction::setStatusPanels(QLabel *panel0, QLabel *panel1)
{
    m_panels[0] = panel0;
    m_panels[1] = panel1;
    // A null label is allowed; its pending text waits for the next call.
    for (int i = 0; i < 2; ++i)
        if (m_panels[i])
            m_panels[i]->setText(m_pending[i]);
}
