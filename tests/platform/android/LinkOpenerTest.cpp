/*
 * Checks which links may be opened and in what form they reach the program that opens them. The
 * first tests feed tables of links through HeadlessLinkOpener and checkLink. The fixture tests let
 * DesktopLinkOpener start small shell scripts from a temporary folder as real child processes.
 * Such a child counts as running until waitForAll or reapFinished collects it, and a failing exit
 * status is logged at that point.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/android/LinkOpener.h"
#include "platform/desktop/DesktopLinkOpener.h"

namespace hr::android {
namespace {

namespace fs = std::filesystem;

TEST(LinkOpenerTest, AllowListAndStoreRewrite) {
    struct Case {
        std::string url;
        std::string opened;  // empty: refused
    };
    const Case cases[] = {
        {"https://example.com/page?x=1", "https://example.com/page?x=1"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com/Path", "https://Example.com/Path"},
        {"https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9"},
        {"https://example.com/?q=a;b$(c)`d`'e'\"f\"|g&h",
         "https://example.com/?q=a;b$(c)`d`'e'\"f\"|g&h"},
        {"mailto:help@example.com?subject=Horse Ride&body=Give Your Feedback",
         "mailto:help@example.com?subject=Horse%20Ride&body=Give%20Your%20Feedback"},
        {"market://details?id=com.example.horse_ride",
         "https://play.google.com/store/apps/details?id=com.example.horse_ride"},
        {"market://details?id=", ""},
        {"market://search?q=horse", ""},
        {"market://details?id=com.example&referrer=x", ""},
        {"https://example.com/a b", ""},
        {"https://example.com/\n", ""},
        {"https://exa\tmple.com", ""},
        {std::string("https://example.com/\0x", 22), ""},
        {"https://", ""},
        {"https:/example.com", ""},
        {"mailto:", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"intent://scan/#Intent;scheme=x;end", ""},
        {"example.com", ""},
        {"-https://example.com", ""},
        {"", ""},
    };
    Log log;
    RecordingSink sink;
    log.addSink(&sink);
    HeadlessLinkOpener opener(log);
    std::vector<std::string> expectedOpened;
    std::size_t refusals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const bool allowed = !c.opened.empty();
        EXPECT_EQ(opener.open(c.url), allowed);
        if (allowed) {
            expectedOpened.push_back(c.opened);
        } else {
            ++refusals;
        }
        // One opener serves the whole table, so the lists grow from case to case and are compared
        // in full. A refusal adds one entry and one log line, an allowed link no log line.
        EXPECT_EQ(opener.opened(), expectedOpened);
        EXPECT_EQ(opener.refused().size(), refusals);
        EXPECT_EQ(sink.lines().size(), refusals);
    }
    // The state dump must always serialise, whatever was refused.
    opener.open("https://example.com/\xff\n");
    // The newline gets the link refused, and 0xff is not valid UTF-8, which a strict JSON dump
    // rejects by throwing. The snapshot must therefore hold the refused text in a form that can be
    // dumped.
    EXPECT_NO_THROW(opener.snapshot().dump());
    log.removeSink(&sink);
}

// Some mail clients act on query fields other than the message's own (attach
// a file, send at once); a mail link may come from the house-ad service.
TEST(LinkOpenerTest, MailLinksCarryOnlyTheMessageFields) {
    struct Case {
        std::string url;
        std::string reason;  // empty: allowed
    };
    // Field names are compared after percent-decoding and without regard to case: %61ttach counts
    // as attach, and subject%3D becomes "subject=", which is not subject. In the title with '&',
    // the piece " Ride" has no '=' and is let through.
    const Case cases[] = {
        {"mailto:a@b.example", ""},
        {"mailto:a@b.example?subject=Hi&body=Text&cc=c@d.example&to=e@f.example", ""},
        {"mailto:a@b.example?Subject=Hi&BODY=x", ""},
        {"mailto:a@b.example?subject=Horse & Ride&body=Feedback", ""},  // '&' in a title
        {"mailto:a@b.example?subject=", ""},
        {"mailto:a@b.example?attach=/etc/passwd", "mail link field not allowed: attach"},
        {"mailto:a@b.example?subject=Hi&attachment=/etc/passwd",
         "mail link field not allowed: attachment"},
        {"mailto:a@b.example?body=x&%61ttach=/etc/passwd", "mail link field not allowed: attach"},
        {"mailto:a@b.example?bcc=f@g.example", "mail link field not allowed: bcc"},
        {"mailto:a@b.example?=x", "mail link field not allowed: \"\""},
        {"mailto:a@b.example?subject%3D=x", "mail link field not allowed: subject="},
    };
    Log log;
    HeadlessLinkOpener opener(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const LinkCheck check = checkLink(c.url);
        EXPECT_EQ(check.allowed, c.reason.empty());
        EXPECT_EQ(check.reason, c.reason);
        EXPECT_EQ(opener.open(c.url), c.reason.empty());
    }
}

class DesktopLinkOpenerTest : public ::testing::Test {
protected:
    DesktopLinkOpenerTest() {
        // The process id keeps test processes running at the same time out of each other's folder;
        // remove_all first clears what an earlier process with the same id left.
        folder = fs::path(::testing::TempDir()) / ("links-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        log.addSink(&sink);
    }
    ~DesktopLinkOpenerTest() override {
        log.removeSink(&sink);
        fs::remove_all(folder);
    }

    // A stand-in for xdg-open that writes its argument count and arguments,
    // one a line, to argv.txt beside itself.
    fs::path writeOpener(const std::string& body) {
        const fs::path script = folder / "fake-opener";
        // The temporary stream closes at the end of this statement. A script still open for
        // writing could fail to start with "text file busy".
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    std::string argvFile() const {
        std::ifstream in(folder / "argv.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
    Log log;
    RecordingSink sink;
};

TEST_F(DesktopLinkOpenerTest, LinkIsOneArgumentAndNoShellRunsIt) {
    const fs::path marker = folder / "pwned";
    const fs::path opener = writeOpener(
        "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
        (folder / "argv.txt").string() + "'");
    DesktopLinkOpener desktop(log, opener.string());
    // ${IFS} stands for white space in a shell, so the command would work there without a literal
    // space, which would get the web link refused.
    const std::string touch = "touch${IFS}" + marker.string();
    const std::string url =
        "https://example.com/?a=1;" + touch + "&b=$(" + touch + ")&c=`" + touch + "`&d='q'\"q\"";
    ASSERT_TRUE(desktop.open(url));
    EXPECT_EQ(desktop.running(), 1u);
    desktop.waitForAll();
    EXPECT_EQ(desktop.running(), 0u);
    EXPECT_EQ(argvFile(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(marker));

    ASSERT_TRUE(desktop.open("mailto:help@example.com?subject=Horse Ride"));
    desktop.waitForAll();
    EXPECT_EQ(argvFile(), "1\nmailto:help@example.com?subject=Horse%20Ride\n");
    EXPECT_TRUE(sink.lines().empty());
}

TEST_F(DesktopLinkOpenerTest, FailuresAreLoggedAndChangeNothingElse) {
    DesktopLinkOpener missing(log, (folder / "no-such-opener").string());
    EXPECT_FALSE(missing.open("https://example.com"));
    // A link that passes the check but whose program cannot start belongs in neither list.
    EXPECT_TRUE(missing.opened().empty());
    EXPECT_TRUE(missing.refused().empty());
    EXPECT_EQ(missing.running(), 0u);
    ASSERT_EQ(sink.lines().size(), 1u);
    EXPECT_EQ(sink.lines()[0].level, LogLevel::Error);

    sink.clear();
    DesktopLinkOpener failing(log, writeOpener("exit 3").string());
    // The program does start, so open() succeeds; its exit status 3 comes to light when waitForAll
    // collects it.
    EXPECT_TRUE(failing.open("https://example.com"));
    failing.waitForAll();
    ASSERT_EQ(sink.lines().size(), 1u);
    EXPECT_NE(sink.lines()[0].text.find("status 3"), std::string::npos) << sink.lines()[0].text;

    sink.clear();
    EXPECT_FALSE(failing.open("file:///etc/passwd"));
    EXPECT_EQ(failing.running(), 0u) << "a refused link starts nothing";
    EXPECT_EQ(sink.lines().size(), 1u);
}

TEST_F(DesktopLinkOpenerTest, FinishedOpenersAreReapedWithoutBlocking) {
    const fs::path gate = folder / "gate";
    DesktopLinkOpener desktop(
        log, writeOpener("while [ ! -e '" + gate.string() + "' ]; do sleep 0.01; done").string());
    ASSERT_TRUE(desktop.open("https://example.com"));
    // If this call waited for the child, the test would hang: the script loops until the gate file
    // exists, and that is created further down.
    desktop.reapFinished();
    EXPECT_EQ(desktop.running(), 1u) << "a running opener is not waited for";
    std::ofstream(gate) << "go";
    // Polls for at most 500 * 10 ms = 5 s, because the script ends at no fixed time after the gate
    // appears.
    for (int i = 0; i < 500 && desktop.running() > 0; ++i) {
        usleep(10'000);
        desktop.reapFinished();
    }
    EXPECT_EQ(desktop.running(), 0u);
    EXPECT_TRUE(sink.lines().empty());
}

}  // namespace
}  // namespace hr::android
