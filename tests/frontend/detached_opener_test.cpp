// Starting the desktop's opener without waiting for it: stand-ins on a path
// of their own show that the caller returns after its short wait while the
// opener runs on, in a session of its own with no input, and that no child
// (no zombie) is left behind; that an opener which fails at once is heard,
// with its status; and that a program which cannot be started is reported
// with the system's reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "frontend/detached_opener.h"
#include "tests/support/test_dir.h"

namespace fs = std::filesystem;
using vostik::open_detached;
using vostik::OpenerOutcome;
using vostik_test::read_file;
using vostik_test::write_file;

namespace {

fs::path script(const fs::path& dir, const std::string& name, const std::string& body) {
    const fs::path p = dir / name;
    write_file(p, "#!/bin/sh\n" + body);
    fs::permissions(p, fs::perms::owner_all);
    return p;
}

// True when this process has no child at all, ended or running.
bool no_child_left() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// The pid a stand-in wrote to `file`, waiting up to 10 s for it.
pid_t pid_in(const fs::path& file) {
    for (int i = 0; i < 1000 && read_file(file).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string text = read_file(file);
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(DetachedOpener, AnOpenerThatStaysOpenIsLeftRunningAndNoChildRemains) {
    vostik_test::TempDir dir;
    // It records its standard input, then its pid, then stays.
    script(dir.path(), "viewer",
           "readlink /proc/$$/fd/0 > \"" + dir.file("stdin") + "\"\necho $$ > \"" + dir.file("pid.part") +
               "\"\nmv \"" + dir.file("pid.part") + "\" \"" + dir.file("pid") + "\"\nexec sleep 60\n");
    int calls = 0;
    const auto start = std::chrono::steady_clock::now();
    const OpenerOutcome o = open_detached({dir.file("viewer"), "doc.txt"}, std::chrono::milliseconds(300),
                                          [&calls] { ++calls; });
    const double took = seconds_since(start);
    EXPECT_EQ(o.kind, OpenerOutcome::Kind::STILL_OPEN) << o.error;
    EXPECT_GE(took, 0.3);
    EXPECT_LT(took, 5.0);  // the wait, not the viewer's 60 s
    EXPECT_GE(calls, 5);   // the caller heard about every 20 ms
    EXPECT_TRUE(no_child_left());

    const pid_t viewer = pid_in(dir.path() / "pid");
    ASSERT_GT(viewer, 0);
    EXPECT_EQ(::kill(viewer, 0), 0) << "the viewer runs on";
    EXPECT_NE(::getsid(viewer), ::getsid(0)) << "a session of its own";
    EXPECT_EQ(read_file(dir.path() / "stdin"), "/dev/null\n");
    ::kill(viewer, SIGTERM);
}

TEST(DetachedOpener, AnOpenerThatFailsAtOnceIsHeardWithItsStatus) {
    vostik_test::TempDir dir;
    for (const int status : {0, 3, 4}) {
        script(dir.path(), "opener", "exit " + std::to_string(status) + "\n");
        const auto start = std::chrono::steady_clock::now();
        const OpenerOutcome o = open_detached({dir.file("opener"), "doc.pdf"}, std::chrono::seconds(20));
        EXPECT_EQ(o.kind, OpenerOutcome::Kind::ENDED) << status << " " << o.error;
        EXPECT_EQ(o.status, status);
        EXPECT_LT(seconds_since(start), 10.0);  // its end, not the whole wait
        EXPECT_TRUE(no_child_left());
    }
    // Ended by a signal.
    script(dir.path(), "opener", "kill -KILL $$\n");
    const OpenerOutcome killed = open_detached({dir.file("opener")}, std::chrono::seconds(20));
    EXPECT_EQ(killed.kind, OpenerOutcome::Kind::ENDED);
    EXPECT_EQ(killed.status, -1);
    EXPECT_TRUE(no_child_left());
}

TEST(DetachedOpener, AProgramThatCannotBeStartedIsReportedWithTheSystemsReason) {
    vostik_test::TempDir dir;
    const OpenerOutcome missing = open_detached({dir.file("no-such-opener"), "doc.txt"}, std::chrono::seconds(20));
    EXPECT_EQ(missing.kind, OpenerOutcome::Kind::NOT_STARTED);
    EXPECT_EQ(missing.error, std::strerror(ENOENT));
    // A name without "/" is looked up on PATH.
    const OpenerOutcome unknown =
        open_detached({"vostik-no-such-opener-anywhere", "doc.txt"}, std::chrono::seconds(20));
    EXPECT_EQ(unknown.kind, OpenerOutcome::Kind::NOT_STARTED);
    EXPECT_EQ(unknown.error, std::strerror(ENOENT));
    write_file(dir.path() / "not-executable", "#!/bin/sh\nexit 0\n");
    const OpenerOutcome refused = open_detached({dir.file("not-executable")}, std::chrono::seconds(20));
    EXPECT_EQ(refused.kind, OpenerOutcome::Kind::NOT_STARTED);
    EXPECT_EQ(refused.error, std::strerror(EACCES));
    EXPECT_TRUE(no_child_left());
}
