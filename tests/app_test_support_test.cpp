// The tests' own helpers: a temporary folder goes with everything in it however its test ends,
// and a program started on a terminal of its own is seen as it runs and when it exits.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

fs::path gLeft;

// A test body that makes a folder, writes in it and fails an assertion halfway.
void FailsHalfway() {
  const support::TempDir dir("support");
  gLeft = dir.path();
  fs::create_directories(dir / "deeper");
  std::ofstream(dir / "deeper" / "file.txt") << "kept?";
  ASSERT_TRUE(false) << "halfway";
  ADD_FAILURE() << "not reached";
}

TEST(TestSupport, ATemporaryFolderIsRemovedWhenAnAssertionFails) {
  EXPECT_FATAL_FAILURE(FailsHalfway(), "halfway");
  ASSERT_FALSE(gLeft.empty());
  EXPECT_FALSE(fs::exists(gLeft)) << gLeft;
}

TEST(TestSupport, TwoTemporaryFoldersAreTwoFolders) {
  const support::TempDir a("support"), b("support");
  EXPECT_TRUE(fs::is_directory(a.path()));
  EXPECT_NE(a.path(), b.path());
}

TEST(TestSupport, AProgramOnATerminalIsReadAsItRunsAndItsExitIsKept) {
  support::RunningExe run({"--frobnicate"});
  ASSERT_TRUE(run.Started());
  EXPECT_TRUE(run.ReadUntil([](const std::string& out) { return out.find("frobnicate") != std::string::npos; }))
      << run.Output();
  const support::ExeResult r = run.Wait();
  EXPECT_EQ(r.status, support::RunExe("--frobnicate").status) << r.output;
  EXPECT_FALSE(run.ReadUntil([](const std::string&) { return false; })) << "the output has ended";
}

}  // namespace
}  // namespace tf
