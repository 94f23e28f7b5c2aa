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
    m_sdm.forms = this;
}

FormOpener::~FormOpener()
{
    if (m_sdm.forms == this)
        m_sdm.forms = nullptr;
    for (auto &w : m_open)
        delete w.data();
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
    connect(m_tabs.data(), &QTabWidget::tabBarClicked, this, &FormOpener::PCFormsChange);
    connect(m_tabs.data(), &QTabWidget::currentChanged, this, &FormOpener::PCFormsChange);
    return m_tabs;
}

QWidget *FormOpener::OpenWindow(const QString &formName) const
{
    return m_open.value(formName.toUpper()).data();
}

void FormOpener::PCFormsChange(int index)
{
    if (!m_tabs || index < 0 || index >= m_tabs->count())
        return;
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
    if (auto *std = qobject_cast<TFStdDev *>(form))
        std->modalOpen = false;
    QTabWidget *tabs = TabStrip();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName().compare(formName, Qt::CaseInsensitive) == 0) {
            const QSignalBlocker block(tabs);
            tabs->setCurrentIndex(i);
        }
    return true;
}

void FormOpener::showOnStrip(QWidget *form)
{
    const QString name = form->objectName();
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

bool FormOpener::isUserDefinitionForm(const QString &formName)
{
    // The group definitions carry levels and rights too: they are guarded like the users.
    return formName == QLatin1String("FUser") || formName == QLatin1String("FUserGrup");
}

bool FormOpener::mayOpenStandard(TFStdDev *form, int mode)
{
    if (!m_sdm.securityActive)
        return true;
    const QString caption = form->windowTitle();
    if (mode == 0)
        return m_sdm.HasListRight(m_sdm.rightsCode, caption);
    return m_sdm.HasRefreshRight(m_sdm.rightsCode, caption)
           || m_sdm.HasSelectRight(m_sdm.rightsCode, caption);
}

void FormOpener::prepareMode(TFStdDev *form, int mode, const QString &filter)
{
    form->openMode = mode;
    form->Initialize();
    TDDSet *set = form->tDBG;
    auto joinFilter = [&]() {
        if (filter.trimmed().isEmpty())
            return;
        set->eFilter = set->eFilter.trimmed().isEmpty()
                           ? filter
                           : set->eFilter + QStringLiteral(" AND ") + filter;
        set->Close();
        set->SetCommandText(QString());
        form->ReloadList();
        if (!set->Active())
            set->Open();
    };
    if (mode == -1) {
        set->eFilter = QStringLiteral("1=0");
        set->Close();
        set->SetCommandText(QString());
        set->Open();
        set->Append();
        form->ShowPage(TFStdDev::RecordPage);
        return;
    }
    if (mode == 1) {
        joinFilter();
        if (set->IsEmpty()) {
            m_sdm.ShowInfo(QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
            set->Append();
        } else if (set->CanModify()) {
            set->Edit();
        }
        form->ShowPage(TFStdDev::RecordPage);
        return;
    }
    joinFilter();
    form->ShowPage(qAbs(mode) == 2 ? TFStdDev::DetailPage : TFStdDev::ListPage);
}

int FormOpener::OpenForm(const QString &className, int mode, bool modal, const QString &filter)
{
    const QString formName = FormRegistry::FormNameOf(className);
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
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Form sınıfı tanımlı değil: "))
                        + className);
        return 0;
    }
    if (form->objectName().isEmpty() || form->objectName() == QLatin1String("FStdDev"))
        form->setObjectName(formName);
    if (isUserDefinitionForm(form->objectName()) && m_sdm.userLevel < 5) {
        // However it is opened, the user and group definitions need the level.
        delete form;
        m_sdm.ShowError(FormRights::userDefinitionLevelError);
        return 0;
    }
    auto *std = qobject_cast<TFStdDev *>(form);
    bool allowed = true;
    if (std) {
        std->modalOpen = modal || !tabMode;
        allowed = mayOpenStandard(std, mode);
    } else {
        if (m_sdm.securityActive)
            allowed = m_sdm.HasRefreshRight(m_sdm.rightsCode, form->windowTitle());
        else
            m_sdm.RecordFormName(form->windowTitle());
    }
    if (!allowed) {
        const QString message = m_sdm.noRightMessage.isEmpty()
                                    ? m_sdm.currentUser
                                          + QStringLiteral(" Kodlu Grup veya Kullanıcının ")
                                          + form->windowTitle()
                                          + QStringLiteral(" Formunu Açma Yetkisi Yok")
                                    : m_sdm.noRightMessage;
        delete form;
        m_sdm.ShowInfo(message);
        return 0;
    }
    if (std)
        prepareMode(std, mode, filter);
    if (!tabMode) {
        int result = 0;
        if (auto *dialog = qobject_cast<QDialog *>(form))
            result = dialog->exec();
        delete form;
        return result;
    }
    showOnStrip(form);
    return 0;
}

