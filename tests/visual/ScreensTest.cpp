// The real program, rendered offscreen: each screen is reached by a short
// scenario, saved as a PNG and checked by facts a person would notice if the
// picture broke (a blank frame, a panel missing, text in the wrong corner, the
// horse gone). Regions are in picture pixels of a 1280x720 shot, y downwards,
// and every fact leaves room for the software rasteriser's small differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

constexpr int kW = 1280, kH = 720;

struct Rgb {
    int r, g, b;
    int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

struct Box {
    int x0, y0, x1, y1;  // half-open
};

std::string describe(Box b) {
    std::ostringstream s;
    s << "x " << b.x0 << ".." << b.x1 << ", y " << b.y0 << ".." << b.y1;
    return s.str();
}

using Pass = std::function<bool(Rgb)>;

bool bright(Rgb c) {
    return c.luma() > 200;
}
bool dark(Rgb c) {
    return c.luma() < 70;
}
// The buttons' orange and the HUD's yellow text, both warm and saturated.
bool orange(Rgb c) {
    return c.r > 190 && c.g > 110 && c.g < 170 && c.b < 80;
}
bool yellow(Rgb c) {
    return c.r > 180 && c.g > 160 && c.b < 120 && c.r - c.b > 90;
}
// The grey-blue of the secondary buttons.
bool slate(Rgb c) {
    return c.b > c.r + 20 && c.b > c.g + 10 && c.luma() > 70 && c.luma() < 130;
}
// Dim enough for yellow and white text to read on it.
bool dim(Rgb c) {
    return c.luma() < 110;
}
bool skyBlue(Rgb c) {
    return c.b > 200 && c.b > c.r + 40 && c.b >= c.g;
}
// The bay coat in light and shade: red over green over blue in steep steps,
// which the dirt of the track (a flatter brown) and the grass do not have.
bool bayCoat(Rgb c) {
    return c.r > 25 && c.r < 200 && c.r * 100 > c.g * 145 && c.g * 100 > c.b * 150;
}

struct Picture {
    std::string path;
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;

    Rgb at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    double fraction(Box b, const Pass& test) const {
        long n = 0, hit = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++n) hit += test(at(x, y)) ? 1 : 0;
        return n ? static_cast<double>(hit) / n : 0.0;
    }
    double meanLuma(Box b) const {
        double sum = 0;
        long n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++n) sum += at(x, y).luma();
        return n ? sum / n : 0.0;
    }
    // Separate stretches of a row that pass, each at least minRun pixels wide.
    int runs(int y, int x0, int x1, const Pass& test, int minRun = 3) const {
        int count = 0, length = 0;
        for (int x = x0; x <= x1; ++x) {
            if (x < x1 && test(at(x, y))) {
                ++length;
                continue;
            }
            count += length >= minRun ? 1 : 0;
            length = 0;
        }
        return count;
    }
    // The highest row of the box where a pixel passes; y1 when none does.
    int topmost(Box b, const Pass& test) const {
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                if (test(at(x, y)))
                    return y;
        return b.y1;
    }
    // Bands of rows, one after another down the box, where some pixels pass:
    // the lines of text in a column, which run together when two overlap.
    int textLines(Box b, const Pass& test) const {
        int lines = 0;
        bool inLine = false;
        for (int y = b.y0; y < b.y1; ++y) {
            int hits = 0;
            for (int x = b.x0; x < b.x1; ++x) hits += test(at(x, y)) ? 1 : 0;
            const bool inked = hits >= 2;
            lines += inked && !inLine ? 1 : 0;
            inLine = inked;
        }
        return lines;
    }
    double lumaSpread(Box b) const {
        const double mean = meanLuma(b);
        double sum = 0;
        long n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++n) {
                const double d = at(x, y).luma() - mean;
                sum += d * d;
            }
        return n ? std::sqrt(sum / n) : 0.0;
    }
};

