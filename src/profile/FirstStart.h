// The values a fresh profile starts with.
#pragma once

namespace tf {

class ProfileStore;
class Random;

// Writes the first-start values when "firstStart" reads 0, in their fixed order, the first
// weapon item (template 1, equipped) before "firstStart" itself so that item exists whenever
// "firstStart" is 1. Returns whether it wrote them. The main menu runs this when it is created;
// a run that starts straight in an arena runs it first, so the arena finds a profile to play.
bool WriteFirstStartValues(ProfileStore& store, Random& random);

}  // namespace tf
