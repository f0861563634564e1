// The removal of the previous run's outputs: files ending in .out or .mat
// (in any case) and links of such names, nothing else and nothing through a
// link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/delete_old_outputs.h"
#include "fileio/failure.h"
#include "tests/support/test_dir.h"

using vostik::DELETE_OLD_OUTPUTS;
using vostik_test::read_file;
using vostik_test::TempDir;
using vostik_test::write_file;

TEST(DeleteOldOutputs, OutAndMatFilesAndLinksOnly) {
    TempDir dir;
    TempDir elsewhere;
    write_file(elsewhere.file("victim.txt"), "keep");
    for (const char* n : {"a.out", "b.mat", "C.Out", "Y_Fields_alpha_1.50.out", "Debug.info",
                          "inputdata.dat", "x.outx", "out", "x.mat.bak"})
        write_file(dir.file(n), "x");
    std::filesystem::create_directory(dir.path() / "d.out");
    // Links named like outputs go themselves; what they point to stays.
    std::filesystem::create_symlink(dir.file("inputdata.dat"), dir.path() / "link.out");
    std::filesystem::create_symlink(elsewhere.file("victim.txt"), dir.path() / "G_Fields.out");
    std::filesystem::create_symlink(elsewhere.file("new.txt"), dir.path() / "Mean_G.out");
    std::filesystem::create_directory_symlink(elsewhere.path(), dir.path() / "folder.mat");
    EXPECT_EQ(DELETE_OLD_OUTPUTS(dir.path()), 8);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Debug.info", "d.out", "inputdata.dat", "out",
                                              "x.mat.bak", "x.outx"}));
    EXPECT_EQ(read_file(dir.file("inputdata.dat")), "x");
    EXPECT_EQ(read_file(elsewhere.file("victim.txt")), "keep");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "new.txt"));
}

// A folder that cannot be listed stops the run, as a file that cannot be
// removed does: no run goes on beside the previous run's outputs.
TEST(DeleteOldOutputs, FolderThatCannotBeListedStopsTheRun) {
    TempDir dir;
    try {
        DELETE_OLD_OUTPUTS(dir.path() / "gone");
        FAIL() << "the run went on";
    } catch (const vostik::fileio::ProgramStop& stop) {
        EXPECT_EQ(stop.status(), 30);
        const std::string folder = std::filesystem::absolute(dir.path() / "gone").lexically_normal().string();
        EXPECT_EQ(stop.message(), "The run cannot list the working folder " + folder +
                                      " to remove the previous run's outputs: No such file or directory.\n"
                                      "The run stopped before writing any output; the previous run's outputs "
                                      "are kept.");
    }
}