// Share of the box where two pictures differ clearly (not by rounding).
double changed(const Picture& a, const Picture& b, Box box) {
    long n = 0, hit = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x, ++n) {
            Rgb p = a.at(x, y), q = b.at(x, y);
            hit += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 45 ? 1 : 0;
        }
    return n ? static_cast<double>(hit) / n : 0.0;
}

struct Shot {
    const char* name;  // also the PNG's name
    int scene;
    const char* scenario;
    double at;
    const char* extra;   // further options, e.g. the autopilot
    int w = kW, h = kH;  // the window's size in pixels
};

fs::path outputDir() {
    return fs::path(HR_VISUAL_OUT);
}

// Runs the program once and reads its shot back; ADD_FAILURE when it cannot.
Picture shoot(const Shot& run) {
    Picture pic;
    fs::create_directories(outputDir());
    const fs::path png = outputDir() / (std::string(run.name) + ".png");
    const fs::path log = outputDir() / (std::string(run.name) + ".log");
    fs::remove(png);
    std::ostringstream cmd;
    cmd << '"' << HR_PROGRAM << "\" --headless --memory-prefs --fps 30 --size " << run.w << 'x'
        << run.h << " --scene " << run.scene << " --scenario \"" << HR_VISUAL_SCENARIOS << '/'
        << run.scenario << "\" --screenshot \"" << png.string() << "\" --at " << run.at << ' '
        << run.extra << " > \"" << log.string() << "\" 2>&1";
    const int status = std::system(cmd.str().c_str());
    if (status != 0) {
        ADD_FAILURE() << run.name << ": the run failed (status " << status
                      << "), a scenario expectation or the program; see " << log.string();
        return pic;
    }
    int channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &pic.w, &pic.h, &channels, 3);
    if (!data) {
        ADD_FAILURE() << run.name << ": no readable screenshot at " << png.string();
        return pic;
    }
    pic.rgb.assign(data, data + static_cast<std::size_t>(pic.w) * pic.h * 3);
    stbi_image_free(data);
    pic.path = png.string();
    std::printf("[visual] %s\n", pic.path.c_str());
    if (pic.w != run.w || pic.h != run.h) {
        ADD_FAILURE() << run.name << ": shot is " << pic.w << 'x' << pic.h << ", not " << run.w
                      << 'x' << run.h;
        pic.rgb.clear();
    }
    return pic;
}

// One fact about a region: at least (or at most) a share of its pixels pass.
struct Fact {
    const char* what;
    Box box;
    Pass test;
    double atLeast = 0.0, atMost = 1.0;
};

void check(const Picture& pic, const std::vector<Fact>& facts) {
    for (const Fact& f : facts) {
        const double share = pic.fraction(f.box, f.test);
        EXPECT_TRUE(share >= f.atLeast && share <= f.atMost)
            << f.what << " at " << describe(f.box) << ": " << share * 100
            << "% of the pixels pass, "
            << "expected " << f.atLeast * 100 << "%.." << f.atMost * 100 << "% (" << pic.path
            << ")";
    }
}

// A frame of one flat colour, or nearly, is what a broken pipeline gives.
void expectNotBlank(const Picture& pic) {
    EXPECT_GT(pic.lumaSpread({0, 0, kW, kH}), 20.0)
        << "the whole picture is nearly one colour (" << pic.path << ")";
}

// Each process takes the shots its test needs; a panel test takes two.
#define SHOOT(var, ...)                           \
    const Picture var = shoot(Shot{__VA_ARGS__}); \
    if (var.rgb.empty())                          \
        return;

const Box kWhole{0, 0, kW, kH};
// The bay horse of the menu and carousel, and the back of the ridden one.
const Box kMenuHorseBody{570, 325, 710, 375};
const Box kMenuBesideHorse{820, 320, 980, 380};

