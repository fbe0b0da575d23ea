// horse-ride in a browser tab: the page (web/index.html) has mounted the
// browser's storage at kDataDir and shipped the settings file; the page's
// address may change some settings (app/PageQuery.h). Problems with either
// are shown over the game, which still starts: a bad address with the
// file's settings, a bad file with the built-in ones.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "app/PageProbe.h"
#include "app/PageQuery.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/web/BrowserPage.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kSettingsFile = "/web/settings.toml";

// The one program of the page, for the page's scripts; it lives until the
// tab closes (the browser's loop never returns to main).
hr::Program* pageProgram = nullptr;

}  // namespace

// The page's read-only view of the game (app/PageProbe.h); the browser tests use it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hr_probe(const char* what) {
    static std::string answer;
    answer = pageProgram ? hr::probePage(*pageProgram, what ? what : "") : "{}";
    return answer.c_str();
}

int main() {
    const auto startedAt = std::chrono::steady_clock::now();
    std::vector<std::string> notices;
    hr::Settings settings;
    hr::defineDefaultSettings(settings);
    std::string error;
    if (!hr::loadSettingsFile(kSettingsFile, settings, error)) {
        notices.push_back(error + "; the game starts with its built-in settings");
        settings = hr::Settings();
        hr::defineDefaultSettings(settings);
    }
    const std::size_t before = notices.size();
    const hr::PageQuery query = hr::applyPageQuery(hr::browserQuery(), settings, notices);
    if (notices.size() > before)
        notices.push_back("the page address was ignored; the game starts with its usual settings");

    hr::Options options;
    options.dataDir = kDataDir;
    options.frameReport = true;
    options.mobile = query.touchScheme.value_or(hr::browserHasTouch());
    hr::Program program(options);
    program.settings() = settings;
    if (!program.init(error, false)) {
        hr::browserShowNotice("The game could not start: " + error);
        return 1;
    }
    if (!program.openSavedProgress(error)) {
        // The stored copy is left alone: this visit plays from memory.
        notices.push_back("The saved progress could not be read (" + error +
                          "); this visit keeps its progress in memory.");
        program.openSavedProgress(error, true);
    }
    if (auto* store = dynamic_cast<hr::FilePrefStore*>(&program.prefs()); store && store->writer())
        store->writer()->setAfterSave(hr::browserSaveStorage);
    if (std::string why = hr::browserStorageProblem(); !why.empty()) {
        notices.push_back("This browser does not keep the game's progress (" + why +
                          "): it lasts until the page is closed.");
        program.engine().log().error("Web storage: " + why + "; progress is kept in memory");
    }
    for (const std::string& n : notices) {
        std::fprintf(stderr, "horse-ride: %s\n", n.c_str());
        hr::browserShowNotice(n);
    }
    pageProgram = &program;
    const int rc = hr::runWindowed(program, startedAt);
    pageProgram = nullptr;
    if (rc == 3)
        hr::browserShowNotice("This browser cannot show the game: it needs WebGL2.");
    return rc;
}
