#pragma once

#include <QList>
#include <QString>

class SqlExecution;
class StationFolder;
class UserMessages;
struct SessionValues;

// The back-office rights of one form, found by its caption: a USERD row of the rights code
// grants or denies each action; without a row the user level decides. The checks apply only
// while the security system is on; the callers test that.
class FormRights
{
public:
    // The rights of the run's user (rights code, level); the captions are recorded in the
    // station's Users.Cfg.
    FormRights(SqlExecution &sqlExec,
               UserMessages &messages,
               const StationFolder &station,
               const SessionValues &session);

    // The actions of a generic form, and the items of its tools menu by position.
    struct ActionRights
    {
        bool add = true;
        bool change = true;
        bool remove = true;
        bool select = true;
        bool copy = true;
        bool print = true;
        bool report = true;
        bool detail = true;
        QList<bool> menuItems;
    };

    // May open and list / change (refresh page) / pick a record of the form.
    bool HasListRight(const QString &code, const QString &caption);
    bool HasRefreshRight(const QString &code, const QString &caption);
    bool HasSelectRight(const QString &code, const QString &caption);

    // The rights of every action of a form with menuItemCount items in its tools menu.
    ActionRights ApplyFormRights(const QString &code, const QString &caption, int menuItemCount);

    // The opening gate of a modal form: empty when it may open, else the message to show.
    // userDefinitionForm: the form needs level 5; checkOpenRight: simple dialogs and the older
    // list forms check the list (page 0) or refresh right.
    QString ModalOpenRefusal(const QString &caption,
                             int page,
                             bool userDefinitionForm,
                             bool checkOpenRight);
    // The refusal of an opener: the custom text of "Ozel Yetkiniz Yok Mesajı" when set.
    QString OpenRefusalMessage(const QString &caption) const;

    // Adds a caption to Users.Cfg (the captions offered when rights are defined), while
    // "Form Adı Kaydet Modu" is on.
    void RecordFormName(const QString &caption);

    static inline const QString userDefinitionLevelError
        = QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır");

    // How an opener opens a form; each way asks its own rights and words its own refusal.
    enum class Opening {
        GenericForm, // a generic data form of a registered class
        Window,      // any other registered window class
        DefinedForm, // a FORMLAR definition opened by its name on a generic form
        ModalDialog, // a simple dialog shown modally
        ModalForm,   // any other form shown modally (a generic form applies rights per action)
    };
    struct OpenRequest
    {
        Opening opening = Opening::GenericForm;
        QString formName; // the form's name (objectName), e.g. "FUser"
        QString caption;  // the caption the rights rows name; a defined form's name
        int mode = 0;     // the open mode (0 list, 1 record, -1 new, 2 detail); modal: the page
    };
    struct OpenVerdict
    {
        bool allowed = true;
        QString message;    // the refusal to show
        bool error = false; // shown as an error (the level gate), else as information
    };
    // The one gate of every opener. With the security system on, a list (mode 0) needs the
    // list right and any other mode the refresh or the select right; other window classes need
    // the refresh right. The user and group windows need user level 5 whatever the security
    // system says (a definition opened by name is a plain generic form). A modal opening is
    // gated by ModalOpenRefusal. With the security system off the caption of a window class is
    // recorded for Users.Cfg.
    OpenVerdict OpenGate(const OpenRequest &request);
    // The user and group definitions, which need user level 5.
    static bool IsUserDefinitionForm(const QString &formName);

private:
    enum class Right { List, Refresh, Select };
    bool hasRight(const QString &code, const QString &caption, Right right);
    bool rowExists(const QString &code, const QString &caption);

    SqlExecution &m_sqlExec;
    UserMessages &m_messages;
    const StationFolder &m_station;
    const SessionValues &m_session;
};
