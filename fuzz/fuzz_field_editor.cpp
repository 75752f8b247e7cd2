// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary keys into one field of any kind, width, decimals, start value and
// variable (matching the kind or not), edited again and again until the keys
// run out. Checks that the cursor stays in the field, that the call ends with
// the cursor on the field's first column in overwrite mode, that nothing but
// the chosen variable changes, and that accepted reals keep their bounds.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_host.h"
#include "input/field_editor.h"
#include "platform/console.h"
#include "sim/state.h"

namespace {

// Input bytes before this offset set up the field and its start values; those from it on are the
// keys typed.
constexpr std::size_t kHeader = 16;

struct Variables {
  std::int16_t i;
  std::uint16_t w;
  std::uint8_t b;
  std::int8_t h;
  std::int32_t l;
  double r;
  char c;
  std::string s;

  // The real is compared by its bytes because its start value is raw input: a NaN left alone would
  // differ from itself under ==, and a change from 0 to -0 would pass unseen.
  bool operator==(const Variables& o) const {
    return i == o.i && w == o.w && b == o.b && h == o.h && l == o.l && std::memcmp(&r, &o.r, sizeof r) == 0 &&
           c == o.c && s == o.s;
  }
};

// The case order has to agree with TakeMember, with the letters of kKinds and with the
// alternatives of FieldVariable, since the caller compares index() with the letter's position. The
// last case is a null pointer that still has the 16-bit integer type.
FieldVariable Pick(Variables& v, unsigned which) {
  switch (which % 9) {
    case 0: return &v.i;
    case 1: return &v.w;
    case 2: return &v.b;
    case 3: return &v.h;
    case 4: return &v.l;
    case 5: return &v.r;
    case 6: return &v.s;
    case 7: return &v.c;
    default: return static_cast<std::int16_t*>(nullptr);
  }
}

void TakeMember(Variables& to, const Variables& from, unsigned which) {
  switch (which % 9) {
    case 0: to.i = from.i; break;
    case 1: to.w = from.w; break;
    case 2: to.b = from.b; break;
    case 3: to.h = from.h; break;
    case 4: to.l = from.l; break;
    case 5: to.r = from.r; break;
    case 6: to.s = from.s; break;
    case 7: to.c = from.c; break;
    default: break;
  }
}

// Bytes below 240 give widths 1 to 80 (239 gives 80); the other sixteen pick a width outside that
// range, so 242 gives 81.
std::int16_t Width(std::uint8_t b) {
  static constexpr std::array<std::int16_t, 8> kOutside = {0, -1, 81, 255, 32767, -32768, 100, -80};
  return b < 240 ? static_cast<std::int16_t>(b % 80 + 1) : kOutside[b % kOutside.size()];
}

// Exponents below 1 give 10, so the bound never shrinks under one digit.
double PowerOfTen(int k) { return k < 1 ? 10.0 : std::strtod(("1e" + std::to_string(k)).c_str(), nullptr); }

bool SameBody(const Body& a, const Body& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  static constexpr char kKinds[] = "IWBHLRSCZ";
  const char kind = kKinds[data[0] % 9];
  // From 224 up the second byte picks the variable by itself, so it may not fit the kind: 224 % 9
  // is 8, the null pointer.
  const unsigned which = data[1] < 224 ? static_cast<unsigned>(data[0] % 9) : data[1];
  const std::int16_t width = Width(data[2]);
  const std::int16_t decimals = static_cast<std::int8_t>(data[3]);
  const int field_width = std::clamp<int>(width, 1, FieldCapacity);
  // Keeps the field's last column at 80 or less: a width of 10 leaves columns 1 to 71.
  const auto column = static_cast<std::int16_t>(data[4] % (81 - field_width) + 1);
  const auto row = static_cast<std::int16_t>(data[5] % 25 + 1);

  Variables v{};
  std::memcpy(&v.i, data + 6, sizeof v.i);
  std::memcpy(&v.w, data + 6, sizeof v.w);
  v.b = data[6];
  v.h = static_cast<std::int8_t>(data[7]);
  std::memcpy(&v.l, data + 6, sizeof v.l);
  std::memcpy(&v.r, data + 6, sizeof v.r);
  v.c = static_cast<char>(data[6]);
  // Up to 119 characters, the same eight bytes over and over, so the text can be longer than its
  // field.
  for (int n = 0; n < data[14] % 120; ++n) v.s.push_back(static_cast<char>(data[6 + n % 8]));

  // One fix is enough, because the loop below starts no further field once the keys have run out.
  fuzz::KeyFeeder host(data + kHeader, size - kHeader, 1);
  host.fields.push_back({column, row, field_width});
  platform::Machine machine(platform::Adapter::kVga, host);
  platform::MachineScope scope(machine);
  InitFieldEditor();
  GalaxyParams = {11, 22, 33};
  Intruder = {1, 2, 3, 4, 5, 6, 7};
  Target = Intruder;
  const GalaxyCounts params = GalaxyParams;
  const Body body = Intruder;

  const FieldVariable chosen = Pick(v, which);
  const bool matches = chosen.index() == static_cast<std::size_t>(data[0] % 9) && data[0] % 9 < 8;
  // Runs once even without keys, and each round starts from the value the last one left.
  do {
    Variables before = v;
    std::int16_t exit_code = 0;
    GotoXY(column, row);
    EditField(chosen, kind, width, decimals, exit_code);
    if (InsertMode) fuzz::Fail("insert mode survives the field");
    if (WhereX() != column || WhereY() != row) fuzz::Fail("cursor not back on the field's first column");
    if (PasteBuffer.Length < 0 || PasteBuffer.Length > FieldCapacity) fuzz::Fail("paste length");
    // Only the chosen variable, and only when it matches the kind, may change.
    if (matches) TakeMember(before, v, which);
    if (!(before == v)) fuzz::Fail("a variable other than the matching one changed");
    if (kind == 'R' && matches && std::min<int>(decimals, FieldCapacity) > 0) {
      const int n = field_width - std::min<int>(decimals, FieldCapacity);
      // With width 8 and 2 decimals n is 6, so the value must lie between -10000 and 100000. The
      // negated test also catches a NaN.
      if (!(v.r < PowerOfTen(n - 1) && v.r > -PowerOfTen(n - 2))) fuzz::Fail("real outside its bounds");
    }
  } while (host.KeysLeft());
  if (std::memcmp(&GalaxyParams, &params, sizeof params) != 0 || !SameBody(Intruder, body) || !SameBody(Target, body))
    fuzz::Fail("simulation state changed");
  return 0;
}
