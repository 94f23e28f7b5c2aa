#pragma once

#include <QString>

class TFSDM;

// The rules of the check archive list ("Adisyon Listesi"): which checks each choice of the
// list shows, and the deletion of a check from it. The list's conditions are joined only from
// those that apply, so no choice leaves a dangling AND. A check is deleted with its lines in
// one transaction, only while it is open, and one whose lines were sent to a preparation
// point or printed on a check only with the caller's permission (and an activity-log line).
class CheckArchive
{
public:
    // "Liste": "Günlük Açık", "Günlük Hepsi", "Arşiv".
    enum class Source { DailyOpen, DailyAll, Archive };
    struct Filter
    {
        Source source = Source::DailyOpen;
        bool withVoids = false;  // "İçinde İade Bulunanlar"
        bool onAccount = false;  // "Cari Hesaplar"
        bool discounted = false; // "İndirimliler"
    };

    // The header table (or view) and the line table of a source.
    static QString HeaderTable(Source source);
    static QString LineTable(Source source);
    // The list's condition; "1=1" when nothing narrows it.
    static QString Condition(const Filter &filter);

    enum class DeleteResult {
        Deleted,
        ArchiveMode, // "Arşiv" shows archived checks, which are never deleted here
        NotFound,    // gone meanwhile (closed into the archive, or deleted elsewhere)
        Closed,      // a closed check keeps its settlement: cancelled, never deleted
        NeedsRight,  // lines were sent or printed: asks the caller's permission first
        Failed,      // the database refused; nothing was deleted
    };

    explicit CheckArchive(TFSDM &sdm);

    // Deletes the check and its lines in one transaction. allowSent: the caller obtained the
    // permission to delete a check with sent or printed lines (logged in the activity log).
    DeleteResult
    DeleteCheck(qint64 checkId, Source source, bool allowSent, QString *error = nullptr);
    // The user's text for a result that is not Deleted.
    static QString Message(DeleteResult result);

private:
    TFSDM &m_sdm;
};
