#include "ProductCardRules.h"

#include "CoreUtilities.h"

#include <cmath>

namespace ProductCardRules {

static double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

QString StockCode(const QString &group, const QString &extraCode)
{
    return group + extraCode;
}

double CostRatio(double cost, double salePrice, double vatRate)
{
    if (salePrice == 0.0)
        return 0.0;
    const double net = salePrice / ((vatRate + 100.0) / 100.0);
    return net == 0.0 ? 0.0 : finiteOrZero(cost * 100.0 / net);
}

double TargetPrice(double cost, double targetCostRatio, double vatRate, bool round)
{
    if (targetCostRatio == 0.0)
        return 0.0;
    const double price
        = finiteOrZero(cost / (targetCostRatio / 100.0) * ((vatRate + 100.0) / 100.0));
    return round ? CoreUtilities::RoundTo(price, 2) : price;
}

double TransactionAmount(double quantity, double price)
{
    return quantity * price;
}

} // namespace ProductCardRules
