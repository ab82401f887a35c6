/*
 * Gives the currency symbol from the system locale's regional settings.
 */
#include "store/currency_symbol.h"

#include <QLocale>

namespace store {

QString currencySymbol()
{
    return QLocale::system().currencySymbol(QLocale::CurrencySymbol);
}

} // namespace store
