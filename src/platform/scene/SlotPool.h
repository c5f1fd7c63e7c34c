// Slots for scene objects and components. A slot is reached by its index and generation;
// releasing a slot empties it and moves its generation on, so every handle made before the
// release stops resolving, also once the slot is handed out again. Slot 0 is never handed
// out, so a default handle (index 0, generation 0) never resolves.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tf {

template <class T>
class SlotPool {
 public:
  struct Slot {
    T value{};
    uint32_t generation = 1;
  };
  struct Handle {
    uint32_t index;
    uint32_t generation;
  };

  SlotPool() { slots_.emplace_back(); }

  // A free slot (the last released first), holding `value`.
  Handle Acquire(T value = T{}) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    slots_[index].value = std::move(value);
    return {index, slots_[index].generation};
  }
  // Empties the slot and moves its generation on; the slot may be handed out again.
  void Release(uint32_t index) {
    Slot& s = slots_[index];
    s.value = T{};
    ++s.generation;
    free_.push_back(index);
  }
  // The slot's value while `generation` is current, else null (always for slot 0).
  const T* Find(uint32_t index, uint32_t generation) const {
    if (index == 0 || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? &s.value : nullptr;
  }
  T& operator[](uint32_t index) { return slots_[index].value; }
  const T& operator[](uint32_t index) const { return slots_[index].value; }
  // Every slot in index order, free ones included (their values are empty).
  const std::vector<Slot>& Slots() const { return slots_; }

 private:
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace tf