TEST(Screens, BootAsksForConsentOverTheBackdropOnAFirstLaunch) {
    SHOOT(consent, "boot_consent", 0, "first_launch.scn", 0.8, "");
    SHOOT(loading, "boot_loading", 0, "returning_player.scn", 0.4, "");
    expectNotBlank(consent);
    expectNotBlank(loading);
    check(consent, {
                       {"the card's plain strip is dark", {300, 365, 980, 390}, dark, 0.95},
                       {"the heading is bright text", {560, 178, 720, 222}, bright, 0.08, 0.6},
                       {"the Continue button is orange", {670, 490, 950, 530}, orange, 0.6},
                       {"the Privacy policy button is slate", {330, 490, 610, 530}, slate, 0.6},
                   });
    check(loading, {
                       {"no consent card: the sky is blue", {300, 20, 980, 60}, skyBlue, 0.9},
                       {"the title is bright text", {470, 190, 810, 250}, bright, 0.1, 0.7},
                       {"the loading star is orange", {610, 365, 670, 430}, orange, 0.25},
                       {"the Loading text is bright", {575, 475, 705, 505}, bright, 0.05, 0.6},
                   });
    // The card covers the backdrop where it lies, and only there.
    const Box card{300, 160, 980, 560}, aside{20, 160, 240, 560};
    EXPECT_GT(changed(consent, loading, card), 0.6)
        << "the consent card does not cover " << describe(card) << " (" << consent.path << ")";
    EXPECT_LT(consent.meanLuma(aside), loading.meanLuma(aside) * 0.8)
        << "the backdrop beside the card, " << describe(aside) << ", is not dimmed ("
        << consent.path << ")";
}

// The menu's buttons down the left, top to bottom: Play .. Quit.
constexpr int kMenuButtons = 9;
Box menuButton(int i) {
    const int y = 130 + 62 * i;
    return {60, y - 18, 340, y + 18};
}

TEST(Screens, MainMenuShowsItsButtonsTitleBarAndHorse) {
    SHOOT(menu, "main_menu", 1, "main_menu.scn", 0.8, "");
    expectNotBlank(menu);
    for (int i = 0; i < kMenuButtons; ++i) {
        SCOPED_TRACE("menu button " + std::to_string(i + 1) + " from the top");
        const Box b = menuButton(i);
        check(menu,
              {{"the button is orange", b, orange, 0.6},
               {"its label is bright text", {b.x0 + 60, b.y0, b.x1 - 60, b.y1}, bright, 0.04}});
    }
    check(menu, {
                    {"the title bar is dark", {360, 2, 520, 78}, dark, 0.95},
                    {"the title is bright text", {530, 18, 750, 62}, bright, 0.1, 0.7},
                    {"the Mute button sits bottom right", {1115, 655, 1255, 695}, slate, 0.6},
                    {"the horse stands in the middle", kMenuHorseBody, bayCoat, 0.5},
                    {"grass, not horse, to its right", kMenuBesideHorse, bayCoat, 0.0, 0.05},
                    {"the sky is blue under the title bar", {760, 85, 1240, 110}, skyBlue, 0.8},
                });
}

TEST(Screens, PlayOpensTheHorseCarousel) {
    // Its own name: ctest may run the menu's test at the same time.
    SHOOT(menu, "horse_carousel_menu", 1, "main_menu.scn", 0.8, "");
    SHOOT(carousel, "horse_carousel", 1, "carousel.scn", 1.2, "");
    expectNotBlank(carousel);
    check(carousel, {
                        {"the heading is bright text", {430, 95, 850, 145}, bright, 0.08, 0.6},
                        {"the left arrow is orange", {60, 320, 120, 400}, orange, 0.1},
                        {"the right arrow is orange", {1160, 320, 1220, 400}, orange, 0.1},
                        {"the Select button is orange", {520, 615, 760, 665}, orange, 0.6},
                        {"the name plate is dark", {540, 505, 600, 555}, dark, 0.9},
                        {"the coin box is dark", {1110, 100, 1250, 145}, dark, 0.6},
                        {"the horse stands in the middle", kMenuHorseBody, bayCoat, 0.5},
                        {"the menu's Play button is gone", menuButton(0), orange, 0.0, 0.05},
                    });
    // The carousel replaces the menu's column, not the world behind it.
    const Box column{60, 112, 340, 650};
    EXPECT_GT(changed(menu, carousel, column), 0.5) << "the menu's buttons at " << describe(column)
                                                    << " are still there (" << carousel.path << ")";
    // A horse, not a block: between belly and hooves four legs stand apart,
    // and the neck carries the head above the line of the back.
    for (int y = 415; y <= 425; y += 10)
        EXPECT_EQ(carousel.runs(y, 470, 790, bayCoat), 4)
            << "the legs across row " << y << " (" << carousel.path << ")";
    const Box headSide{460, 150, 570, 400}, croup{680, 150, 720, 400};
    EXPECT_LT(carousel.topmost(headSide, bayCoat) + 30, carousel.topmost(croup, bayCoat))
        << "the head at " << describe(headSide) << " is not above the back at " << describe(croup)
        << " (" << carousel.path << ")";
    EXPECT_LT(changed(menu, carousel, kMenuHorseBody), 0.2)
        << "the horse at " << describe(kMenuHorseBody) << " changed on opening the carousel ("
        << carousel.path << ")";
}

