#pragma once

#include <QString>
#include <QVariant>

class TDDSet;
class TFDM;
class UserMessages;

// The arithmetic of the back-office product card: its stock code, cost ratio and target price.
// A division that fails gives 0, so a card without a price or a target shows 0.
namespace ProductCardRules {

// KODU of a stock card: its group followed by its extra code.
QString StockCode(const QString &group, const QString &extraCode);
// GCOST: cost in percent of the price without VAT (MALIYET, SFIYAT1, SATISKDV).
double CostRatio(double cost, double salePrice, double vatRate);
// HEDEFFIYAT: the price with VAT that gives the target cost ratio (MALIYET, HEDEFCOST,
// SATISKDV); rounded to 2 decimals when asked ("Satis"/"Hedef Fiyati yuvarla").
double TargetPrice(double cost, double targetCostRatio, double vatRate, bool round);
// TFIYAT of a product transaction.
double TransactionAmount(double quantity, double price);

inline const QString recipeStockMissingText = QStringLiteral("Stok Kodu Doldurulmalı");
// A recipe line (RECETE) names the stock item it uses (HSTOKID): the refusal when it does not,
// empty when the line may be written.
QString RecipeLineRefusal(const QVariant &stockItem);
// Hooks up a data set of recipe lines: a line without a stock item is refused before it is
// written (with the refusal shown), and after a line is written or deleted the product's cost
// is summed again (TFDM::UpdateRecipeCost).
void AttachRecipeLineRules(TDDSet &recipe, TFDM &fdm, UserMessages &messages);

} // namespace ProductCardRules
