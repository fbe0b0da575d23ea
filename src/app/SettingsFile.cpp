#include "app/SettingsFile.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/engine/TextLines.h"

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
    // A phone's browser reports 2 to 3 device pixels per CSS pixel; drawing
    // every one costs four to nine times the pixels of the page's own size.
    s.define("display.pixel_ratio_limit", 1.5,
             "Web page: most drawn pixels per CSS pixel of the canvas (0: the device's own ratio)",
             Settings::Range{0.0, 8.0});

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
    s.define("standin.ads.latency", 0.5, "Real seconds a load takes", {0.0, 60.0});
    s.define("standin.ads.display_seconds", 2.0, "Real seconds a full-screen ad runs (headless)",
             {0.0, 600.0});
    s.define("standin.ads.focus_required", false, "An ad's countdown runs only with input focus");
    s.define("standin.ads.video_ready", true, "The second network's placements are ready");
    s.define("standin.ads.video_result", std::string("Finished"), "Finished, Skipped or Failed",
             {"Finished", "Skipped", "Failed"});
    s.define("standin.games.signin", std::string("ok"), "Sign-in outcome: ok, fail or cancel",
             {"ok", "fail", "cancel"});
    s.define("standin.games.latency", 0.5, "Real seconds a sign-in or score report takes",
             {0.0, 60.0});
}

namespace {

struct Pending {
    std::string key;
    Settings::Value value;
    int line;
};

// What toml++ 3.3 must not be shown. Its parser recurses once per dotted part
// of a key and runs out of stack on a long one; and its whitespace test
// reaches an "unreachable" branch for most characters other than ASCII,
// wherever its scanner looks at one. So the parser gets pure ASCII: inside
// basic strings a character becomes its \u escape, a literal string becomes
// the basic string of the same value, and in comments it becomes "?". TOML
// allows such characters nowhere else, so there they are refused, as are
// keys of more than kMaxSettingKeyParts parts. Lines keep their numbers.
class TomlToAscii {
public:
    explicit TomlToAscii(std::string_view text) : text_(text) { out_.reserve(text.size()); }

    // The text to parse, or the first fault.
    std::optional<TextFault> run(std::string& ascii) {
        while (i_ < text_.size() && !fault_) step();
        ascii = std::move(out_);
        return fault_;
    }

private:
    void step() {
        const char c = text_[i_];
        if (c == '#') {
            comment();
        } else if (c == '"' || c == '\'') {
            string(c);
            part();
        } else if (bareKeyChar(c)) {
            while (i_ < text_.size() && bareKeyChar(text_[i_])) out_ += text_[i_++];
            part();
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            fail("a character other than ASCII outside quotes and comments");
        } else {
            if (c == '.') {
                dot_ = true;
            } else if (c != ' ' && c != '\t') {
                parts_ = 0;
                dot_ = false;
            }
            line_ += c == '\n';
            out_ += text_[i_++];
        }
    }

    static bool bareKeyChar(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    }

    // Numbers and dates have at most two dotted parts; only keys have more.
    void part() {
        parts_ = dot_ ? parts_ + 1 : 1;
        dot_ = false;
        if (parts_ > kMaxSettingKeyParts && !fault_)
            fail("key deeper than " + std::to_string(kMaxSettingKeyParts) + " parts");
    }

    void comment() {
        while (i_ < text_.size() && text_[i_] != '\n') {
            if (static_cast<unsigned char>(text_[i_]) >= 0x80) {
                out_ += '?';
                i_ += std::max<std::size_t>(utf8SequenceLength(text_, i_), 1);
            } else {
                out_ += text_[i_++];
            }
        }
    }

    bool at(std::string_view what) const { return text_.substr(i_, what.size()) == what; }

