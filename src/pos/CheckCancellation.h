#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TFDM;
class TFSDM;

// The cancellation of a closed check: a second, reversing check whose lines and payments
// cancel the first in every sum. It is built in memory from the loaded closed check (each line
// with its quantity negated, the payments negated, a new id, no receipt number yet, today's
// program date) and written in one transaction with the claim on the original: a failure
// leaves no reversal, and an original is cancelled once only, whichever station asks.
//
// The reversal names its original (IPTALFISCOUNTER) and is created open on a free table name
// (the original's table, or a split check of it when that table has a check open). In the
// table mode it waits there to be printed and settled; in the print-and-leave mode it is
// settled at once through settleReversal with the negated payments.
class CheckCancellation
{
public:
    enum class Mode { Table, PrintAndLeave };
    enum class Result { Nothing, Refused, Cancelled, Created, Failed };

    static inline const QString right = QStringLiteral("KAPALI CEK IPTAL");
    static inline const QString reasonSection = QStringLiteral("ADISYONIPTAL");
    static inline const QString stayLeftText
        = QStringLiteral("Misafir Cout Olmuş. İptal İşlemi Yapılamaz...");
    static inline const QString cancelledBeforeText
        = QStringLiteral("Çek Önceden İptal Edilmiş....");
    static inline const QString isReversalText
        = QStringLiteral("Bu Çek Başka Bir Çekin İptal Edilmiş Hali");
    static inline const QString confirmText
        = QStringLiteral(" Masa Nolu Kapanmış Çek İptal Edilecektir.Emin misiniz?");
    static inline const QString createdText
        = QStringLiteral("İptal Çek Oluşturuldu ; Yazdırıp Kaydedeniz !");
    static inline const QString insertCheckText = QStringLiteral("Çeki Yazıcıya Takınız.....");

    CheckCancellation(TFSDM &sdm, TFDM &fdm);

    // The reason window "İptal Sebebi": the chosen reason, or nothing when it was cancelled.
    std::function<std::optional<QString>(const QStringList &reasons)> chooseReason;
    // Print-and-leave mode: settles the loaded reversal with the payments it carries; true
    // when it was settled.
    std::function<bool()> settleReversal;
    // Runs just before the commit (tests make the cancellation fail there).
    std::function<bool(QString *error)> beforeCommit;

    // The whole cancellation of the loaded check. Created: the reversal is loaded in the check
    // module (settled already in the print-and-leave mode when settleReversal said so).
    Result Run(Mode mode);
    qint64 ReversalId() const { return m_reversalId; }

    // The reasons offered, the default one first.
    QStringList Reasons();
    // A table name for the reversal: the original's without its "Z", or the first free split
    // check of it when that table has an open check of the department.
    QString FreeTableName(const QString &closedTable, const QString &department);

private:
    bool isReversal(qint64 id);
    bool hasReversal(qint64 id);
    bool build(Mode mode, const QString &reason, QString *error, bool *refused);
    bool refuse(const QString &text, const QString &colour = QStringLiteral("red"));

    TFSDM &m_sdm;
    TFDM &m_fdm;
    qint64 m_reversalId = 0;
};
