/*
 * Checks an operation right while learning which waiter's entry overrode it, builds the labelled
 * text of a money-removing operation, and writes that text as one LOG row. Allowed replaces the
 * rights prompt only for the length of its single OperationAllowed call. Write masks the text from
 * Text before storing it.
 */
#include "MoneyLog.h"

#include "SecretMask.h"
#include "TFSDM.h"
#include "WaiterSecret.h"

namespace MoneyLog {

bool Allowed(TFSDM &sdm, const QString &operation, QString *approver)
{
    approver->clear();
    PosRights &rights = sdm.posRights;
    // The previous prompt is kept so it can still do the asking and can be put back afterwards.
    // The wrapper captures locals by reference, so it must not outlive this call, which the
    // restore before returning ensures.
    const auto previous = rights.overridePrompt;
    // The prompt is wrapped for this one question, to learn whose entry was accepted.
    rights.overridePrompt
        = [&sdm, &previous, approver](const QString &op,
                                      const std::function<bool(const QString &)> &accept) {
              const auto noting = [&sdm, &accept, approver](const QString &entry) {
                  if (!accept(entry))
                      return false;
                  WaiterSecret secrets(sdm.DB, sdm.settings);
                  // The accepted entry is stored as its keyed hash by now.
                  *approver
                      = sdm.DB
                            .scalar(QStringLiteral("SELECT MAX(GADI) FROM GARSON WHERE GSIFRE=?"),
                                    {secrets.keyedHash(entry)})
                            .toString();
                  return true;
              };
              // An installed prompt keeps its own dialog and only gets noting in place of accept.
              // Without one, the password dialog repeats until an entry is accepted, and
              // cancelling it refuses the operation.
              if (previous)
                  return previous(op, noting);
              for (;;) {
                  QString entry;
                  if (!sdm.ui.inputPassword(
                          sdm.Translate(QStringLiteral("Kasiyer Şifre")),
                          sdm.Translate(QStringLiteral("Yetkiniz Yok Devam Şifresini Giriniz ..."))
                              + u'\n' + op,
                          &entry))
                      return false;
                  if (noting(entry))
                      return true;
              }
          };
    const bool ok = sdm.OperationAllowed(operation);
    rights.overridePrompt = previous;
    return ok;
}

QString Text(const TFSDM &sdm, const Entry &e)
{
    QStringList parts;
    // Product and quantity are left out when empty. Amount, waiter and reason always appear, with
    // the reason last.
    if (!e.product.isEmpty())
        parts << QStringLiteral("Ürün: ") + e.product;
    if (!e.quantity.isEmpty())
        parts << QStringLiteral("Adet: ") + e.quantity;
    parts << QStringLiteral("Tutar: ") + e.amount;
    parts << QStringLiteral("Garson: ") + (sdm.waiterCode + u' ' + sdm.waiterName).trimmed();
    if (!e.approver.isEmpty())
        parts << QStringLiteral("Onaylayan: ") + e.approver;
    parts << QStringLiteral("Sebep: ") + e.reason;
    return parts.join(QStringLiteral("; "));
}

bool Write(TFSDM &sdm, const Entry &e)
{
    const QString text = SecretMask::maskText(Text(sdm, e));
    // The result is at most 5 + 1 + 8 + 1 = 15 characters, matching the user column's cut. For
    // example, "KASIYER" on station "BAR" gives "KASIY(BAR)".
    const QString user = sdm.currentUser.left(5) + u'(' + sdm.stationName.left(8) + u')';
    const QDateTime now = sdm.clock.now();
    QString error;
    const bool ok = sdm.DB.exec(
        QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"table\",\"user\",ISLEM,KAYITNO,DEGISIKLIK,"
                       "ICERIK1) VALUES (?,?,?,?,?,?,?,?)"),
        {sdm.DB.dialect().dateValue(now.date()),
         sdm.regional.formatTime(now.time()),
         QStringLiteral("ADISYON"),
         user.left(15),
         e.operation.left(25),
         QString::number(e.checkId),
         text.left(100),
         text},
        &error);
    if (!ok)
        sdm.ShowError(error);
    return ok;
}

} // namespace MoneyLog
