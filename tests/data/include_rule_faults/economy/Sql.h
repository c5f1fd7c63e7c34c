// Only the store wraps SQLite.
#include <sqlite3.h>
#include "profile/WeaponItems.h"
