#pragma once

#include <QString>

class TFSDM;

// The reprint of a guest's last check ("Adisyonu Tekrar Yazdir"): the card read or typed is a
// hotel guest's key card or a member card, looked up through its keyed hash; the guest's last
// check in the department is printed again when it is closed. The card number is used for the
// look-up only: never written to a log, a message or the screen.
class CheckReprint
{
public:
    struct Found
    {
        enum class Kind {
            Check,       // checkId is the guest's last check, closed
            UnknownCard, // neither a guest's key card nor a member card
            NoCheck,     // the card holder has no check in this department
            OpenCheck,   // the last check is still open: no reprint
        };
        Kind kind = Kind::UnknownCard;
        qint64 checkId = 0;
        // The red message the reprint window shows (empty for Check and NoCheck).
        QString message;
    };

    explicit CheckReprint(TFSDM &sdm);

    // The last check of the card's holder in the department.
    Found FindLastCheck(const QString &cardNumber, const QString &department);

private:
    TFSDM &m_sdm;
};
