#pragma once

#include <QString>

// The names the program goes by: its rows of CONFIG carry programName, its upgrade steps the
// version text, its window the title.
struct ProgramIdentity
{
    static inline const QString programName = QStringLiteral("FPOS");
    static constexpr int moduleCode = 8;
    static inline const QString applicationSection = QStringLiteral("Hotel");
    static inline const QString templateDatabaseFile = QStringLiteral("RawHotel.db");
    static inline const QString versionText = QStringLiteral("Tavro 2.0");
    static inline const QString applicationTitle = QStringLiteral("Velmora POS Sistemi");
};
