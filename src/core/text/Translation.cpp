/*
 * Translates texts and captions from Turkish into the language of the session. Translate turns
 * away texts the LANG table cannot hold and nested calls, then lookUp reads, records or asks for a
 * translation inside a savepoint. TranslateFormCaptions copies one LANGCAPT column onto components
 * found by objectName. TranslateMenu reads and fills an INI file of menu captions. Captions are
 * set and read through Qt properties.
 */
#include "Translation.h"

#include "IniFile.h"
#include "ProgramIdentity.h"
#include "SessionValues.h"
#include "SqlSavepoint.h"
#include "StationFolder.h"
#include "TVelmoraDB.h"
#include "UserInteraction.h"

#include <QMetaProperty>
#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

Translation::Translation(TVelmoraDB &db,
                         UserInteraction &ui,
                         const StationFolder &station,
                         const SessionValues &session)
    : m_db(db)
    , m_ui(ui)
    , m_station(station)
    , m_session(session)
{}

// The comparison ignores surrounding spaces and case: " english " gives "1".
QString Translation::LanguageIndex(const QString &language)
{
    const QString l = language.trimmed().toUpper();
    if (l == QLatin1String("ENGLISH"))
        return QStringLiteral("1");
    if (l == QLatin1String("GERMAN"))
        return QStringLiteral("2");
    if (l == QLatin1String("RUSSIAN"))
        return QStringLiteral("3");
    return QString();
}

QString Translation::Translate(const QString &text)
{
    const QString language = m_session.language.trimmed();
    // An empty language is handled like Turkish: the text comes back unchanged.
    if (language.isEmpty() || language.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) == 0)
        return text;
    // A text the table cannot hold is shown as it is rather than failing on every showing.
    if (text.trimmed().isEmpty() || text.size() > sentenceWidth || language.size() > languageWidth
        || !m_db.isOpen())
        return text;
    // A message shown while a translation is looked up (its own error) is not translated.
    if (m_busy)
        return text;
    // lookUp may show the input dialog or an error message, and that message passes back through
    // Translate; m_busy makes that nested call return the raw text instead of starting a second
    // look-up.
    m_busy = true;
    const QString result = lookUp(text);
    m_busy = false;
    return result;
}

QString Translation::lookUp(const QString &text)
{
    TVelmoraDB &db = m_db;
    const QString language = m_session.language.trimmed();
    // Messages are often shown while the caller's transaction is open, or after one of its
    // statements failed: the look-up must neither break nor depend on it.
    SqlSavepoint savepoint(db, QStringLiteral("velmora_lang"));
    if (!savepoint.usable())
        return text;
    QString error;
    bool found = false;
    QString sentence;
    QString translation;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT SENTENCE,TRANSLATION FROM LANG WHERE LANG=? "
                                              "AND SENTENCE=?"),
                               {language, text},
                               &error);
        // Only the first matching row is used.
        if (q.isActive() && q.next()) {
            found = true;
            sentence = q.value(0).toString();
            translation = q.value(1).toString();
        }
    }
    bool ok = error.isEmpty();
    QString result = text;
    // A new text is stored with itself as its translation, which marks it as untranslated later;
    // the user is not asked on this first showing.
    if (ok && !found) {
        // Another station may record the same text at the same moment.
        ok = db.exec(QStringLiteral("INSERT INTO LANG (LANG,SENTENCE,TRANSLATION) VALUES "
                                    "(?,?,?) ON CONFLICT DO NOTHING"),
                     {language, text, text},
                     &error);
    } else if (ok) {
        // An empty translation, or one equal to the sentence, counts as missing. Example: an
        // ENGLISH row holding "Kaydet"/"Kaydet" makes the user be asked on each showing until a
        // different answer is stored.
        const bool untranslated = translation.isEmpty() || translation == sentence;
        if (!untranslated) {
            result = translation;
        } else {
            QString answer = text;
            // The dialog opens filled with the text. A cancelled, blank or unchanged answer leaves
            // the row as it is, and the text is shown as it is.
            if (m_ui.inputText(QStringLiteral("Please Enter ") + language
                                   + QStringLiteral(" Translation :"),
                               text,
                               &answer)
                && !answer.trimmed().isEmpty() && answer != text) {
                // An answer longer than the column is cut to sentenceWidth (100) characters before
                // it is stored.
                answer = answer.left(sentenceWidth);
                ok = db.exec(QStringLiteral("UPDATE LANG SET TRANSLATION=? WHERE LANG=? AND "
                                            "SENTENCE=?"),
                             {answer, language, text},
                             &error);
                if (ok)
                    result = answer;
            }
        }
    }
    savepoint.finish(ok);
    // The error is shown after the savepoint is finished, while m_busy is still set, so the
    // message box's own Translate call returns its text untranslated.
    if (!ok)
        m_ui.showMessage(UserInteraction::MessageKind::Error, error);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Captions

