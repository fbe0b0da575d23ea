// Scenario scripts: one step a line, `#` starts a comment, texts in double
// quotes. The whole file is parsed before anything runs, so a line that does
// not parse stops the run before the saved progress is touched. Steps before
// the first `wait` or `frames` run before the first scene is built.
// The language is documented in docs/scenarios.md.
#pragma once

#include <string>
#include <vector>

namespace hr {

class Program;

struct ScenarioStep {
    int line = 0;
    std::vector<std::string> words;  // quotes removed
};

struct Scenario {
    std::string file;
    std::vector<ScenarioStep> steps;
};

// False with "FILE:LINE: reason" when a line does not parse.
// `extraVerbs` are steps added by modules (the program's commands).
bool parseScenario(const std::string& file, const std::string& text, Scenario& out,
                   std::string& error, const std::vector<std::string>& extraVerbs = {});
bool loadScenario(const std::string& file, Scenario& out, std::string& error,
                  const std::vector<std::string>& extraVerbs = {});

// Splits a line into words; double-quoted texts are one word (\" and \\ escape).
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

class ScenarioRunner {
public:
    ScenarioRunner(Program& program, const Scenario& scenario)
        : program_(program), scenario_(scenario) {}
    // Runs the steps that come before the first wait or frames step.
    bool runSetup(std::string& error);
    // Runs the rest, frame by frame. False with "FILE:LINE: expected …, found …".
    bool runRest(std::string& error);

private:
    bool runStep(const ScenarioStep& step, std::string& error);

    Program& program_;
    const Scenario& scenario_;
    std::size_t next_ = 0;
};

}  // namespace hr
