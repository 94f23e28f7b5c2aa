/*
 * Decides per form whether the session's rights code may list, change, pick or run each action. It
 * reads the USERD rows keyed by code (KODU) and form caption (FORM), and where no row exists the
 * session's user level decides instead. hasRight serves the three open rights. ApplyFormRights
 * returns the full action set plus the tools menu, which is read from a second row whose caption
 * ends in " MENU". OpenGate is the entry point for openers: it applies the user-definition level
 * gate, hands modal openings to ModalOpenRefusal and words the refusal, while RecordFormName
 * appends captions to the station's Users.Cfg when the session asks for it.
 */
#include "FormRights.h"

#include "IniFile.h"
#include "SessionValues.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "StationFolder.h"
#include "UserMessages.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// True is stored as 1, and as -1 by databases that came from Jet.
bool granted(const QVariant &value)
{
    // toInt of a non-numeric or null value gives 0, so such a value counts as denied.
    const int v = value.toInt();
    return v == 1 || v == -1;
}

// Codes and captions are quoted like every other value: a caption with an apostrophe is
// checked like any other instead of breaking the statement (and so being refused).
QString rowCondition(const QString &code, const QString &caption)
{
    // rowExists and ApplyFormRights both build their WHERE from this, so they address the same
    // row.
    return QStringLiteral(" WHERE KODU = ") + QuotedSql(code) + QStringLiteral(" AND FORM = ")
           + QuotedSql(caption);
}

} // namespace

FormRights::FormRights(SqlExecution &sqlExec,
                       UserMessages &messages,
                       const StationFolder &station,
                       const SessionValues &session)
    : m_sqlExec(sqlExec)
    , m_messages(messages)
    , m_station(station)
    , m_session(session)
{}

// True when USERD holds any row for the pair, whatever its right columns say; hasRight uses this
// to choose between the row and the user level.
bool FormRights::rowExists(const QString &code, const QString &caption)
{
    return m_sqlExec.SqlExists(QStringLiteral("SELECT KODU FROM USERD")
                               + rowCondition(code, caption));
}

bool FormRights::hasRight(const QString &code, const QString &caption, Right right)
{
    // Every check first offers the caption to Users.Cfg, so the captions of forms whose rights are
    // asked become available when rights are defined; RecordFormName decides whether anything is
    // written.
    RecordFormName(caption);
    QString column;
    int levelWithoutRow = 0;
    // levelWithoutRow is the level the user must exceed when no row exists: listing needs level 1
    // or more, refreshing and selecting need 3 or more; e.g. a level 2 user without a row may list
    // but not refresh.
    switch (right) {
    case Right::List:
        column = QStringLiteral("LISTE");
        levelWithoutRow = 0;
        m_messages.ShowStatus(code + QStringLiteral(" İçin ") + caption
                              + QStringLiteral(" Formunda Listeleme Yetkisi Kontrol Edildi"));
        break;
    case Right::Refresh:
        column = QStringLiteral("YENILE");
        levelWithoutRow = 2;
        m_messages.ShowStatus(code + QStringLiteral(" İçin ") + caption
                              + QStringLiteral(" Formunda Yenileme Yetkisi Kontrol Edildi"));
        break;
    // Selecting is checked without a status message.
    case Right::Select:
        column = QStringLiteral("SEC");
        levelWithoutRow = 2;
        break;
    }
    if (!rowExists(code, caption))
        return m_session.userLevel > levelWithoutRow;
    // Once a row exists for the pair, an empty code is refused.
    if (code.isEmpty())
        return false;
    // The row must hold 1 or -1 in the right's column, the same values granted() accepts; any
    // other value refuses.
    return m_sqlExec.SqlExists(
        QStringLiteral("SELECT KODU,FORM,") + column + QStringLiteral(" FROM USERD WHERE KODU = ")
        + QuotedSql(code) + QStringLiteral(" AND (") + column + QStringLiteral(" = 1 OR ") + column
        + QStringLiteral(" = -1) AND FORM = ") + QuotedSql(caption));
}

bool FormRights::HasListRight(const QString &code, const QString &caption)
{
    return hasRight(code, caption, Right::List);
}

bool FormRights::HasRefreshRight(const QString &code, const QString &caption)
{
    return hasRight(code, caption, Right::Refresh);
}

bool FormRights::HasSelectRight(const QString &code, const QString &caption)
{
    return hasRight(code, caption, Right::Select);
}

FormRights::ActionRights
FormRights::ApplyFormRights(const QString &code, const QString &caption, int menuItemCount)
{
    m_messages.ShowStatus(QStringLiteral("User : ") + code + QStringLiteral("    Form : ") + caption
                          + QStringLiteral("  ve  ") + caption + QStringLiteral(" Menu "));
    // The indexes read below follow this column list: 3 is EKLE through 10 DETAY; LISTE at 2 is
    // read only for the menu items.
    const QString columns = QStringLiteral(
        "SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY FROM USERD");
    const int level = m_session.userLevel;
    ActionRights r;
    {
        // The form row is read inside its own block, so its query ends before the menu query of
        // the same name is opened.
        auto q = m_sqlExec.OpenSql(columns + rowCondition(code, caption));
        if (q && q->next()) {
            r.add = granted(q->value(3));
            r.change = granted(q->value(4));
            r.remove = granted(q->value(5));
            r.select = granted(q->value(6));
            r.copy = granted(q->value(7));
            r.print = granted(q->value(8));
            r.report = granted(q->value(9));
            r.detail = granted(q->value(10));
        } else {
            // Without a row the level decides: add, select, copy, print, report and detail need
            // level 2 or more, change needs 3 and remove needs 4; e.g. level 3 gets all but
            // remove.
            r.add = level > 1;
            r.change = level > 2;
            r.remove = level > 3;
            r.select = r.copy = r.print = r.report = r.detail = level > 1;
        }
    }
    // The tools menu has its own row, whose FORM is the caption followed by " MENU".
    auto q = m_sqlExec.OpenSql(columns + rowCondition(code, caption + QStringLiteral(" MENU")));
    // Without a menu row each item follows the level rule of most actions, level above 1.
    const bool menuRow = q && q->next();
    for (int i = 0; i < menuItemCount; ++i) {
        // Item i follows column i + 2 (LISTE, EKLE, ... DETAY); items past the last right
        // follow RAPOR.
        const int column = i <= 8 ? i + 2 : 9;
        // E.g. with 12 items, items 0 to 8 read columns 2 to 10 and items 9 to 11 all read column
        // 9.
        r.menuItems << (menuRow ? granted(q->value(column)) : level > 1);
    }
    return r;
}