// The pause panel's sound and music buttons are icons on dark plates, never
// the blank white rectangles a white tint over a plain panel gives.
TEST(Screens, PausePanelShowsSoundAndMusicAsIcons) {
    SHOOT(paused, "level_paused", 2, "pause.scn", 10.5, "--autoplay");
    const Box sound{410, 474, 610, 530}, music{670, 474, 870, 530};
    for (const Box& plate : {sound, music}) {
        SCOPED_TRACE(describe(plate));
        check(paused, {{"the plate is dark", plate, dark, 0.6},
                       {"its icon is bright", plate, bright, 0.01, 0.3}});
    }
}

// On the desktop the hint names the space bar and goes with the first jump;
// the thumbs' controls step aside once a key drives.
TEST(Screens, DesktopHintNamesTheKeyAndControlsStepAsideForKeys) {
    SHOOT(hint, "desktop_hint", 2, "desktop_keys.scn", 5.4, "");
    SHOOT(driving, "desktop_keys_driving", 2, "desktop_keys.scn", 5.9, "");
    SHOOT(jumped, "desktop_keys_jumped", 2, "desktop_keys.scn", 6.6, "");
    // The plate's right part: the horse's shadow falls on the track to the
    // left of its legs, as dark as the plate.
    const Box plate{680, 440, 820, 510}, words{520, 455, 820, 495};
    check(hint, {{"the hint's plate is dark", plate, dark, 0.5},
                 {"its words are bright", words, bright, 0.08, 0.6}});
    const Box steer{35, 555, 165, 685}, above{35, 470, 165, 540};
    EXPECT_LT(hint.meanLuma(steer), hint.meanLuma(above) * 0.75)
        << "before any key the steering buttons darken the track (" << hint.path << ")";
    EXPECT_GT(driving.meanLuma(steer), driving.meanLuma(above) * 0.9)
        << "a steering button still darkens " << describe(steer) << " while keys drive ("
        << driving.path << ")";
    check(driving, {{"the hint stays until the first jump", plate, dark, 0.5}});
    check(jumped, {{"the hint is gone after space", plate, dark, 0.0, 0.1}});
}

