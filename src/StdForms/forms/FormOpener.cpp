/*
 * Opens the program's forms either as windows tracked on a bottom tab strip or as modal dialogs
 * that run to their end and are deleted. Open windows are kept in m_open under their upper-cased
 * object name. Each one has a blank placeholder page on the strip with the same object name, so a
 * tab click finds its window by name and a destroyed window removes its tab. Every path passes
 * mayOpen, which asks the form rights and shows any refusal.
 */
#include "FormOpener.h"

#include "FormDefinition.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TFSimple.h"
#include "TFStdDev.h"

#include <QLayout>
#include <QTabBar>
#include <QTabWidget>

FormOpener::FormOpener(TFSDM &sdm, QWidget *tabHost, QObject *parent)
    : QObject(parent)
    , m_sdm(sdm)
    , m_tabHost(tabHost)
{
    // The shared object reaches the opener through forms, and the destructor clears that only if
    // it still points here.
    m_sdm.forms = this;
}

FormOpener::~FormOpener()
{
    if (m_sdm.forms == this)
        m_sdm.forms = nullptr;
    for (auto &w : m_open)
        delete w.data();
    // With a tab host the strip is the host's child and is deleted with it, so only a parentless
    // strip is deleted here.
    if (m_tabs && !m_tabs->parent())
        delete m_tabs.data();
}

