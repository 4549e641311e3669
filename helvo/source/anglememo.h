// Sines and cosines kept by the angle's exact value, for loops that meet
// the same angles again and again (the samples of a grid line, the quarters
// of a sky box). The kept values are those the library gave for that very
// angle, so a result computed with them is the same to the last bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace helvo {

class SineCosineMemo {
 public:
  // Always inlined: a look-up that finds its angle is a few instructions,
  // less than a call, and the box test asks for several per box.
  [[gnu::always_inline]] void Get(double angle, double* sine, double* cosine) {
    uint64_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    Slot& slot = slots_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
    if (!slot.filled || slot.bits != bits) {
      slot.bits = bits;
      slot.sine = std::sin(angle);
      slot.cosine = std::cos(angle);
      slot.filled = true;
    }
    *sine = slot.sine;
    *cosine = slot.cosine;
  }

 private:
  // 1,024 places (32 KB): the box tests of a full-sky chart's zones meet
  // more distinct angles than 256 places kept without pushing many out.
  static constexpr int kSlotBits = 10;
  struct Slot {
    uint64_t bits = 0;
    double sine = 0, cosine = 0;
    bool filled = false;
  };
  Slot slots_[1 << kSlotBits];
};

}  // namespace helvo