TEST(Screens, RidingShowsSkyHudAndTheHorseAhead) {
    SHOOT(ride, "level_ride", 2, "ride.scn", 5.0, "--autoplay");
    expectNotBlank(ride);
    check(
        ride,
        {
            {"the meadow's sky is blue at the top", {270, 0, 840, 20}, skyBlue, 0.95},
            {"the stamina text is bright, top left", {25, 30, 260, 68}, bright, 0.05, 0.6},
            {"the stamina bar is yellow, top left", {32, 83, 120, 97}, yellow, 0.9},
            {"the counter captions are yellow, top right", {850, 25, 985, 175}, yellow, 0.05, 0.6},
            {"the counter values are bright, top right", {990, 25, 1050, 175}, bright, 0.03, 0.6},
            {"the counters stand on a dim plate, not the sky", {850, 20, 1100, 180}, dim, 0.6},
            {"the pause button is orange", {1185, 25, 1255, 95}, orange, 0.7},
            {"the horse's back is in the lower middle", {605, 380, 675, 560}, bayCoat, 0.25},
            {"the track to its left is no horse", {380, 380, 520, 560}, bayCoat, 0.0, 0.05},
            {"the track to its right is no horse", {760, 380, 900, 560}, bayCoat, 0.0, 0.05},
        });
    // The sun stands behind and to the right: the horse's shadow lies on the
    // track to the left of its hind legs.
    const Box shadow{565, 465, 600, 525}, sunlit{420, 465, 520, 525};
    EXPECT_LT(ride.meanLuma(shadow), ride.meanLuma(sunlit) * 0.75)
        << "no shadow of the horse on the track at " << describe(shadow) << " (" << ride.path
        << ")";
    // The steering buttons are dark glass over the track.
    const Box steer{35, 555, 165, 685}, above{35, 470, 165, 540};
    EXPECT_LT(ride.meanLuma(steer), ride.meanLuma(above) * 0.75)
        << "no steering button darkens the track at " << describe(steer) << " (" << ride.path
        << ")";
}

// The three levels tell themselves apart at a glance: a green meadow under a
// blue sky; the dry valley in a dusty haze that hides the sky's lower part;
// the same valley in clear air with its clouds and far trees showing.
bool green(Rgb c) {
    return c.g > c.r + 15 && c.g > c.b + 15;
}

TEST(Screens, EachLevelLooksDifferentFromTheOthers) {
    SHOOT(meadow, "level1_look", 2, "ride.scn", 5.0, "--autoplay");
    SHOOT(haze, "level2_look", 2, "ride_level2.scn", 5.0, "--autoplay");
    SHOOT(clear, "level3_look", 2, "ride_level3.scn", 5.0, "--autoplay");
    const Box field{1110, 300, 1270, 340};  // beyond the right fence
    const Box skyLow{300, 150, 560, 225};   // above the horizon, clear of the HUD
    const Box farView{0, 150, kW, 250};     // the horizon and what stands on it
    check(meadow, {{"the meadow beside the track is green", field, green, 0.7},
                   {"its sky above the horizon is blue", skyLow, skyBlue, 0.3}});
    for (const Picture* valley : {&haze, &clear})
        check(*valley, {{"the valley's plain is not green", field, green, 0.0, 0.05},
                        {"its sky is not blue", skyLow, skyBlue, 0.0, 0.05}});
    EXPECT_LT(haze.lumaSpread(skyLow), 4.0)
        << "the haze does not hide the sky at " << describe(skyLow) << " (" << haze.path << ")";
    EXPECT_GT(clear.lumaSpread(skyLow), haze.lumaSpread(skyLow) + 4.0)
        << "no clouds or gradient in the clear sky at " << describe(skyLow) << " (" << clear.path
        << ")";
    EXPECT_GT(changed(haze, clear, farView), 0.3)
        << "the far view at " << describe(farView) << " looks the same with and without fog ("
        << clear.path << ")";
    EXPECT_GT(changed(meadow, haze, kWhole), 0.5)
        << "the meadow and the valley look alike (" << haze.path << ")";
    EXPECT_GT(changed(meadow, clear, kWhole), 0.5)
        << "the meadow and the valley look alike (" << clear.path << ")";
}

// A panel shows as a large flat card over a dimmed run: compared with the
// same run before it, the card's area changed and turned uniform, and the
// world beside it darkened.
struct PanelCase {
    const char* name;
    const char* scenario;
    const char* autoplay;
    double before, after;
    Box plain;  // an empty stretch of the card
    Box title;  // its yellow title
    Box buttons[2];
    Box aside;  // the run beside the card
    std::vector<Fact> more;
    Box lines{};    // a column of the card's text lines, from the title down
    int lineCount;  // how many separate lines it holds (0: not checked)
};

