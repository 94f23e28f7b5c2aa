#pragma once

#include <QString>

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

} // namespace ProductCardRules
