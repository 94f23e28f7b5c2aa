#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class TVelmoraDB;

// What must hold after any evening, however many stations played it and whichever of them
// died on the way: read from the database and from the bytes the order printers received.
class Invariants
{
public:
    // The names a violation starts with.
    static inline const QString checkIds = QStringLiteral("check ids distinct");
    static inline const QString receiptNumbers = QStringLiteral("receipt numbers distinct");
    static inline const QString orphanLines = QStringLiteral("line without its check");
    static inline const QString folioSum = QStringLiteral("folio rows add up to the check");
    static inline const QString folioOnce = QStringLiteral("folio rows appear once");
    static inline const QString slipMissing = QStringLiteral("sent line on no order slip");
    static inline const QString slipWrongPrinter = QStringLiteral("sent line on another printer");
    static inline const QString tableTwice = QStringLiteral("table with two open checks");
    static inline const QString closingStamp = QStringLiteral("settled check without its stamp");
    static inline const QString voidsExceed = QStringLiteral("voids exceed what was sold");

    struct Report
    {
        QStringList violations; // "<name>: detail"
        int checks = 0;
        int closed = 0;
        int open = 0;
        int lines = 0;
        int sentLines = 0;
        int unsentLines = 0;
        int slipRows = 0;
        int reprints = 0; // a sent line printed more than once (a crash between print and mark)
        int printedUnsent = 0;   // on a slip but not marked sent (a crash; it is printed again)
        int unknownSlipRows = 0; // slip rows of lines no longer in the database
        bool ok() const { return violations.isEmpty(); }
        // True when a violation of that name was found.
        bool names(const QString &invariant) const;
        QString summary() const;
    };

    // slips: the file of every order printer's sink by preparation group. Lines of groups
    // without a file are not looked for on paper.
    static Report Check(TVelmoraDB &db, const QMap<int, QString> &slips);
    // The line ids on the order slips of a sink's bytes, with how often each came.
    static QMap<qint64, int> SlipRows(const QByteArray &bytes);
};