void checkPanel(const PanelCase& c) {
    SCOPED_TRACE(c.name);
    const std::string beforeName = std::string(c.name) + "_before";
    SHOOT(before, beforeName.c_str(), 2, c.scenario, c.before, c.autoplay);
    SHOOT(after, c.name, 2, c.scenario, c.after, c.autoplay);
    expectNotBlank(after);
    EXPECT_LT(after.lumaSpread(c.plain), 6.0)
        << "the card at " << describe(c.plain) << " is not one flat colour (" << after.path << ")";
    EXPECT_GT(before.lumaSpread(c.plain), after.lumaSpread(c.plain) + 5.0)
        << "the same place, " << describe(c.plain) << ", was already flat before the panel ("
        << before.path << ")";
    EXPECT_GT(changed(before, after, c.plain), 0.8)
        << "the card at " << describe(c.plain) << " looks like the run behind it (" << after.path
        << ")";
    EXPECT_LT(after.meanLuma(c.aside), before.meanLuma(c.aside) * 0.7)
        << "the run beside the card, " << describe(c.aside) << ", is not dimmed (" << after.path
        << ")";
    check(after, {
                     {"the card is dark", c.plain, dark, 0.98},
                     {"the title is yellow text", c.title, yellow, 0.08, 0.6},
                     {"the first button is orange", c.buttons[0], orange, 0.6},
                     {"the second button is orange", c.buttons[1], orange, 0.6},
                 });
    check(after, c.more);
    if (c.lineCount) {
        EXPECT_EQ(after.textLines(c.lines, yellow), c.lineCount)
            << "the yellow lines of text at " << describe(c.lines)
            << " run together or are missing (" << after.path << ")";
    }
}

TEST(Screens, PanelsCoverTheRunWhenItEnds) {
    const PanelCase cases[] = {
        {"game_over",
         "game_over.scn",
         "--autoplay crash",
         20.0,
         32.0,
         {360, 520, 470, 600},
         {500, 128, 780, 172},
         {{390, 450, 610, 495}, {670, 450, 890, 495}},
         {20, 380, 330, 540},
         {},
         {},
         0},
        {"level_complete",
         "level_complete.scn",
         "--autoplay",
         40.0,
         47.0,
         {350, 470, 420, 600},
         {465, 108, 815, 152},
         {{390, 350, 610, 395}, {670, 350, 890, 395}},
         {20, 380, 330, 540},
         // A first finish is the best run: its line sits under the title, clear of it.
         {{"the new-best line is yellow text", {540, 182, 740, 206}, yellow, 0.05, 0.6}},
         {470, 80, 810, 212},
         2},
    };
    for (const PanelCase& c : cases) checkPanel(c);
}

// A phone's screen is wider than the 16:9 canvas: a dialog's shade and an
// opaque panel cover the strips beside the canvas too, not only the canvas.
TEST(Screens, DialogsCoverAPhonesWholeScreen) {
    constexpr int kPhoneW = 915, kPhoneH = 412;
    SHOOT(menu, "phone_menu", 1, "main_menu.scn", 0.8, "--mobile", kPhoneW, kPhoneH);
    SHOOT(quit, "phone_quit", 1, "quit.scn", 0.9, "--mobile", kPhoneW, kPhoneH);
    SHOOT(loading, "phone_loading", 1, "loading.scn", 3.3, "--mobile", kPhoneW, kPhoneH);
    // The canvas spans x 91..824 at this size.
    const Box sides[] = {{0, 20, 80, kPhoneH - 20}, {kPhoneW - 80, 20, kPhoneW, kPhoneH - 20}};
    for (const Box& side : sides) {
        SCOPED_TRACE(describe(side));
        EXPECT_LT(quit.meanLuma(side), menu.meanLuma(side) * 0.75)
            << "the strip beside the canvas is not dimmed under the quit dialog (" << quit.path
            << ")";
        check(loading, {{"the loading panel covers the strip", side, dark, 0.98}});
    }
}

}  // namespace
