#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tf {

// "tetherfight profile ...": `args` are the words after "profile". Returns the exit status:
// 0 done, 1 the profile could not be read or written, 2 a usage error (message and usage on `err`).
int RunProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tf
