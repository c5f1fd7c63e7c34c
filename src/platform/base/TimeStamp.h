// The local time as a file's name carries it: a faulty file moved aside, a backup.
#pragma once

#include <string>

namespace tf {

// Now, local time, as "YYYYMMDD-HHMMSS".
std::string LocalTimeStamp();

}  // namespace tf
