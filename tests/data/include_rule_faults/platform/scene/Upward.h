// A floor reaches no floor above it: the world knows nothing of overlay controls.
#include "platform/base/Math.h"
#include "platform/controls/Ui.h"
