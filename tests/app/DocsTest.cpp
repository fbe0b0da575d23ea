// The settings and scenario docs are what a deployer and a test writer read
// first; these checks keep them from naming keys or steps the program no
// longer has, or leaving out a key it defines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/Scenario.h"
#include "app/SettingsFile.h"

namespace hr {
namespace {

std::string readDoc(const std::string& name) {
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/docs/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first cell of each row of the settings table, split where a row names
// several keys ("a.b, a.c").
std::set<std::string> documentedSettingKeys(const std::string& doc) {
    std::set<std::string> keys;
    std::istringstream lines(doc);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| ", 0) != 0 || line.rfind("| key |", 0) == 0)
            continue;
        std::istringstream cell(line.substr(2, line.find(" |", 2) - 2));
        for (std::string key; std::getline(cell, key, ',');) {
            key.erase(0, key.find_first_not_of(' '));
            keys.insert(key);
        }
    }
    return keys;
}

TEST(Docs, TheSettingsTableNamesEveryDefinedKeyAndNoOther) {
    const std::string doc = readDoc("settings.md");
    ASSERT_FALSE(doc.empty()) << "docs/settings.md is missing";
    Settings settings;
    defineDefaultSettings(settings);
    std::set<std::string> defined;
    for (const auto& [key, entry] : settings.entries()) defined.insert(key);
    EXPECT_THAT(documentedSettingKeys(doc), ::testing::ContainerEq(defined));
}

// The language's reference is the first fenced block: one usage a line.
std::vector<std::string> documentedStepLines(const std::string& doc) {
    std::vector<std::string> lines;
    const std::size_t open = doc.find("```\n");
    const std::size_t close = doc.find("```", open + 4);
    if (open == std::string::npos || close == std::string::npos)
        return lines;
    std::istringstream block(doc.substr(open + 4, close - open - 4));
    for (std::string line; std::getline(block, line);)
        if (!line.empty() && line[0] != ' ')
            lines.push_back(line.substr(0, line.find('#')));
    return lines;
}

// A step's name: its first word, or for an expectation its first two.
std::string stepName(const std::string& usage) {
    std::istringstream words(usage);
    std::string verb, second;
    words >> verb >> second;
    return verb == "expect" ? verb + " " + second : verb;
}

TEST(Docs, EveryDocumentedScenarioStepIsOneTheParserKnows) {
    const std::vector<std::string> usages = documentedStepLines(readDoc("scenarios.md"));
    ASSERT_GT(usages.size(), 10u) << "no step reference found in docs/scenarios.md";
    for (const std::string& usage : usages) {
        // "expect active REF | expect inactive REF" documents two steps.
        std::vector<std::string> names{stepName(usage)};
        if (const std::size_t bar = usage.find("| "); bar != std::string::npos)
            names.push_back(stepName(usage.substr(bar + 2)));
        for (const std::string& name : names) {
            // Without its arguments the step is refused for its usage, never as unknown.
            Scenario scenario;
            std::string error;
            parseScenario("doc.scn", name + "\n", scenario, error);
            EXPECT_THAT(error, ::testing::Not(::testing::HasSubstr("unknown")))
                << "docs/scenarios.md documents '" << usage << "'";
        }
    }
}

}  // namespace
}  // namespace hr
