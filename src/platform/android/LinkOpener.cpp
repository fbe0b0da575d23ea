#include "platform/android/LinkOpener.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <optional>

namespace hr::android {

namespace {

constexpr std::string_view kMarketDetails = "market://details?id=";
constexpr std::string_view kStoreWebPage = "https://play.google.com/store/apps/details?id=";
constexpr std::size_t kLoggedUrlLength = 200;

LinkCheck refuse(std::string reason) {
    return {false, {}, std::move(reason)};
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

bool isPackageName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}

// Scheme per RFC 3986: a letter, then letters, digits, "+", "-" or ".".
std::string schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return {};
    }
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.')
            return {};
        scheme.push_back(static_cast<char>(std::tolower(u)));
    }
    return scheme;
}

bool hasHost(std::string_view rest) {
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' &&
           rest[2] != '#';
}

// Bytes outside ASCII become %XX (how a URI carries UTF-8), so what reaches
// the system, the log and the state dump is plain ASCII; blanks too, where
// the scheme allows them.
std::string percentEncode(std::string_view text, bool blanks) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (blanks && c == ' ')) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// A refused link may hold anything; log and record it as ASCII, with other
// bytes shown as \xNN, so neither the log nor the state dump is garbled.
std::string printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, kLoggedUrlLength)) {
        const auto u = static_cast<unsigned char>(c);
        if (isControl(u) || u >= 0x80) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    if (url.size() > kLoggedUrlLength)
        out += "...";
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A query field name as a mail client reads it: %XX decoded, case folded.
std::string fieldName(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == '%' ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
        }
    }
    return out;
}

// The first field of a mail link's query that is not one of the message's
// own (subject, body, cc, to), or nothing. Some mail clients act on others
// ("attach" adds a file), and a mail link may come from the house-ad
// service. A piece without "=" sets no field: a title with "&" in it, put
// into the feedback link unescaped, leaves one.
std::optional<std::string> foreignMailField(std::string_view rest) {
    static constexpr std::string_view kFields[] = {"subject", "body", "cc", "to"};
    const std::size_t question = rest.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    std::string_view query = rest.substr(question + 1);
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        if (const std::size_t eq = piece.find('='); eq != std::string_view::npos) {
            const std::string name = fieldName(piece.substr(0, eq));
            if (std::find(std::begin(kFields), std::end(kFields), name) == std::end(kFields))
                return name;
        }
        if (amp == std::string_view::npos)
            return std::nullopt;
        query = query.substr(amp + 1);
    }
}

}  // namespace

LinkCheck checkLink(std::string_view url) {
    if (url.empty())
        return refuse("empty link");
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return isControl(static_cast<unsigned char>(c)); })) {
        return refuse("control character in link");
    }
    const std::string scheme = schemeOf(url);
    const std::string_view rest = url.substr(std::min(url.size(), scheme.size() + 1));
    const bool blank = url.find(' ') != std::string_view::npos;
    if (scheme == "mailto") {
        if (rest.empty())
            return refuse("mail link without address");
        if (const auto field = foreignMailField(rest))
            return refuse("mail link field not allowed: " +
                          (field->empty() ? std::string("\"\"") : printable(*field)));
        return {true, "mailto:" + percentEncode(rest, true), {}};
    }
    if (blank)
        return refuse("whitespace in link");
    if (scheme == "http" || scheme == "https") {
        if (!hasHost(rest))
            return refuse("web link without host");
        return {true, scheme + ":" + percentEncode(rest, false), {}};
    }
    if (scheme == "market") {
        const std::string lowered = "market:" + std::string(rest);
        if (lowered.compare(0, kMarketDetails.size(), kMarketDetails) != 0 ||
            !isPackageName(std::string_view(lowered).substr(kMarketDetails.size()))) {
            return refuse("store link other than market://details?id=PACKAGE");
        }
        return {true, std::string(kStoreWebPage) + lowered.substr(kMarketDetails.size()), {}};
    }
    return refuse(scheme.empty() ? "link without scheme" : "scheme not allowed: " + scheme);
}

bool CheckedLinkOpener::open(const std::string& url) {
    LinkCheck check = checkLink(url);
    if (!check.allowed) {
        log_.error("Link refused (" + check.reason + "): " + printable(url));
        refused_.push_back({printable(url), check.reason});
        return false;
    }
    if (!launch(check.url))
        return false;
    opened_.push_back(std::move(check.url));
    return true;
}

nlohmann::json CheckedLinkOpener::snapshot() const {
    nlohmann::json refused = nlohmann::json::array();
    for (const Refusal& r : refused_) refused.push_back({{"url", r.url}, {"reason", r.reason}});
    return {{"opened", opened_}, {"refused", std::move(refused)}};
}

}  // namespace hr::android
