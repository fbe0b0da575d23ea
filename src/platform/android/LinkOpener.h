// Opens web, store and mail links with the system, as the menus, the rating
// dialog, the update notice and the house ads ask for.
//
// Desktop and headless builds vet every link first (see checkLink): only
// http, https, mailto and market links pass; a store-app link
// "market://details?id=PKG" becomes the store's web page, since a desktop has
// no store app. Refused links are logged and recorded, never opened.
//
// Threading: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace hr::android {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // True when the link was handed to the system. The game ignores it: the
    // system reports nothing back about what it then does.
    virtual bool open(const std::string& url) = 0;
};

struct LinkCheck {
    bool allowed = false;
    std::string url;     // the link to open, when allowed
    std::string reason;  // why not, when refused
};

// Refuses links with control characters or whitespace, schemes other than
// http, https (which need a host), mailto and market, and mail links whose
// query sets fields other than subject, body, cc and to. Blanks in a mailto
// link are written %20: the feedback mail puts its subject and body in
// unescaped, and %20 is how a mail link carries a blank. Bytes outside ASCII
// are written %XX. A market link must be exactly "market://details?id=" and a
// package name; it is rewritten to
// https://play.google.com/store/apps/details?id= and the package name.
LinkCheck checkLink(std::string_view url);

// Vets links, logs and records refusals and records what was opened; the
// back-end decides what opening means.
class CheckedLinkOpener : public LinkOpener {
public:
    // The log is borrowed and must outlive the opener.
    explicit CheckedLinkOpener(Log& log) : log_(log) {}
    bool open(const std::string& url) final;

    struct Refusal {
        std::string url;  // as logged: other than printable ASCII shown as \xNN
        std::string reason;
    };
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<Refusal>& refused() const { return refused_; }
    nlohmann::json snapshot() const;

protected:
    // Hands a vetted link to the system; false when that failed (already logged).
    virtual bool launch(const std::string& url) = 0;
    Log& log() { return log_; }

private:
    Log& log_;
    std::vector<std::string> opened_;
    std::vector<Refusal> refused_;
};

// Headless: opening a link only records it.
class HeadlessLinkOpener final : public CheckedLinkOpener {
public:
    using CheckedLinkOpener::CheckedLinkOpener;

protected:
    bool launch(const std::string&) override { return true; }
};

}  // namespace hr::android