// The caption of a component: the "text" of buttons, labels and actions, the "title" of group
// boxes and menus, else the window title. Editors keep their contents.
static void setCaption(QObject *object, const QString &caption)
{
    // Editors and combo boxes are skipped because their text property holds data, not a caption.
    if (object->inherits("QLineEdit") || object->inherits("QTextEdit")
        || object->inherits("QPlainTextEdit") || object->inherits("QAbstractSpinBox")
        || object->inherits("QComboBox"))
        return;
    const QMetaObject *meta = object->metaObject();
    // The first writable property in this order wins, so a widget that has both text and
    // windowTitle gets only its text set.
    for (const char *name : {"text", "title", "windowTitle"}) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0 && meta->property(index).isWritable()) {
            object->setProperty(name, caption);
            return;
        }
    }
}

static QString captionOf(const QObject *object)
{
    // title is tried before text, and only the property's existence is tested, not whether it is
    // writable.
    for (const char *name : {"title", "text"}) {
        if (object->metaObject()->indexOfProperty(name) >= 0)
            return object->property(name).toString();
    }
    return QString();
}

void Translation::TranslateFormCaptions(QObject *form, const QString &languageIndex)
{
    const QString index = languageIndex.trimmed();
    // Only "0" to "5" name a column; any other index, including the empty one LanguageIndex gives
    // for Turkish, returns without touching the form.
    static const QStringList indexes = {QStringLiteral("0"),
                                        QStringLiteral("1"),
                                        QStringLiteral("2"),
                                        QStringLiteral("3"),
                                        QStringLiteral("4"),
                                        QStringLiteral("5")};
    if (!form || !indexes.contains(index) || !m_db.isOpen())
        return;
    // Example: index "2" reads column LANG2, while "0" reads CAPTION.
    const QString column
        = index == QLatin1String("0") ? QStringLiteral("CAPTION") : QStringLiteral("LANG") + index;
    QString error;
    QSqlQuery q = m_db.query(
        QStringLiteral("SELECT * FROM LANGCAPT WHERE FORMNAME=?"), {form->objectName()}, &error);
    if (!q.isActive()) {
        m_ui.showMessage(UserInteraction::MessageKind::Error, error);
        return;
    }
    const QSqlRecord record = q.record();
    const int compAt = record.indexOf(QStringLiteral("COMPNAME"));
    const int captionAt = record.indexOf(column);
    // A table that lacks COMPNAME or the chosen column leaves the form as it is, without a
    // message.
    if (compAt < 0 || captionAt < 0)
        return;
    while (q.next()) {
        const QString component = q.value(compAt).toString().trimmed();
        const QString caption = q.value(captionAt).toString();
        if (component.isEmpty() || caption.isEmpty())
            continue;
        // findChild searches all descendants; among objects sharing a name, only the first one
        // found gets the caption.
        if (QObject *object = form->findChild<QObject *>(component))
            setCaption(object, caption);
    }
}

void Translation::TranslateMenu(QObject *form, const QString &menuName)
{
    if (!form || menuName.isEmpty())
        return;
    QObject *menu = form->findChild<QObject *>(menuName);
    if (!menu)
        return;
    // Lng/ is created first so the file can be saved even when it does not exist yet.
    m_station.ensureFolder(QStringLiteral("Lng"));
    const QString path = m_station.path(QStringLiteral("Lng/") + ProgramIdentity::programName
                                        + form->objectName() + menuName + QStringLiteral(".Ln2"));
    IniFile file(path);
    // A load failure is shown and the menu keeps its captions.
    if (!file.load()) {
        m_ui.showMessage(UserInteraction::MessageKind::Error, file.error());
        return;
    }
    const QString section = m_session.language.trimmed();
    // An empty language leaves the menu as it is; unlike Translate, Turkish gets its own section
    // like any other language.
    if (section.isEmpty())
        return;
    bool written = false;
    std::function<void(QObject *, int)> visit = [&](QObject *parent, int depth) {
        // Depth is 1 for the menu's direct children, so items down to the fourth level are
        // visited.
        if (depth > 4)
            return;
        const QObjectList children = parent->children();
        for (QObject *item : children) {
            const bool isMenu = item->inherits("QMenu");
            if (!isMenu && !item->inherits("QAction"))
                continue;
            // Separators and a menu's own action carry no name.
            if (!item->objectName().isEmpty()) {
                // "Menu X" on the first level, "..Menu X", "...Menu X", "....Menu X" below.
                const QString key = (depth == 1 ? QString() : QString(depth, u'.'))
                                    + QStringLiteral("Menu ") + item->objectName();
                const QString caption = file.value(section, key);
                if (!caption.isEmpty()) {
                    item->setProperty(isMenu ? "title" : "text", caption);
                } else {
                    // An item missing from the file gets its current caption written there, so the
                    // file comes to list every named item it has met.
                    file.setValue(section, key, captionOf(item));
                    written = true;
                }
            }
            if (isMenu)
                visit(item, depth + 1);
        }
    };
    visit(menu, 1);
    // The file is saved only when an item was added.
    if (written && !file.save())
        m_ui.showMessage(UserInteraction::MessageKind::Error, file.error());
}
