/*
 * Bridges C++ to the browser through small JavaScript functions, each wrapped by a plain C++ call
 * that converts text and flags. The page's hooks on Module are optional: without one, a notice
 * goes to the console and the other calls do nothing. Text from JavaScript arrives as a heap copy,
 * which taken() turns into a std::string.
 */
#include "platform/web/BrowserPage.h"

#include <emscripten.h>

#include <cstdlib>

namespace hr {

namespace {

// clang-format off
EM_JS(double, hr_screen_angle, (), {
    var o = (typeof screen != 'undefined' && screen.orientation) ? screen.orientation.angle : undefined;
    if (typeof o != 'number') o = (typeof window != 'undefined' && typeof window.orientation == 'number') ? window.orientation : 0;
    return o;
});

// An iPad can present itself as a Mac, so MacIntel with more than one touch point counts as iOS
// too.
EM_JS(int, hr_is_ios, (), {
    if (typeof navigator == 'undefined') return 0;
    return (/iPad|iPhone|iPod/.test(navigator.userAgent) ||
            (navigator.platform == 'MacIntel' && navigator.maxTouchPoints > 1)) ? 1 : 0;
});

EM_JS(int, hr_has_touch, (), {
    if (typeof window == 'undefined') return 0;
    return ('ontouchstart' in window || (navigator.maxTouchPoints || 0) > 0) ? 1 : 0;
});

EM_JS(char*, hr_query, (), {
    var q = (typeof location != 'undefined' && location.search) ? location.search.substring(1) : '';
    return allocateUTF8(q);
});

EM_JS(void, hr_show_notice, (const char* text), {
    var t = UTF8ToString(text);
    if (Module.showNotice) Module.showNotice(t); else console.warn(t);
});

EM_JS(void, hr_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, hr_show_ended, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});

// An unset storageProblem becomes an empty string, so the C++ side reads it as no problem.
EM_JS(char*, hr_storage_problem, (), {
    return allocateUTF8(Module.storageProblem || '');
});

EM_JS(void, hr_save_storage, (), {
    if (Module.saveStorage) Module.saveStorage();
});

EM_JS(int, hr_open_link, (const char* url), {
    try {
        // With noopener the browser returns null even when the tab opened.
        window.open(UTF8ToString(url), '_blank', 'noopener');
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::string taken(char* text) {
    std::string out = text ? text : "";
    // allocateUTF8 gets its buffer from malloc, so it is freed here, after the copy; the caller
    // must not use the pointer again.
    std::free(text);
    return out;
}

}  // namespace

double browserScreenAngle() {
    return hr_screen_angle();
}

double browserMotionSign() {
    return hr_is_ios() ? 1.0 : -1.0;
}

bool browserHasTouch() {
    return hr_has_touch() != 0;
}

std::string browserQuery() {
    return taken(hr_query());
}

void browserShowNotice(const std::string& text) {
    hr_show_notice(text.c_str());
}

void browserFirstFrame() {
    hr_first_frame();
}

void browserShowEnded() {
    hr_show_ended();
}

std::string browserStorageProblem() {
    return taken(hr_storage_problem());
}

void browserSaveStorage() {
    hr_save_storage();
}

bool browserOpenLink(const std::string& url) {
    return hr_open_link(url.c_str()) != 0;
}

}  // namespace hr