QString FormRights::OpenRefusalMessage(const QString &caption) const
{
    // A custom refusal text in the session replaces the built one.
    if (!m_session.noRightMessage.isEmpty())
        return m_session.noRightMessage;
    return m_session.rightsCode + QStringLiteral(" Kodlu Grup veya Kullanicinin ") + caption
           + QStringLiteral(" Formunu Acma Yetkisi Yok");
}

QString FormRights::ModalOpenRefusal(const QString &caption,
                                     int page,
                                     bool userDefinitionForm,
                                     bool checkOpenRight)
{
    // The level gate comes before the security switch, so a user-definition form needs level 5
    // even with the security system off.
    if (userDefinitionForm && m_session.userLevel < 5)
        return userDefinitionLevelError;
    // With either of these false the form opens without a rights check.
    if (!checkOpenRight || !m_session.securityActive)
        return QString();
    // Page 0 needs the list right; any other page needs the refresh right.
    const bool allowed = page == 0 ? HasListRight(m_session.rightsCode, caption)
                                   : HasRefreshRight(m_session.rightsCode, caption);
    return allowed ? QString() : OpenRefusalMessage(caption);
}

// Matching is exact and case-sensitive on the object name.
bool FormRights::IsUserDefinitionForm(const QString &formName)
{
    // The group definitions carry levels and rights too: they are guarded like the users.
    return formName == QLatin1String("FUser") || formName == QLatin1String("FUserGrup");
}

FormRights::OpenVerdict FormRights::OpenGate(const OpenRequest &request)
{
    OpenVerdict verdict;
    // Each refusal fills the shared verdict and returns a copy of it, so every return below ends
    // the gate with one value.
    auto refuse = [&verdict](const QString &message, bool error) {
        verdict.allowed = false;
        verdict.message = message;
        verdict.error = error;
        return verdict;
    };
    const bool userDefinitions = IsUserDefinitionForm(request.formName);
    // Only a modal dialog checks the open right; a modal form passes checkOpenRight as false and
    // meets only the level gate. The error flag is set only for the level refusal.
    if (request.opening == Opening::ModalDialog || request.opening == Opening::ModalForm) {
        const QString refusal = ModalOpenRefusal(request.caption,
                                                 request.mode,
                                                 userDefinitions,
                                                 request.opening == Opening::ModalDialog);
        return refusal.isEmpty() ? verdict : refuse(refusal, refusal == userDefinitionLevelError);
    }
    // A definition opened by name is always a plain generic form, never the user or group
    // window, so only the window classes meet the level gate.
    if (request.opening != Opening::DefinedForm && userDefinitions && m_session.userLevel < 5)
        return refuse(userDefinitionLevelError, true);
    const QString &caption = request.caption;
    // With security off nothing is refused past this point; only a window class records its
    // caption here, because the rights checks that would record it are skipped.
    if (!m_session.securityActive) {
        if (request.opening == Opening::Window)
            RecordFormName(caption);
        return verdict;
    }
    const QString &code = m_session.rightsCode;
    // A window class needs the refresh right. Otherwise mode 0 needs the list right and any other
    // mode the refresh right, with the select right asked only when refresh fails; each check
    // offers the caption to Users.Cfg again.
    const bool allowed = request.opening == Opening::Window ? HasRefreshRight(code, caption)
                         : request.mode == 0
                             ? HasListRight(code, caption)
                             : HasRefreshRight(code, caption) || HasSelectRight(code, caption);
    if (allowed)
        return verdict;
    // The custom refusal text wins over both built texts and is shown as information.
    if (!m_session.noRightMessage.isEmpty())
        return refuse(m_session.noRightMessage, false);
    if (request.opening == Opening::DefinedForm)
        return refuse(caption + QStringLiteral(" Adlı Formu Açma Yetkiniz Yok"), false);
    // Unlike OpenRefusalMessage, this text names the current user rather than the rights code.
    return refuse(m_session.currentUser + QStringLiteral(" Kodlu Grup veya Kullanıcının ") + caption
                      + QStringLiteral(" Formunu Açma Yetkisi Yok"),
                  false);
}

void FormRights::RecordFormName(const QString &caption)
{
    // Nothing is recorded unless the session asks for it, and blank captions never are.
    if (!m_session.recordFormNames || caption.trimmed().isEmpty())
        return;
    const QString path = m_station.path(QStringLiteral("Users.Cfg"));
    // A missing or unreadable file leaves the list empty, so the caption starts a new file.
    QStringList lines;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream s(&in);
        while (!s.atEnd())
            lines << s.readLine();
    }
    // The comparison is exact against whole lines, so a caption that differs only in case or
    // spacing is added again.
    if (lines.contains(caption))
        return;
    lines << caption;
    // QSaveFile writes to a temporary file and replaces Users.Cfg only on commit, so a failed
    // write leaves the old list whole; a file that cannot be opened is skipped silently.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    out.commit();
}
