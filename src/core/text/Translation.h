#pragma once

#include <QString>

class QObject;
class StationFolder;
class TVelmoraDB;
class UserInteraction;
struct SessionValues;

// The program is written in Turkish and shown in the user's language through three
// self-filling stores: message texts in LANG, component captions in LANGCAPT, and menu
// captions in one INI file per form and menu under Lng/. The system data module installs
// Translate as its translator, so every message box passes through it.
//
// Captions are set through Qt properties ("text", "title", "windowTitle"), found by objectName,
// so this class needs no widget headers.
class Translation
{
public:
    // The stores are read on the connection and in the station's Lng/ folder, for the language
    // of the run; a missing translation is asked of the user.
    Translation(TVelmoraDB &db,
                UserInteraction &ui,
                const StationFolder &station,
                const SessionValues &session);

    // The text in the current language; the text itself for Turkish. A text seen for the first
    // time in a language is recorded in LANG; while its translation still equals the text, the
    // user is asked for one ("Please Enter " + language + " Translation :").
    QString Translate(const QString &text);

    // Sets the captions of the form's components from LANGCAPT: index "0" the Turkish CAPTION,
    // "1" to "5" the columns LANG1 to LANG5. Components the form lacks and empty captions are
    // skipped.
    void TranslateFormCaptions(QObject *form, const QString &languageIndex);

    // Sets the captions of a menu (the child of form named menuName: a menu bar or a menu)
    // from Lng/ + program name + form name + menu name + ".Ln2", section = language. Items are
    // the named QMenu and QAction children, four levels deep, in the order they were made; an
    // item without a caption in the file has its current caption written there.
    void TranslateMenu(QObject *form, const QString &menuName);

    // The LANGCAPT column index the generic forms use for a language: "1" ENGLISH, "2" GERMAN,
    // "3" RUSSIAN; empty for any other (Turkish included), where captions stay as they are.
    static QString LanguageIndex(const QString &language);

    static constexpr int sentenceWidth = 100; // LANG.SENTENCE, LANG.TRANSLATION
    static constexpr int languageWidth = 15;  // LANG.LANG

private:
    QString lookUp(const QString &text);

    TVelmoraDB &m_db;
    UserInteraction &m_ui;
    const StationFolder &m_station;
    const SessionValues &m_session;
    bool m_busy = false;
};
