#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class TFSDM;

// Finding a guest or card holder by the beginning of a name or room number ("Oda - Hesap Sor"),
// and the read-only inquiry of a room or card. Rows carry the stay's key and person or the
// account's id, never a card number.
class GuestSearch
{
public:
    enum class Page { Guest, Room, Card };

    struct Row
    {
        QString name;
        int person = 1;
        QString room;
        QString checkIn, checkOut;
        QString stayType, board, group, agency, extra1, extra2, note;
        qint64 stay = 0;    // KNO
        qint64 account = 0; // CARIID
    };

    explicit GuestSearch(TFSDM &sdm);

    // The rows of a page whose name or room begins with the text (case as the database's
    // Turkish rules; pattern characters in the text are taken as they are typed).
    QList<Row> Search(Page page, const QString &text);

    // The inquiry: captions and values of a room or card; false with the text the cashier is
    // told when nothing matches.
    using Info = QList<QPair<QString, QString>>;
    bool InquireRoom(const QString &room, Info *info, QString *error);
    bool InquireCard(const QString &card, Info *info, QString *error);

private:
    QString prefix(const QString &text) const;
    QString dateText(const QVariant &v) const;

    TFSDM &m_sdm;
};
