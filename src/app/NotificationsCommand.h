#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tf {

// "tetherfight notifications [--profile P]": lists the reminders pending in a profile, earliest
// first, without changing anything. Returns 0 done, 1 the profile could not be read, 2 a usage
// error.
int RunNotificationsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tf
