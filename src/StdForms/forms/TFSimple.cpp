/*
 * Builds a plain dialog frame: a bold title row with a help button, an empty content panel for the
 * subclass's controls, and a right-aligned save bar whose buttons accept and reject. On show it
 * runs the designer hook unless the design setting is "0", fires the before-show script event,
 * copies the caption into the title label, applies the caption's rights when security and the
 * setting allow, and records the caption. Only content-panel controls that carry the data-aware
 * property are switched by rights, so MarkDataAware must run on them before the dialog is shown.
 * Each close goes through done, which fires the before-close script event first.
 */
#include "TFSimple.h"

#include "SqlText.h"
#include "TFHelp.h"
#include "TFSDM.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Dynamic property name written by MarkDataAware and read by ApplyRights; both go through this one
// constant, so a marked control is always recognised by the rights pass.
const char *dataAwareProperty = "velmoraDataAware";
}

TFSimple::TFSimple(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FSimple"));
    resize(484, 384);
    auto *layout = new QVBoxLayout(this);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *titleLayout = new QHBoxLayout(Panel2);
    LblTitle = new QLabel(Panel2);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    QFont f = LblTitle->font();
    f.setBold(true);
    LblTitle->setFont(f);
    titleLayout->addWidget(LblTitle, 1);
    SBHelp = new QPushButton(QStringLiteral("&Help"), Panel2);
    SBHelp->setObjectName(QStringLiteral("SBHelp"));
    // Auto-default is off on every button so no button becomes the default when it takes focus;
    // keyPressEvent alone decides what Enter does.
    SBHelp->setAutoDefault(false);
    titleLayout->addWidget(SBHelp);
    layout->addWidget(Panel2);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    layout->addWidget(Panel3, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    btnStartDesign = new QPushButton(QStringLiteral("Tasarım"), Panel1);
    btnStartDesign->setObjectName(QStringLiteral("btnStartDesign"));
    btnStartDesign->setAutoDefault(false);
    // The design button is built hidden, and nothing in this file shows it.
    btnStartDesign->hide();
    buttons->addWidget(btnStartDesign);
    BtnPost = new QPushButton(QStringLiteral("&Kaydet"), Panel1);
    BtnPost->setObjectName(QStringLiteral("BtnPost"));
    BtnPost->setAutoDefault(false);
    buttons->addWidget(BtnPost);
    BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), Panel1);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    BtnVazgec->setAutoDefault(false);
    buttons->addWidget(BtnVazgec);
    layout->addWidget(Panel1);

    // Both buttons end in done(), so the before-close script event runs whether the user saves or
    // cancels.
    connect(BtnPost, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBHelp, &QPushButton::clicked, this, &TFSimple::SBHelpClick);
}

void TFSimple::MarkDataAware(QWidget *control)
{
    control->setProperty(dataAwareProperty, true);
}

void TFSimple::SBHelpClick()
{
    TFHelp help(m_sdm, objectName(), this);
    help.exec();
}

void TFSimple::showEvent(QShowEvent *event)
{
    // Only an explicit "0" turns the designer hook off; any other stored text, and the "1" passed
    // when nothing is stored, prepares it.
    if (m_sdm.ReadSetting(
            QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1"))
        != QLatin1String("0"))
        PrepareDesigner();
    // The script event runs before the caption is read, so a script that changes the window title
    // changes both the title label and the caption used for the rights lookup.
    RunScriptEvent(QStringLiteral("onFormBeforeShow"));
    LblTitle->setText(windowTitle());
    // Rights are applied only when security is active and this setting is exactly "1"; with the
    // "0" passed when nothing is stored, every control stays as built.
    if (m_sdm.securityActive
        && m_sdm.ReadSetting(QStringLiteral("Sipmle Formlar"),
                             QStringLiteral("Yetkilendirme"),
                             QStringLiteral("0"))
               == QLatin1String("1"))
        ApplyRights();
    m_sdm.RecordFormName(windowTitle());
    QDialog::showEvent(event);
}

void TFSimple::ApplyRights()
{
    const QString code = m_sdm.rightsCode;
    const QString caption = windowTitle();
    // The add right of the caption's row, else any level above 0, opens the save button and
    // the data controls.
    const FormRights::ActionRights rights = m_sdm.ApplyFormRights(code, caption, 0);
    const bool hasRow
        = m_sdm.SqlExists(QStringLiteral("SELECT KODU FROM USERD WHERE KODU = ") + QuotedSql(code)
                          + QStringLiteral(" AND FORM = ") + QuotedSql(caption));
    // Example: no USERD row for the caption and userLevel 3 enables saving and data controls; a
    // row whose add right is false disables them even for a higher level.
    const bool enabled = hasRow ? rights.add : m_sdm.userLevel > 0;
    BtnPost->setEnabled(enabled);
    // findChildren searches recursively, so marked controls nested in sub-panels of the content
    // panel are reached too; unmarked controls are never touched.
    const QList<QWidget *> controls = Panel3->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (!w->property(dataAwareProperty).toBool())
            continue;
        // Item views are never disabled, only stripped of their edit triggers, so their rows can
        // still be scrolled and selected while editing is off.
        if (auto *grid = qobject_cast<QAbstractItemView *>(w))
            grid->setEditTriggers(enabled ? QAbstractItemView::DoubleClicked
                                                | QAbstractItemView::EditKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
        else
            w->setEnabled(enabled);
    }
    // The cancel button is forced on, so the dialog can always be left without saving whatever the
    // rights gave.
    BtnVazgec->setEnabled(true);
}

void TFSimple::keyPressEvent(QKeyEvent *event)
{
    // Enter never reaches QDialog here, so it never fires a default button: plain controls pass
    // focus to the next child, a focused button is clicked, and an Enter that propagates from a
    // view or text editor is swallowed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        const bool keeps
            = qobject_cast<QAbstractItemView *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
              || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPushButton *>(focus);
        if (!keeps) {
            focusNextChild();
            event->accept();
            return;
        }
        if (auto *button = qobject_cast<QPushButton *>(focus)) {
            button->click();
            event->accept();
            return;
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFSimple::done(int result)
{
    // The script event runs before the base done(), while the form is still open, for accept and
    // reject alike.
    RunScriptEvent(QStringLiteral("onFormBeforeClose"));
    QDialog::done(result);
}
