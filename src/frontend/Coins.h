// Paying with the saved balance, as every purchase of the front end does.
#pragma once

#include "game/GameKeys.h"
#include "platform/prefs/PrefStore.h"

namespace hr::frontend {

// Purchases need a balance strictly greater than the price: a balance equal
// to it is not enough. The balance is read again for the subtraction. Whether
// the coins were spent.
inline bool spendCoins(PrefStore& prefs, int price) {
    if (prefs.getInt(PrefKeys::coins) <= price)
        return false;
    prefs.setInt(PrefKeys::coins, prefs.getInt(PrefKeys::coins) - price);
    return true;
}

}  // namespace hr::frontend
