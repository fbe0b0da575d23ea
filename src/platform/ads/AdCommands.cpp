#include "platform/ads/AdCommands.h"

namespace hr::ads {

namespace {

bool parseFill(const std::string& word, bool& fill) {
    if (word != "fill" && word != "nofill")
        return false;
    fill = word == "fill";
    return true;
}

bool parseResult(const std::string& word, ShowResult& result) {
    // Matching against toString keeps the accepted spelling, case included, the same as the
    // printed one. The result is written only on a match, so a bad word leaves the config as it
    // was.
    for (ShowResult candidate : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
        if (word == toString(candidate)) {
            result = candidate;
            return true;
        }
    }
    return false;
}

bool applyFill(bool& target, const std::vector<std::string>& words, std::string& error) {
    bool fill = false;
    // The size test comes first because words[2] exists only when it passes; words[1] is
    // guaranteed by applyAdsCommand. The target is assigned only after parsing, so "ads rewarded
    // maybe" changes nothing.
    if (words.size() != 3 || !parseFill(words[2], fill)) {
        error = "expected: ads " + words[1] + " fill|nofill";
        return false;
    }
    target = fill;
    return true;
}

bool applyBanner(AdStandIn& ads, const std::vector<std::string>& words, std::string& error) {
    if (words.size() == 3 && words[2] == "click") {
        // Goes on to the next visible banner when one refuses the click, and stops at the first
        // that accepts.
        for (const BannerInfo& banner : ads.banners()) {
            if (banner.visible && ads.clickBanner(banner.id))
                return true;
        }
        error = "no visible banner to click, or another ad is on screen";
        return false;
    }
    // Other lines land here too, so "ads banner" alone gets the fill|nofill message.
    return applyFill(ads.config().bannerFill, words, error);
}

bool applyVideo(AdStandIn& ads, const std::vector<std::string>& words, std::string& error) {
    AdStandInConfig& config = ads.config();
    if (words.size() == 4 && words[2] == "result") {
        if (parseResult(words[3], config.videoResult))
            return true;
        error = "expected: ads video result Finished|Skipped|Failed";
        return false;
    }
    // The word count must be checked before words[2] is read, since the line may be just "ads
    // video".
    if ((words.size() == 3 || words.size() == 4) &&
        (words[2] == "ready" || words[2] == "notready")) {
        // The placement name is not checked against a list. Repeating ready or notready for the
        // same name leaves the set unchanged.
        const std::string placement = words.size() == 4 ? words[3] : config.defaultPlacement;
        if (words[2] == "ready") {
            config.readyPlacements.insert(placement);
        } else {
            config.readyPlacements.erase(placement);
        }
        return true;
    }
    error = "expected: ads video ready|notready [PLACEMENT] or ads video result RESULT";
    return false;
}

bool applyFocusRequired(AdStandIn& ads, const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 3 || (words[2] != "on" && words[2] != "off")) {
        error = "expected: ads focus-required on|off";
        return false;
    }
    ads.config().focusRequired = words[2] == "on";
    return true;
}

bool applyScreenAction(AdStandIn& ads, const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 2) {
        error = "expected: ads " + words[1];
        return false;
    }
    // The screen ignores a request when no ad has opened, so this check turns that silence into an
    // error. An ad that is reserved but not yet open counts as not on screen.
    if (!ads.showing()) {
        error = "no ad on screen";
        return false;
    }
    if (words[1] == "close") {
        ads.close();
    } else {
        // The dispatcher lets only "close" and "leave-application" through, so this branch is the
        // latter.
        ads.leaveApplication();
    }
    return true;
}

}  // namespace

bool applyAdsCommand(AdStandIn& ads, const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 2 || words[0] != "ads") {
        error = "expected: ads SUBJECT ...";
        return false;
    }
    const std::string& subject = words[1];
    if (subject == "interstitial")
        return applyFill(ads.config().interstitialFill, words, error);
    if (subject == "rewarded")
        return applyFill(ads.config().rewardedFill, words, error);
    if (subject == "banner")
        return applyBanner(ads, words, error);
    if (subject == "video")
        return applyVideo(ads, words, error);
    if (subject == "focus-required")
        return applyFocusRequired(ads, words, error);
    if (subject == "close" || subject == "leave-application")
        return applyScreenAction(ads, words, error);
    error = "unknown ads command: " + subject;
    return false;
}

}  // namespace hr::ads
