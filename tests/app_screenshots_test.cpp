// The pictures tools/screenshots.sh makes show the game as a player meets it: a story arena is
// shot as its own level of the story, its label reading that level.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

TEST(Screenshots, AStoryArenaIsShotAtItsOwnLevel) {
  const support::TempDir dir("shots");
  const fs::path root = fs::path(TF_TEST_DIR).parent_path();
  const std::string cmd = "cd '" + root.string() + "' && TF_SHOT_EXE='" TF_EXE "' TF_SHOT_DIR='" + dir.string() +
                          "' TF_SHOT_DUMP=1 tools/screenshots.sh 4 2>&1";
  std::string output;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) output.append(buf.data(), n);
  ASSERT_EQ(pclose(p), 0) << output;
  for (const char* size : {"1280x720", "800x480"}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(fs::exists(dir / (std::string("4-") + size + "-midfight.png"))) << output;
    std::ifstream in(dir / (std::string("4-") + size + ".json"));
    ASSERT_TRUE(in) << "no dump of the shots";
    std::stringstream dump;
    dump << in.rdbuf();
    const std::string text = dump.str();
    std::smatch label;
    ASSERT_TRUE(std::regex_search(text, label, std::regex("\"text\": *\"(LEVEL [0-9]+)\""))) << "no level label";
    EXPECT_EQ(label[1].str(), "LEVEL 4");
  }
}

}  // namespace
}  // namespace tf
