// A battle file may not reach up into the menus.
#include "battle/Ok.h"
#include "menus/Menu.h"
