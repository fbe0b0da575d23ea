// The demo service is itself a test tool the game's component tests lean on,
// so its controls are checked here: faults that heal, refusing and coming
// back on the same port, the recording endpoint and the program's first line.
#include "service/DemoService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "PollUntil.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestService.h"

// POSIX leaves it to the program to declare this; the spawn below passes it on so the child
// inherits the test's environment.
extern char** environ;

namespace hr {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

class DemoServiceTest : public ::testing::Test {
protected:
    // Drives the client until the request is done. If the wait runs out, the expectation fails but
    // the handle is still returned, so callers may hold an unfinished request.
    std::shared_ptr<HttpRequest> fetch(const std::string& url) {
        HttpRequestOptions options;
        options.url = url;
        auto request = client_.get(options);
        EXPECT_TRUE(pollUntil(client_, [&] { return request->isDone(); }));
        return request;
    }

    // The service is declared first so that it is destroyed last: the client goes away while its
    // server still exists.
    TestService service_;
    HttpClient client_;
};

TEST_F(DemoServiceTest, AFaultSetOverHttpBreaksTheNextAnswersOfItsPathThenHeals) {
    // The fault covers one path and two answers. The version request below neither meets it nor
    // uses up the count, so the two ad requests get the 500s and the third succeeds.
    ASSERT_TRUE(fetch(service_.url("_fault?mode=http500&count=2&path=/api/app_get"))->succeeded());
    const std::string version = service_.url("get_version.php?package=x");
    const std::string ad = service_.url("api/app_get");

    EXPECT_TRUE(fetch(version)->succeeded()) << "another path is not affected";
    EXPECT_EQ(fetch(ad)->status(), 500);
    EXPECT_EQ(fetch(ad)->status(), 500);
    EXPECT_TRUE(fetch(ad)->succeeded()) << "healed after two";
    EXPECT_EQ(fetch(service_.url("_fault?mode=bogus"))->status(), 400);
}

TEST_F(DemoServiceTest, RecordsServiceRequestsButNotItsControls) {
    fetch(service_.url("get_version.php?package=com.example.horse"));
    // The listing is made before the records are cleared, and the control request does not appear
    // in it: one entry is expected, not two.
    const auto listing = fetch(service_.url("_recorded?clear=1"));
    ASSERT_TRUE(listing->succeeded());
    const auto json = nlohmann::json::parse(listing->body());
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["path"], "/get_version.php");
    EXPECT_EQ(json[0]["query"], "package=com.example.horse");
    EXPECT_EQ(json[0]["fault"], "none");
    // Headers come as a list of name and value pairs, not as an object, so their order can be
    // checked; [0][0] is the name of the first.
    EXPECT_EQ(json[0]["headers"][0][0], "Host");
    EXPECT_TRUE(service_.recorded().empty()) << "cleared";
}

TEST_F(DemoServiceTest, RefusesConnectionsForAWhileThenListensOnTheSamePort) {
    const int port = service_.port();
    // One service goes through both rounds, so the second also shows that it can refuse again
    // after coming back.
    for (const bool overHttp : {false, true}) {
        SCOPED_TRACE(overHttp ? "set over HTTP" : "set in-process");
        if (overHttp) {
            // The control request must itself be answered in full before the refusing starts, or
            // this assertion would fail.
            ASSERT_TRUE(fetch(service_.url("_fault?mode=refuse&refuse_ms=300"))->succeeded());
        } else {
            service_.setFault({.mode = FaultMode::Refuse, .refuseMs = 300});
        }
        const auto refused = fetch(service_.url("get_version.php?package=x"));
        EXPECT_TRUE(refused->networkFailed());
        EXPECT_THAT(refused->error(), HasSubstr("connect"));

        std::shared_ptr<HttpRequest> back;
        // Refusing lasts 300 ms, but the loop allows 5 s and tries about every 50 ms, so a loaded
        // machine does not fail the test.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        do {
            std::this_thread::sleep_for(50ms);
            back = fetch(service_.url("get_version.php?package=x"));
        } while (!back->succeeded() && std::chrono::steady_clock::now() < deadline);
        EXPECT_TRUE(back->succeeded()) << back->error();
        EXPECT_EQ(service_.port(), port);
    }
}

TEST_F(DemoServiceTest, AnswersTheAdRequestsAsTheServiceDoes) {
    HttpRequestOptions incomplete;
    incomplete.url = service_.url("api/app_get");
    incomplete.headers = {{"publisherID", "p"}, {"deviceId", "d"}};
    // The two headers given pass the check, so the answer names creative as the one missing.
    auto request = client_.get(incomplete);
    ASSERT_TRUE(pollUntil(client_, [&] { return request->isDone(); }));
    EXPECT_THAT(request->body(), HasSubstr("Missing header: creative"));
    EXPECT_EQ(fetch(service_.url("get_version.php"))->status(), 400);
}

// The program: first stdout line is the port; it serves until SIGTERM.
TEST(DemoServiceProgramTest, PrintsItsPortFirstAndServesUntilTerminated) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end, and the read end, which only the parent
    // uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = HR_DEMO_SERVICE_PATH;
    // Port 0 asks the system for any free port, so parallel runs do not collide; the real number
    // is read back from the first line.
    std::vector<std::string> args{program, "--port", "0", "--version", "3.4.5"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn has
    // returned. The list has to end with a null pointer.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a child that dies without printing gives fgets an end of
    // file; otherwise the read would wait forever.
    close(out[1]);

    FILE* lines = fdopen(out[0], "r");
    char first[32] = {};
    ASSERT_NE(fgets(first, sizeof first, lines), nullptr);
    const int port = std::atoi(first);
    ASSERT_GT(port, 0) << first;

    HttpClient client;
    HttpRequestOptions options;
    options.url = "http://127.0.0.1:" + std::to_string(port) + "/get_version.php?package=x";
    auto request = client.get(options);
    ASSERT_TRUE(pollUntil(client, [&] { return request->isDone(); }));
    EXPECT_EQ(request->body(), "3.4.5");

    // Exit status 0 after SIGTERM means the program caught the signal and ended by itself; a
    // process killed by the signal would fail WIFEXITED. waitpid also reaps the child.
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    fclose(lines);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace hr