    // A string starting at i_, one line or three quotes long, written as a
    // basic string. An unterminated one ends at its line's end, unterminated
    // still, and the parser says so.
    void string(char quote) {
        const bool literal = quote == '\'';
        const std::string_view delimiter =
            at(std::string(3, quote)) ? text_.substr(i_, 3) : text_.substr(i_, 1);
        const bool multiline = delimiter.size() == 3;
        const std::string open = multiline ? "\"\"\"" : "\"";
        out_ += open;
        i_ += delimiter.size();
        while (i_ < text_.size()) {
            const char c = text_[i_];
            const auto byte = static_cast<unsigned char>(c);
            if (at(delimiter)) {
                i_ += delimiter.size();
                // """a""""" holds a"": up to two quotes more belong to the string.
                for (int k = 0; multiline && k < 2 && i_ < text_.size() && text_[i_] == quote; ++k)
                    out_ += text_[i_++];
                out_ += open;
                return;
            }
            if (c == '\n' && !multiline)
                return;
            if (byte >= 0x80) {
                escapeCharacter();
            } else if (literal && (c == '\\' || c == '"')) {
                out_ += '\\';
                out_ += text_[i_++];
            } else if (!literal && c == '\\' && i_ + 1 < text_.size()) {
                // An escape stays as it was; one of a non-ASCII character is no
                // escape and must stay an error.
                out_ += text_[i_++];
                if (static_cast<unsigned char>(text_[i_]) >= 0x80) {
                    out_ += '?';
                    i_ += std::max<std::size_t>(utf8SequenceLength(text_, i_), 1);
                } else {
                    line_ += text_[i_] == '\n';
                    out_ += text_[i_++];
                }
            } else {
                line_ += c == '\n';
                out_ += text_[i_++];
            }
        }
    }

    // The UTF-8 character at i_ (checked well formed before) as \uXXXX or \UXXXXXXXX.
    void escapeCharacter() {
        const std::size_t length = std::max<std::size_t>(utf8SequenceLength(text_, i_), 1);
        const auto lead = static_cast<unsigned char>(text_[i_]);
        std::uint32_t code = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text_[i_ + k]) & 0x3Fu);
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, code > 0xFFFF ? "\\U%08X" : "\\u%04X", code);
        out_ += escaped;
        i_ += length;
    }

    void fail(std::string reason) { fault_ = TextFault{line_, std::move(reason)}; }

    std::string_view text_;
    std::string out_;
    std::size_t i_ = 0;
    int line_ = 1;
    int parts_ = 0;     // dotted parts in the current run
    bool dot_ = false;  // a dot since the last part
    std::optional<TextFault> fault_;
};

std::string lineError(const std::string& name, int line, const std::string& reason) {
    return name + ":" + std::to_string(line) + ": " + reason;
}

bool collect(const toml::table& table, const std::string& prefix, int depth,
             std::vector<Pending>& out, std::string& error, const std::string& name) {
    for (const auto& [k, node] : table) {
        std::string key =
            prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
        int line = static_cast<int>(node.source().begin.line);
        if (const auto* sub = node.as_table()) {
            // Tables nest through headers, dotted keys and inline tables alike.
            if (depth + 1 >= kMaxSettingKeyParts) {
                error =
                    lineError(name, line,
                              "key deeper than " + std::to_string(kMaxSettingKeyParts) + " parts");
                return false;
            }
            if (!collect(*sub, key, depth + 1, out, error, name))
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
            error = lineError(
                name, line,
                "setting '" + escapeText(key, 80) + "' must be a boolean, a number or a string");
            return false;
        }
    }
    return true;
}

}  // namespace

bool loadSettingsFile(const std::string& path, Settings& settings, std::string& error) {
    const std::string shownPath = escapeText(path);  // a file name may hold any byte
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = shownPath + ": cannot be read";
        return false;
    }
    // One byte over the cap is enough to know; a device file never ends.
    std::string text(kMaxSettingsFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = shownPath + ": cannot be read";
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxSettingsFileBytes) {
        error = shownPath + ": larger than " + std::to_string(kMaxSettingsFileBytes >> 20) +
                " MiB; a settings file is a few lines";
        return false;
    }
    return loadSettingsText(text, shownPath, settings, error);
}

bool loadSettingsText(std::string_view text, const std::string& name, Settings& settings,
                      std::string& error) {
    std::string ascii;
    std::optional<TextFault> fault = findTextFault(text);
    if (!fault)
        fault = TomlToAscii(text).run(ascii);
    if (fault) {
        error = lineError(name, fault->line, fault->reason);
        return false;
    }
    toml::table table;
    try {
        table = toml::parse(ascii, std::string_view(name));
    } catch (const toml::parse_error& e) {
        error =
            lineError(name, static_cast<int>(e.source().begin.line), escapeText(e.description()));
        return false;
    }
    std::vector<Pending> values;
    if (!collect(table, "", 0, values, error, name))
        return false;
    // Check everything before applying anything, so a bad file changes nothing.
    Settings trial = settings;
    for (const Pending& p : values) {
        std::string why;
        if (!trial.set(p.key, p.value, why)) {
            error = lineError(name, p.line, why);
            return false;
        }
    }
    settings = std::move(trial);
    return true;
}

}  // namespace hr
