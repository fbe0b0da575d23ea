#include "app/SettingsFile.h"

#include <toml++/toml.h>

#include <vector>

namespace hr {

void defineDefaultSettings(Settings& s) {
    // The application.
    s.define("app.version_name", std::string("1.0"), "Installed version name");
    s.define("app.package_id", std::string("com.example.horseride"), "Package id of the game");
    s.define("app.title", std::string("Horse Ride"), "The game's title, as shared");
    s.define("app.store_link",
             std::string("https://play.google.com/store/apps/details?id=com.example.horseride"),
             "The game's store page");
    s.define("app.second_game_link", std::string("https://example.com/games/second"),
             "The maker's second game");
    s.define("app.third_game_link", std::string("https://example.com/games/third"),
             "The maker's third game");
    s.define("app.more_games_link", std::string("https://example.com/games"),
             "The maker's page of other games");
    s.define("app.privacy_link", std::string("https://example.com/privacy"),
             "The privacy-policy page");
    s.define("app.feedback_email", std::string("feedback@example.com"), "Feedback address");
    s.define("app.pause_on_focus_loss", true, "Pause the ride when the window loses focus");

    // Frame pacing of the window (headless runs keep their fixed rate).
    s.define("display.frame_rate", 60.0,
             "Most frames a second while riding, as the display shows (0: no limit)");
    s.define("display.idle_frame_rate", 30.0,
             "Most frames a second on menus, a paused ride and ad screens (0: no limit)");

    // Ad networks and the games service (ids of a deployment).
    s.define("ads.app_id", std::string("app-horse-ride"), "Ad SDK app id");
    s.define("ads.video_game_id", std::string("1234567"), "Video network game id");
    s.define("ads.boot_interstitial_unit_id", std::string("boot-interstitial"),
             "Interstitial unit shown at boot");
    s.define("ads.interstitial_unit_id", std::string("interstitial"), "Interstitial unit");
    s.define("ads.banner_unit_id", std::string("banner"), "Banner unit");
    s.define("ads.rewarded_unit_id", std::string("rewarded-video"), "Rewarded-video unit");
    s.define("ads.test_mode", false, "Use the test units below");
    s.define("ads.test_interstitial_unit_id", std::string("test-interstitial"),
             "Test interstitial unit");
    s.define("ads.test_banner_unit_id", std::string("test-banner"), "Test banner unit");
    s.define("ads.test_rewarded_unit_id", std::string("test-rewarded-video"), "Test rewarded unit");
    s.define("games.leaderboard_top_riders", std::string("top_riders"), "Leaderboard id");

    // The autopilot (--autoplay): "on" rides to the finish, "crash" into the hurdles.
    s.define("debug.autoplay", std::string(), "Autopilot in the level: empty, on or crash",
             {"", "on", "crash"});

    // Online services; an empty base link leaves the service idle.
    s.define("services.version_base_url", std::string(), "Base link of the version service");
    s.define("services.house_ads_base_url", std::string(), "Base link of the house-ad service");
    s.define("services.publisher_id", std::string(), "House-ad publisher id");
    s.define("services.device_id", std::string(),
             "Device id sent to the house-ad service (empty: derived from the machine)");

    // How the local ad networks and games service behave (scenarios change them with
    // `ads`/`games`).
    s.define("standin.ads.banner_fill", true, "Banner loads succeed");
    s.define("standin.ads.interstitial_fill", true, "Interstitial loads succeed");
    s.define("standin.ads.rewarded_fill", true, "Rewarded-video loads succeed");
    s.define("standin.ads.latency", 0.5, "Real seconds a load takes");
    s.define("standin.ads.display_seconds", 2.0, "Real seconds a full-screen ad runs (headless)");
    s.define("standin.ads.focus_required", false, "An ad's countdown runs only with input focus");
    s.define("standin.ads.video_ready", true, "The second network's placements are ready");
    s.define("standin.ads.video_result", std::string("Finished"), "Finished, Skipped or Failed",
             {"Finished", "Skipped", "Failed"});
    s.define("standin.games.signin", std::string("ok"), "Sign-in outcome: ok, fail or cancel",
             {"ok", "fail", "cancel"});
    s.define("standin.games.latency", 0.5, "Real seconds a sign-in or score report takes");
}

namespace {

struct Pending {
    std::string key;
    Settings::Value value;
    int line;
};

bool collect(const toml::table& table, const std::string& prefix, std::vector<Pending>& out,
             std::string& error, const std::string& path) {
    for (const auto& [k, node] : table) {
        std::string key =
            prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
        int line = static_cast<int>(node.source().begin.line);
        if (const auto* sub = node.as_table()) {
            if (!collect(*sub, key, out, error, path))
                return false;
        } else if (const auto* b = node.as_boolean()) {
            out.push_back({key, b->get(), line});
        } else if (const auto* i = node.as_integer()) {
            out.push_back({key, static_cast<double>(i->get()), line});
        } else if (const auto* f = node.as_floating_point()) {
            out.push_back({key, f->get(), line});
        } else if (const auto* str = node.as_string()) {
            out.push_back({key, str->get(), line});
        } else {
            error = path + ":" + std::to_string(line) + ": setting '" + key +
                    "' must be a boolean, a number or a string";
            return false;
        }
    }
    return true;
}

}  // namespace

bool loadSettingsFile(const std::string& path, Settings& settings, std::string& error) {
    toml::table table;
    try {
        table = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        error = path + ":" + std::to_string(e.source().begin.line) + ": " +
                std::string(e.description());
        return false;
    }
    std::vector<Pending> values;
    if (!collect(table, "", values, error, path))
        return false;
    // Check everything before applying anything, so a bad file changes nothing.
    Settings trial = settings;
    for (const Pending& p : values) {
        std::string why;
        if (!trial.set(p.key, p.value, why)) {
            error = path + ":" + std::to_string(p.line) + ": " + why;
            return false;
        }
    }
    settings = std::move(trial);
    return true;
}

}  // namespace hr
