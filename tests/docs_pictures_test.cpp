// The pictures the docs show are the ones git keeps: every picture README.md and docs/*.md
// link in docs/screenshots/ is there and let through by .gitignore, and .gitignore lets no
// other through (tools/screenshots.sh makes the full set into build/screenshots/, and
// tools/screenshots.sh --docs the few shown).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace tf {
namespace {

const std::filesystem::path kRoot = std::filesystem::path(TF_TEST_DIR).parent_path();

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names matched by the first group of `pattern` anywhere in `text`.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> names;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern); m != std::sregex_iterator(); ++m)
    names.insert((*m)[1].str());
  return names;
}

TEST(DocsPictures, TheLinkedPicturesAreThoseGitKeeps) {
  const std::regex link(R"((?:docs/)?screenshots/([A-Za-z0-9_.-]+\.png))");
  std::set<std::string> linked = Matches(ReadText(kRoot / "README.md"), link);
  for (const auto& entry : std::filesystem::directory_iterator(kRoot / "docs"))
    if (entry.path().extension() == ".md") linked.merge(Matches(ReadText(entry.path()), link));
  ASSERT_FALSE(linked.empty()) << "README.md shows pictures";
  for (const std::string& name : linked)
    EXPECT_TRUE(std::filesystem::exists(kRoot / "docs/screenshots" / name)) << name << " is linked but missing";
  const std::regex kept(R"(^!docs/screenshots/([A-Za-z0-9_.-]+\.png)$)", std::regex::multiline);
  EXPECT_EQ(Matches(ReadText(kRoot / ".gitignore"), kept), linked)
      << ".gitignore lets through exactly the pictures the docs link";
}

}  // namespace
}  // namespace tf
