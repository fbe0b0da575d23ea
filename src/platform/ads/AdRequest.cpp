/*
 * Builds an ad request as an ordered list of kind, key and value entries, and renders them as text
 * lines. Each setter appends one entry and returns the request itself, so calls can be chained.
 * Values are turned into text when added, which lets describe simply put a label in front of them.
 */
#include "platform/ads/AdRequest.h"

#include <cstdio>

namespace hr::ads {

AdRequest& AdRequest::addTestDevice(std::string deviceId) {
    entries_.push_back({EntryKind::TestDevice, {}, std::move(deviceId)});
    return *this;
}

AdRequest& AdRequest::addKeyword(std::string keyword) {
    entries_.push_back({EntryKind::Keyword, {}, std::move(keyword)});
    return *this;
}

// Appends like the other setters: a second call adds another entry and leaves the first in place.
AdRequest& AdRequest::setGender(Gender gender) {
    const char* name = gender == Gender::Male     ? "male"
                       : gender == Gender::Female ? "female"
                                                  : "unknown";
    entries_.push_back({EntryKind::Gender, {}, name});
    return *this;
}

AdRequest& AdRequest::setBirthday(int year, int month, int day) {
    char text[32];
    // Zero padding gives fixed-width dates, so 1985, 3, 7 becomes "1985-03-07". The date is not
    // validated, and snprintf cuts off text that would overrun the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    entries_.push_back({EntryKind::Birthday, {}, text});
    return *this;
}

AdRequest& AdRequest::tagForChildDirectedTreatment(bool childDirected) {
    // False is recorded as well, so an explicit false differs from never having called this, both
    // in the dump and in operator==.
    entries_.push_back({EntryKind::ChildDirected, {}, childDirected ? "true" : "false"});
    return *this;
}

AdRequest& AdRequest::addExtra(std::string key, std::string value) {
    entries_.push_back({EntryKind::Extra, std::move(key), std::move(value)});
    return *this;
}

std::string AdRequest::describe(const Entry& entry) {
    switch (entry.kind) {
        case EntryKind::TestDevice:
            return "testDevice " + entry.value;
        case EntryKind::Keyword:
            return "keyword " + entry.value;
        case EntryKind::Gender:
            return "gender " + entry.value;
        case EntryKind::Birthday:
            return "birthday " + entry.value;
        case EntryKind::ChildDirected:
            return "childDirected " + entry.value;
        case EntryKind::Extra:
            return "extra " + entry.key + "=" + entry.value;
    }
    // Reached only if kind holds a value outside the enum.
    return {};
}

std::vector<std::string> AdRequest::describeAll() const {
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    for (const Entry& entry : entries_) lines.push_back(describe(entry));
    return lines;
}

}  // namespace hr::ads
