/*
 * Checks the in-memory preference map and its JSON form: one typed value per key, writes that
 * report whether they changed anything, and a round trip through toJson and fromJson. Loading has
 * two levels of failure, and the tests keep them apart. Text that is no store at all gives an
 * error and an empty map, while a bad entry inside a good store is left out and the rest still
 * loads. Each test builds its own map and touches no disk.
 */
#include "platform/prefs/PrefMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace hr {
namespace {

// Comparing bit patterns tells -0.0 from 0.0, which == treats as equal.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST(PrefMap, AKeyHoldsOneTypeAndTheOtherReadsAsAbsent) {
    PrefMap map;
    EXPECT_FALSE(map.findInt("DistanceCovered"));
    EXPECT_FALSE(map.contains("DistanceCovered"));

    map.setFloat("DistanceCovered", 12.5f);
    EXPECT_TRUE(map.contains("DistanceCovered"));
    EXPECT_EQ(map.findFloat("DistanceCovered"), 12.5f);
    // The stored 12.5 is not converted on the way out: a read as the other type finds nothing.
    EXPECT_FALSE(map.findInt("DistanceCovered"));

    // A write of the other type replaces the type, not just the value.
    map.setInt("DistanceCovered", 3);
    EXPECT_EQ(map.findInt("DistanceCovered"), 3);
    EXPECT_FALSE(map.findFloat("DistanceCovered"));
    // Still one entry: the key is not kept once per type.
    EXPECT_EQ(map.size(), 1u);
}

// The game's keys differ by case or a short affix; each must stay its own entry.
TEST(PrefMap, NearlyEqualKeysStaySeparate) {
    const std::vector<std::string> keys = {
        "coins",         "total_coins",  "Music",       "MusicOn",        "music",         "Char_2",
        "Char02Claimed", "cam_pos",      "Char_Pos",    "selected_horse", "Selected_Char", "level",
        "level1",        "level_number", "rating_game", "rating-stars"};
    PrefMap map;
    // Every key gets a different value, so if two keys shared an entry, the later write would show
    // up under the earlier key and the size would fall short.
    for (std::size_t i = 0; i < keys.size(); ++i) map.setInt(keys[i], static_cast<int>(i) + 1);
    ASSERT_EQ(map.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(map.findInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
    }
}

TEST(PrefMap, SetReportsWhetherTheStoredStateChanged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        const char* what;
        PrefValue value;
        bool changed;
    };
    // The steps run in order on one key, so each expectation depends on the value the step before
    // left behind. Floats are compared by representation rather than with ==: 0.0 after -0.0 is a
    // change although the two are equal, and a repeated nan is none although nan never equals
    // itself.
    const std::vector<Step> steps = {
        {"new key", std::int32_t{5}, true},
        {"same int", std::int32_t{5}, false},
        {"other int", std::int32_t{6}, true},
        {"same number as float", 6.0f, true},
        {"same float", 6.0f, false},
        {"negative zero", -0.0f, true},
        {"positive zero after negative", 0.0f, true},
        {"nan", nan, true},
        {"the same nan again", nan, false},
    };
    PrefMap map;
    for (const Step& step : steps) {
        // The type held by the variant picks the setter, so 6 followed by 6.0f really does switch
        // the key from int to float.
        const bool changed = std::holds_alternative<float>(step.value)
                                 ? map.setFloat("k", std::get<float>(step.value))
                                 : map.setInt("k", std::get<std::int32_t>(step.value));
        EXPECT_EQ(changed, step.changed) << step.what;
        // Checked after writes that report no change as well: the map must hold the value either
        // way.
        EXPECT_TRUE(map.holds("k", step.value)) << step.what;
    }
}

TEST(PrefMap, FileFormatIsSortedJsonBySection) {
    PrefMap map;
    map.setInt("coins", 120);
    map.setFloat("DistanceCovered", 12.5f);
    // Set last but expected first in its section, since keys are written in sorted order and not
    // in order of insertion.
    map.setInt("Accelerometer", 0);
    EXPECT_EQ(map.toJson(),
              "{\n"
              "  \"float\": {\n"
              "    \"DistanceCovered\": 12.5\n"
              "  },\n"
              "  \"int\": {\n"
              "    \"Accelerometer\": 0,\n"
              "    \"coins\": 120\n"
              "  }\n"
              "}\n");
    // Both sections are written even when they have no entries.
    EXPECT_EQ(PrefMap().toJson(), "{\n  \"float\": {},\n  \"int\": {}\n}\n");
}

