// A folder of the test's own under the system's temporary folder, made at once and removed with
// all it holds when the helper goes: at the end of the test, after a failed assertion too.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tf::support {

class TempDir {
 public:
  // `what` names the folder for a person looking in the temporary folder: tf-<what>-XXXXXX.
  explicit TempDir(std::string_view what = "test") {
    std::string pattern = (std::filesystem::temp_directory_path() / ("tf-" + std::string(what) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      ADD_FAILURE() << "cannot make the temporary folder " << pattern;
    else
      path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tf::support
