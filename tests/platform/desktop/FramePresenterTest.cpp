// Frames shown from the presenting thread reach the X11 window upright, in
// their colours and in order. Run under Xvfb (see CMakeLists.txt) on the
// software rasteriser; the window's pixels are read back from the server.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/FramePresenter.h"
#include "platform/desktop/GlProgram.h"

namespace hr {
namespace {

struct Rgb {
    int r, g, b;
};

class FramePresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "needs an X display (ctest runs this under xvfb-run)";
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::string error;
        WindowShape shape;
        shape.width = 320;
        shape.height = 240;
        shape.vsync = false;
        window = DesktopWindow::open(shape, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(isSoftwareRasteriser());
        presenter = FramePresenter::start(window->handle(), error);
        ASSERT_TRUE(presenter) << error;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window->handle(), &info));
        xDisplay = info.info.x11.display;
        xWindow = info.info.x11.window;
        const Vec2 size = window->drawableSize();
        width = static_cast<int>(size.x);
        height = static_cast<int>(size.y);
    }
    void TearDown() override {
        presenter.reset();  // before the window and its context
        window.reset();
    }

    // A frame of `top` over `bottom`, split at GL's row `split` (from the bottom).
    void drawAndShow(int w, int h, Rgb top, Rgb bottom, int split) {
        ASSERT_TRUE(presenter->beginFrame(w, h));
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(bottom.r / 255.0f, bottom.g / 255.0f, bottom.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, split, w, h - split);
        glClearColor(top.r / 255.0f, top.g / 255.0f, top.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        presenter->present();
        presenter->waitShown();
    }

    // The window's pixel at (x, y), y down, as the X server holds it.
    Rgb windowPixel(int x, int y) const {
        XImage* image = XGetImage(xDisplay, xWindow, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return {-1, -1, -1};
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>(p & 0xff)};
    }

    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<FramePresenter> presenter;
    Display* xDisplay = nullptr;
    Window xWindow = 0;
    int width = 0, height = 0;
};

void expectColour(Rgb got, Rgb want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 2) << where;
    EXPECT_NEAR(got.g, want.g, 2) << where;
    EXPECT_NEAR(got.b, want.b, 2) << where;
}

TEST_F(FramePresenterTest, ShowsTheFrameUprightInItsColours) {
    const Rgb red{230, 20, 10}, blue{10, 30, 220};
    drawAndShow(width, height, red, blue, height / 2);
    // GL's upper half is the window's upper half.
    expectColour(windowPixel(width / 2, 5), red, "top");
    expectColour(windowPixel(width / 2, height - 5), blue, "bottom");
}

TEST_F(FramePresenterTest, ShowsEachNewFrameInOrder) {
    const Rgb grey{128, 128, 128};
    for (int i = 0; i < 5; ++i) {
        const Rgb shade{40 * i, 200 - 30 * i, 60};
        drawAndShow(width, height, shade, grey, 0);
        expectColour(windowPixel(width / 2, height / 2), shade, "frame");
    }
}

TEST_F(FramePresenterTest, FollowsTheDrawableWhenItsSizeChanges) {
    const Rgb green{20, 200, 40}, black{0, 0, 0}, white{250, 250, 250};
    drawAndShow(width, height, white, white, 0);
    // Smaller pictures (both of the pair are made anew) cover the window's top left.
    for (int i = 0; i < 2; ++i) drawAndShow(width / 2, height / 2, green, black, 0);
    expectColour(windowPixel(width / 4, height / 4), green, "inside the smaller picture");
    drawAndShow(width, height, black, green, height - 10);
    expectColour(windowPixel(width - 5, height / 2), green, "the full size again");
}

}  // namespace
}  // namespace hr
