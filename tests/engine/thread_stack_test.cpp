// The stack of the threads a run starts is counted at the size the
// threading runtime gives them: OMP_STACKSIZE, else GOMP_STACKSIZE, as the
// runtime itself reads them (the probe program reports the size of a thread
// it started under each setting).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/run_resources.h"
#include "tests/support/run_program.h"
#include "tests/support/test_dir.h"

namespace {

struct Setting {
    std::optional<std::string> omp, gomp;
};

// The environment variable set, or removed, until the object goes away.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::int64_t runtime_stack_bytes(const Setting& s, const vostik_test::TempDir& dir) {
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "OMP_STACKSIZE", "-u", "GOMP_STACKSIZE"};
    if (s.omp) argv.push_back("OMP_STACKSIZE=" + *s.omp);
    if (s.gomp) argv.push_back("GOMP_STACKSIZE=" + *s.gomp);
    argv.push_back(OPENMP_STACK_PROBE_EXE);
    const auto out = dir.path() / "probe.txt";
    if (vostik_test::run_with_arguments(argv, dir.path(), {}, out, dir.path() / "probe-err.txt") != 0) return -1;
    return std::stoll(vostik_test::read_file(out));
}

}  // namespace

TEST(ThreadStack, SizeIsReadAsTheThreadingRuntimeReadsIt) {
    const Setting settings[] = {
        {},
        {"512M", {}},
        {" 1 g", {}},
        {" 3 M ", {}},
        {"300", {}},
        {"+3m", {}},
        {"020", {}},
        {"16k", {}},
        {"15k", {}},  // below the minimum: the default
        {"0", {}},
        {"20B", {}},
        {"3MB", {}},  // not a size: the default
        {"3T", {}},
        {"3.5M", {}},
        {"-1", {}},
        {"", {}},
        {"99999999999G", {}},
        {"1M", "2M"},  // OMP_STACKSIZE first
        {{}, "2m"},
        {"zz", "3M"},  // not a size: GOMP_STACKSIZE
        {"1", "3M"},   // below the minimum: the default
    };
    vostik_test::TempDir dir;
    for (const Setting& s : settings) {
        SCOPED_TRACE("OMP_STACKSIZE " + (s.omp ? "\"" + *s.omp + "\"" : std::string("unset")) +
                     ", GOMP_STACKSIZE " + (s.gomp ? "\"" + *s.gomp + "\"" : std::string("unset")));
        const std::int64_t runtime = runtime_stack_bytes(s, dir);
        ASSERT_GT(runtime, 0);
        const EnvironmentVariable omp("OMP_STACKSIZE", s.omp), gomp("GOMP_STACKSIZE", s.gomp);
        EXPECT_EQ(vostik::thread_stack_bytes(), runtime);
    }
    EXPECT_EQ(vostik::openmp_stack_size("64G"), std::int64_t{64} << 30);
    EXPECT_EQ(vostik::openmp_stack_size("3MB"), -1);
    EXPECT_EQ(vostik::openmp_stack_size("15k"), 0);
}
