// The subfolders of one floor know nothing of each other.
#include "platform/base/Errors.h"
#include "platform/input/Input.h"