int FormOpener::ShowFormModal(const QString &className, int page)
{
    QObject *created = registry.Create(className, m_sdm);
    auto *dialog = qobject_cast<QDialog *>(created);
    if (!dialog) {
        delete created;
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Form sınıfı tanımlı değil: "))
                        + className);
        return 0;
    }
    if (dialog->objectName().isEmpty() || dialog->objectName() == QLatin1String("FStdDev"))
        dialog->setObjectName(FormRegistry::FormNameOf(className));
    return ShowFormModal(dialog, page);
}

int FormOpener::ShowFormModal(QDialog *form, int page)
{
    std::unique_ptr<QDialog> owner(form);
    const bool userDefinitions = isUserDefinitionForm(form->objectName());
    // Simple dialogs check the open right here; generic forms apply their rights per action.
    const bool checkOpen = qobject_cast<TFSimple *>(form) != nullptr;
    const QString refusal = m_sdm.formRights.ModalOpenRefusal(form->windowTitle(), page,
                                                               userDefinitions, checkOpen);
    if (refusal == FormRights::userDefinitionLevelError) {
        m_sdm.ShowError(refusal);
        return 0;
    }
    if (!refusal.isEmpty()) {
        m_sdm.ShowInfo(refusal);
        return 0;
    }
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
    TabStrip();
    if (activateExisting(name))
        return;
    if (m_sdm.securityActive) {
        const bool allowed = mode == 0 ? m_sdm.HasListRight(m_sdm.rightsCode, name)
                                       : (m_sdm.HasRefreshRight(m_sdm.rightsCode, name)
                                          || m_sdm.HasSelectRight(m_sdm.rightsCode, name));
        if (!allowed) {
            m_sdm.ShowInfo(m_sdm.noRightMessage.isEmpty()
                               ? name + QStringLiteral(" Adlı Formu Açma Yetkiniz Yok")
                               : m_sdm.noRightMessage);
            return;
        }
    }
    FormDefinition d;
    if (!FormDefinition::Read(m_sdm, name, &d)) {
        m_sdm.ShowInfo(QStringLiteral("Form Adını ") + name
                       + QStringLiteral(" Olarak Tanımlamayı Unutmayınız!"));
        if (registry.Contains(QStringLiteral("TFFormList")))
            OpenForm(QStringLiteral("TFFormList"), 1, false,
                     QStringLiteral("FORMADI=") + QuotedSql(name));
        return;
    }
    auto *form = new TFStdDev(m_sdm);
    form->setObjectName(name);
    form->setWindowTitle(d.caption.isEmpty() ? name : d.caption);
    form->modalOpen = false;
    prepareMode(form, mode, QString());
    m_sdm.RecordFormName(form->windowTitle());
    showOnStrip(form);
}

int FormOpener::OpenFormByName(const QString &name, int mode)
{
    const QString cls = FormDefinition::ClassOf(m_sdm, name);
    if (!cls.isEmpty() && cls.compare(QLatin1String("TFStdDev"), Qt::CaseInsensitive) != 0
        && registry.Contains(cls))
        return OpenForm(cls, mode, true);
    OpenDefinedForm(name, mode);
    return 0;
}

int FormOpener::OpenTableList(const QString &tableOrSelect, const QString &filter,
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
        name = QStringLiteral("F") + text.mid(from + 5).section(u' ', 0, 0, QString::SectionSkipEmpty);
    } else {
        if (!form->tDBG->SetTableNameFromOutside(text)) {
            m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Tablo Bulunamadı : ")) + text);
            return 0;
        }
        name = QStringLiteral("F") + text;
    }
    form->tDBG->eFilter = filter;
    form->useDefinition = false;
    form->setObjectName(text.contains(u' ') ? name : text);
    form->setWindowTitle(caption.isEmpty() ? text + QStringLiteral(" Listesi") : caption);
    form->modalOpen = true;
    form->Initialize();
    form->ShowPage(TFStdDev::ListPage);
    return form->exec();
}
