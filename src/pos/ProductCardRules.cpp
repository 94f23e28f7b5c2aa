/*
 * Implements the product card's arithmetic as free functions and hooks a recipe data set's events
 * to TFDM and UserMessages. The divisions go through finiteOrZero or an explicit zero test, so
 * none of them yields infinity or NaN.
 */
#include "ProductCardRules.h"

#include "CoreUtilities.h"
#include "TDDSet.h"
#include "TFDM.h"
#include "UserMessages.h"

#include <cmath>

namespace ProductCardRules {

// Turns an infinite or NaN quotient, such as a cost over a tiny net price, into 0.
static double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

QString StockCode(const QString &group, const QString &extraCode)
{
    return group + extraCode;
}

// The price is first stripped of VAT, and the cost is then taken as a percentage of that net.
// Example: cost 20, price 118 and VAT 18 give net 100 and a ratio of 20.
double CostRatio(double cost, double salePrice, double vatRate)
{
    if (salePrice == 0.0)
        return 0.0;
    const double net = salePrice / ((vatRate + 100.0) / 100.0);
    return net == 0.0 ? 0.0 : finiteOrZero(cost * 100.0 / net);
}

// This is the inverse of CostRatio: cost 20 at a target ratio of 20 with VAT 18 gives 20 / 0.2 ×
// 1.18 = 118. A zero target returns 0 before any division.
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

QString RecipeLineRefusal(const QVariant &stockItem)
{
    // A null, blank or zero stock id all count as missing. A text that does not read as a number
    // gives toLongLong 0 and is refused too.
    const bool missing = stockItem.isNull() || stockItem.toString().trimmed().isEmpty()
                         || stockItem.toLongLong() == 0;
    return missing ? recipeStockMissingText : QString();
}

void AttachRecipeLineRules(TDDSet &recipe, TFDM &fdm, UserMessages &messages)
{
    // messages, and fdm below, are captured by reference, so both must outlive the data set's
    // hooks.
    recipe.BeforePost = [&messages](TDDSet &set) {
        const QString refusal
            = RecipeLineRefusal(set.FieldByName(QStringLiteral("HSTOKID")).Value());
        if (refusal.isEmpty())
            return true;
        messages.ShowError(refusal);
        return false;
    };
    // The product of a deleted line is read before the delete: afterwards the row is gone.
    auto product = std::make_shared<qint64>(0);
    // The shared_ptr lets BeforeDelete and AfterDelete, which are separate lambda copies, share
    // the id. AfterDelete skips id 0.
    recipe.BeforeDelete = [product](TDDSet &set) {
        *product = set.FieldByName(QStringLiteral("STOKID")).Value().toLongLong();
        return true;
    };
    recipe.AfterDelete = [&fdm, product](TDDSet &) {
        if (*product != 0)
            fdm.UpdateRecipeCost(*product);
    };
    // The product recosted is the line's STOKID, the product the recipe belongs to, not its
    // ingredient HSTOKID.
    recipe.AfterPost = [&fdm](TDDSet &set) {
        const qint64 id = set.FieldByName(QStringLiteral("STOKID")).Value().toLongLong();
        if (id != 0)
            fdm.UpdateRecipeCost(id);
    };
}

} // namespace ProductCardRules