TEST(PrefMap, JsonRoundTripIsBitExact) {
    // Values that a careless conversion to decimal would damage: fractions with no exact binary
    // form, both ends of the range, the smallest denormal and a signed zero.
    const std::vector<float> floats = {0.1f,
                                       1234.567f,
                                       1.0f / 3.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -0.0f};
    PrefMap map;
    for (std::size_t i = 0; i < floats.size(); ++i)
        map.setFloat("f" + std::to_string(i), floats[i]);
    map.setInt("min", std::numeric_limits<std::int32_t>::min());
    map.setInt("max", std::numeric_limits<std::int32_t>::max());
    map.setInt("", 1);
    // Keys must survive too: this one needs JSON escapes, and the next holds UTF-8 sequences of
    // two and four bytes.
    map.setInt("quote\" back\\slash\nnewline", 2);
    map.setInt("Pferd \xC3\xBC \xF0\x9F\x90\x8E", 3);

    const PrefParseResult back = PrefMap::fromJson(map.toJson());
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.skipped(), 0u);
    EXPECT_EQ(back.map, map);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const auto f = back.map.findFloat("f" + std::to_string(i));
        ASSERT_TRUE(f);
        // Map equality alone would not show which float went wrong, and == would let -0.0 come
        // back as 0.0.
        EXPECT_EQ(bits(*f), bits(floats[i])) << floats[i];
    }
}

TEST(PrefMap, SavingNeverThrowsOnUnwritableValues) {
    PrefMap map;
    map.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    map.setFloat("inf", std::numeric_limits<float>::infinity());
    // The byte 0xFF cannot occur in UTF-8, so this key has no exact form in JSON text.
    map.setInt("bad utf8 \xFF", 4);
    map.setInt("kept", 5);

    std::string text;
    ASSERT_NO_THROW(text = map.toJson());
    const PrefParseResult back = PrefMap::fromJson(text);
    ASSERT_EQ(back.error, "");
    // JSON has no non-finite numbers: they come back absent, not as garbage.
    EXPECT_EQ(back.skipped(), 2u);
    EXPECT_FALSE(back.map.contains("nan"));
    EXPECT_FALSE(back.map.contains("inf"));
    // The bad byte comes back as U+FFFD, the replacement character, encoded as EF BF BD. The key
    // is altered but its value is kept.
    EXPECT_EQ(back.map.findInt("bad utf8 \xEF\xBF\xBD"), 4);
    EXPECT_EQ(back.map.findInt("kept"), 5);
}

TEST(PrefMap, UnreadableTextIsAnError) {
    using namespace std::string_literals;
    // Covers text cut short, valid JSON whose top level is no object, trailing text, bad UTF-8 and
    // embedded NULs. The s suffix matters for the NULs: a plain literal would end at the first
    // one, leaving a complete, valid store in the first of those two cases.
    for (const std::string& text :
         {""s, "{"s, "{\"int\": {\"coins\": 1}"s, "[]"s, "42"s, "null"s, "\"int\""s,
          "{\"int\": {}} trailing"s, "\xFF"s, "{\"int\": {\"coins\": 1}}\0{\"lost\": 1}"s,
          "{\"int\": {\"co\0ins\": 1}}"s}) {
        const PrefParseResult r = PrefMap::fromJson(text);
        EXPECT_NE(r.error, "") << text;
        // Nothing read before the error may leak out as a partial map.
        EXPECT_TRUE(r.map.empty()) << text;
    }
}

TEST(PrefMap, EntriesOfTheWrongKindAreLeftOutAndNamed) {
    // The int section takes only integers that fit 32 bits: 2147483648 is one too many, and 2.0 is
    // refused although it is whole. The float section is more lenient and takes the integer 7, but
    // 1e39 lies beyond the largest float, about 3.4e38.
    const PrefParseResult r = PrefMap::fromJson(R"({
        "format": 2,
        "int": {
            "coins": 120, "min": -2147483648, "max": 2147483647,
            "tooBig": 2147483648, "tooSmall": -2147483649, "huge": 18446744073709551615,
            "fraction": 1.5, "wholeFloat": 2.0, "text": "3", "nothing": null, "flag": true,
            "nested": {}
        },
        "float": {
            "DistanceCovered": 2.5, "whole": 7, "text": "x", "nothing": null,
            "beyondFloat": 1e39
        }
    })");
    // Entries left out are not an error; the caller learns of them by name, as section and key
    // joined by a dot.
    ASSERT_EQ(r.error, "");
    // A section the format does not have is left out as a whole.
    EXPECT_THAT(r.leftOut, ::testing::UnorderedElementsAre(
                               "format", "int.tooBig", "int.tooSmall", "int.huge", "int.fraction",
                               "int.wholeFloat", "int.text", "int.nothing", "int.flag",
                               "int.nested", "float.text", "float.nothing", "float.beyondFloat"));
    // The five kept are coins, min and max from the int section, and DistanceCovered and whole
    // from the float section.
    EXPECT_EQ(r.map.size(), 5u);
    EXPECT_EQ(r.map.findInt("coins"), 120);
    EXPECT_EQ(r.map.findInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.map.findInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(r.map.findFloat("DistanceCovered"), 2.5f);
    EXPECT_EQ(r.map.findFloat("whole"), 7.0f);
}

TEST(PrefMap, SectionsThatAreNotObjectsCountAsOneBadEntry) {
    const PrefParseResult r = PrefMap::fromJson(R"({"int": [1, 2], "float": {"x": 1.5}})");
    ASSERT_EQ(r.error, "");
    // The array counts once as a section, not once for each of its two elements, and the float
    // section beside it still loads.
    EXPECT_EQ(r.skipped(), 1u);
    EXPECT_EQ(r.map.findFloat("x"), 1.5f);
}

}  // namespace
}  // namespace hr
