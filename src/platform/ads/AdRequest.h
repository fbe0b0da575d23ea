// The targeting record every ad load carries. Entries keep the order in which
// they were added, so the state dump and the tests see exactly what the game
// built, in the order it built it.
#pragma once

#include <string>
#include <vector>

namespace hr::ads {

// The ad SDK's name for "any emulator" in the test-device list.
inline constexpr const char* kSimulatorTestDevice = "SIMULATOR";

enum class Gender { Unknown, Male, Female };

class AdRequest {
public:
    enum class EntryKind { TestDevice, Keyword, Gender, Birthday, ChildDirected, Extra };

    struct Entry {
        EntryKind kind;
        std::string key;    // the extra's key; empty for the other kinds
        std::string value;  // device id, keyword, "male", "1985-01-01", "false", extra value
        bool operator==(const Entry&) const = default;
    };

    AdRequest& addTestDevice(std::string deviceId);
    AdRequest& addKeyword(std::string keyword);
    AdRequest& setGender(Gender gender);
    // Calendar date of the user's birthday; month 1-12, day 1-31.
    AdRequest& setBirthday(int year, int month, int day);
    AdRequest& tagForChildDirectedTreatment(bool childDirected);
    AdRequest& addExtra(std::string key, std::string value);

    const std::vector<Entry>& entries() const { return entries_; }

    // One line per entry, e.g. "testDevice SIMULATOR", "extra color_bg=9B30FF".
    static std::string describe(const Entry& entry);
    std::vector<std::string> describeAll() const;

    bool operator==(const AdRequest&) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace hr::ads