QTabWidget *FormOpener::TabStrip()
{
    if (m_tabs)
        return m_tabs;
    m_tabs = new QTabWidget(m_tabHost);
    m_tabs->setObjectName(QStringLiteral("PCForms"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    m_tabs->setFixedHeight(25);
    if (m_tabHost && m_tabHost->layout())
        m_tabHost->layout()->addWidget(m_tabs);
    // Both signals lead to PCFormsChange, so clicking the tab that is already current still brings
    // its window to the front.
    connect(m_tabs.data(), &QTabWidget::tabBarClicked, this, &FormOpener::PCFormsChange);
    connect(m_tabs.data(), &QTabWidget::currentChanged, this, &FormOpener::PCFormsChange);
    return m_tabs;
}

QWidget *FormOpener::OpenWindow(const QString &formName) const
{
    // Names are stored upper-cased, so any case finds the window, and an unknown name gives null.
    return m_open.value(formName.toUpper()).data();
}

void FormOpener::PCFormsChange(int index)
{
    if (!m_tabs || index < 0 || index >= m_tabs->count())
        return;
    // The page's object name is the form name set in showOnStrip.
    const QString name = m_tabs->widget(index)->objectName();
    QWidget *form = OpenWindow(name);
    if (!form) {
        // The window is gone: its tab goes too.
        removeTab(name);
        return;
    }
    if (form->isMinimized())
        form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
}

void FormOpener::removeTab(const QString &formName)
{
    m_open.remove(formName.toUpper());
    if (!m_tabs)
        return;
    // The loop runs backwards so that removing a tab does not shift the indices still to visit;
    // QTabWidget::removeTab does not delete the page, so it is deleted here.
    for (int i = m_tabs->count() - 1; i >= 0; --i) {
        QWidget *page = m_tabs->widget(i);
        if (page->objectName().compare(formName, Qt::CaseInsensitive) == 0) {
            m_tabs->removeTab(i);
            delete page;
        }
    }
}

bool FormOpener::activateExisting(const QString &formName)
{
    QWidget *form = OpenWindow(formName);
    if (!form)
        return false;
    if (form->isMinimized())
        form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
    // A window brought back in tab mode no longer counts as opened modally.
    if (auto *std = qobject_cast<TFStdDev *>(form))
        std->modalOpen = false;
    QTabWidget *tabs = TabStrip();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName().compare(formName, Qt::CaseInsensitive) == 0) {
            // Signals are blocked so that selecting the tab does not run PCFormsChange a second
            // time.
            const QSignalBlocker block(tabs);
            tabs->setCurrentIndex(i);
        }
    return true;
}

void FormOpener::showOnStrip(QWidget *form)
{
    const QString name = form->objectName();
    // Closing deletes the window, and its destroyed signal then removes the tab.
    form->setAttribute(Qt::WA_DeleteOnClose);
    m_open.insert(name.toUpper(), form);
    QTabWidget *tabs = TabStrip();
    auto *sheet = new QWidget;
    sheet->setObjectName(name);
    {
        const QSignalBlocker block(tabs);
        tabs->setCurrentIndex(tabs->addTab(sheet, form->windowTitle()));
    }
    // A closed window takes its tab with it.
    connect(form, &QObject::destroyed, this, [this, name]() { removeTab(name); });
    form->show();
    form->raise();
}

// Every opening passes the one gate of the form rights; the refusal is shown here.
bool FormOpener::mayOpen(FormRights::Opening opening,
                         const QString &formName,
                         const QString &caption,
                         int mode)
{
    const FormRights::OpenVerdict verdict
        = m_sdm.formRights.OpenGate({opening, formName, caption, mode});
    if (verdict.allowed)
        return true;
    if (verdict.error)
        m_sdm.ShowError(verdict.message);
    else
        m_sdm.ShowInfo(verdict.message);
    return false;
}

bool FormOpener::mayOpen(QWidget *form, FormRights::Opening opening, int mode)
{
    return mayOpen(opening, form->objectName(), form->windowTitle(), mode);
}

int FormOpener::OpenForm(const QString &className, int mode, bool modal, const QString &filter)
{
    const QString formName = FormRegistry::FormNameOf(className);
    // Tab mode needs both a non-modal request and the child-window setting; otherwise the form
    // runs to its end in this call.
    const bool tabMode = !modal && m_sdm.ReadFormsAsChildWindows();
    if (tabMode && activateExisting(formName))
        return 0;
    if (!tabMode) {
        // A modal opening replaces a window of that name left open.
        if (QWidget *old = OpenWindow(formName)) {
            removeTab(formName);
            delete old;
        }
    }
    QObject *created = registry.Create(className, m_sdm);
    auto *form = qobject_cast<QWidget *>(created);
    if (!form) {
        delete created;
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Form sınıfı tanımlı değil: ")) + className);
        return 0;
    }
    // A form with no name, or with the generic default FStdDev, is named after its class's form
    // name, which becomes its key in m_open.
    if (form->objectName().isEmpty() || form->objectName() == QLatin1String("FStdDev"))
        form->setObjectName(formName);
    auto *std = qobject_cast<TFStdDev *>(form);
    const auto opening = std ? FormRights::Opening::GenericForm : FormRights::Opening::Window;
    if (!mayOpen(form, opening, mode)) {
        delete form;
        return 0;
    }
    if (std) {
        // Tab mode gives false, while a modal request or the setting being off gives true.
        std->modalOpen = modal || !tabMode;
        std->OpenInMode(mode, filter);
    }
    if (!tabMode) {
        // Only a QDialog runs its own loop here, and its exec result is returned after the form is
        // deleted.
        int result = 0;
        if (auto *dialog = qobject_cast<QDialog *>(form))
            result = dialog->exec();
        delete form;
        return result;
    }
    showOnStrip(form);
    return 0;
}

int FormOpener::ShowFormModal(const QString &className,
                              int page,
                              const QString &argument,
                              QWidget *parent)
{
    QObject *created = registry.Create(className, m_sdm, argument);
    auto *dialog = qobject_cast<QDialog *>(created);
    if (!dialog) {
        delete created;
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Form sınıfı tanımlı değil: ")) + className);
        return 0;
    }
    // Passing the dialog's own flags keeps it a window, because Qt's one-argument setParent resets
    // the window flags.
    if (parent)
        dialog->setParent(parent, dialog->windowFlags());
    if (dialog->objectName().isEmpty() || dialog->objectName() == QLatin1String("FStdDev"))
        dialog->setObjectName(FormRegistry::FormNameOf(className));
    return ShowFormModal(dialog, page);
}

int FormOpener::ShowFormModal(QDialog *form, int page)
{
    // From here the dialog is owned and deleted on every return, whether it was refused or run.
    std::unique_ptr<QDialog> owner(form);
    // Simple dialogs check the open right here; generic forms apply their rights per action.
    const auto opening = qobject_cast<TFSimple *>(form) ? FormRights::Opening::ModalDialog
                                                        : FormRights::Opening::ModalForm;
    if (!mayOpen(form, opening, page))
        return 0;
    // Generic forms reach the page through Initialize and ShowPage; other dialogs switch a child
    // tab widget named "PC" if they have one.
    if (auto *std = qobject_cast<TFStdDev *>(form)) {
        std->modalOpen = true;
        std->Initialize();
        std->ShowPage(page);
    } else if (auto *pc = form->findChild<QTabWidget *>(QStringLiteral("PC"))) {
        pc->setCurrentIndex(page);
    }
    return form->exec();
}

void FormOpener::OpenDefinedForm(const QString &requested, int mode)
{
    const QString name = FormDefinition::DefinedName(requested);
    // The strip is created before the checks, so it exists even when the form is refused or not
    // defined.
    TabStrip();
    if (activateExisting(name))
        return;
    if (!mayOpen(FormRights::Opening::DefinedForm, name, name, mode))
        return;
    FormDefinition d;
    if (!FormDefinition::Read(m_sdm, name, &d)) {
        m_sdm.ShowInfo(QStringLiteral("Form Adını ") + name
                       + QStringLiteral(" Olarak Tanımlamayı Unutmayınız!"));
        // An undefined name opens the form list non-modally in mode 1, filtered to that form name.
        if (registry.Contains(QStringLiteral("TFFormList")))
            OpenForm(QStringLiteral("TFFormList"),
                     1,
                     false,
                     QStringLiteral("FORMADI=") + QuotedSql(name));
        return;
    }
    auto *form = new TFStdDev(m_sdm);
    form->setObjectName(name);
    form->setWindowTitle(d.caption.isEmpty() ? name : d.caption);
    form->modalOpen = false;
    form->OpenInMode(mode);
    m_sdm.RecordFormName(form->windowTitle());
    showOnStrip(form);
}

int FormOpener::OpenFormByName(const QString &name, int mode)
{
    const QString cls = FormDefinition::ClassOf(m_sdm, name);
    // Only a registered class other than the generic form opens through OpenForm, and then
    // modally; every other name, including an unregistered class, takes the defined-form path.
    if (!cls.isEmpty() && cls.compare(QLatin1String("TFStdDev"), Qt::CaseInsensitive) != 0
        && registry.Contains(cls))
        return OpenForm(cls, mode, true);
    OpenDefinedForm(name, mode);
    return 0;
}

int FormOpener::OpenTableList(const QString &tableOrSelect,
                              const QString &filter,
                              const QString &caption)
{
    auto form = std::make_unique<TFStdDev>(m_sdm);
    const QString text = tableOrSelect.trimmed();
    QString name;
    if (text.contains(QLatin1String("SELECT "), Qt::CaseInsensitive)) {
        // Code-written SELECT texts only: the caller is the program, not the user.
        form->tDBG->SetCommandText(text);
        form->tDBG->eNotClrCT = true;
        const int from = int(text.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive));
        // The name is "F" plus the first word after "FROM ": "SELECT * FROM CARI WHERE ..." gives
        // "FCARI".
        name = QStringLiteral("F")
               + text.mid(from + 5).section(u' ', 0, 0, QString::SectionSkipEmpty);
    } else {
        if (!form->tDBG->SetTableNameFromOutside(text)) {
            m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Tablo Bulunamadı : ")) + text);
            return 0;
        }
        name = QStringLiteral("F") + text;
    }
    form->tDBG->eFilter = filter;
    form->useDefinition = false;
    // A SELECT text contains blanks, so it is named by the derived "F" name, while a plain table
    // name keeps its own text.
    form->setObjectName(text.contains(u' ') ? name : text);
    form->setWindowTitle(caption.isEmpty() ? text + QStringLiteral(" Listesi") : caption);
    form->modalOpen = true;
    form->Initialize();
    form->ShowPage(TFStdDev::ListPage);
    // The list always runs modally, and the form is deleted by its owner after exec returns.
    return form->exec();
}
