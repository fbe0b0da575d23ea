// The free-coins panel's process-wide flag, read by the advertising facade.
#pragma once

struct InappMenuHandler {
    // Set once the 50-coin button asked for an interstitial; never cleared, so
    // from then on the facade's interstitials no longer carry the player into a level.
    static inline bool InApp = false;
};
