#pragma once

#include "TVelmoraDB.h"

#include <QString>

class TFSDM;

// The branch's own database (DBEnt). Each branch keeps the connection texts of its databases in
// SUBELER; the database can only be opened once the user's branch is known.
class BranchDatabase
{
public:
    // Which connection text of the branch: HOTELCONNSTR, PERSONELCONNSTR or KRMCONNSTR.
    enum class Source { Hotel, Personnel, Accounting };

    explicit BranchDatabase(TFSDM &sdm);

    // Opens ent on the database of the current branch, then completes the columns the shared
    // tables need there. False after the reason was shown.
    bool Open(TVelmoraDB &ent, Source source = Source::Hotel);

    // Reads a connection text of "key=value" pairs separated by ";": "Data Source" or "Server"
    // (host[,port], or a file ending in .db / .sqlite), "Initial Catalog" or "Database", "User
    // ID" or "UID", "Password" or "PWD". A relative file is under folder. False when it names
    // neither a file nor a server database.
    static bool
    ParseConnectionText(const QString &text, const QString &folder, ConnectionParams *params);

    static inline const QString noBranchText
        = QStringLiteral("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz.");

private:
    TFSDM &m_sdm;
};
