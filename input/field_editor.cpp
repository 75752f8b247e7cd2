#include "input/field_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/number_text.h"

bool InsertMode = false;
FieldText PasteBuffer;

namespace {

constexpr char FillChar = '_';
constexpr std::string_view NoDataText = "No data available";

// The field being edited. Chars[1..Width] is what the screen shows from the
// origin on; every index used below is kept within 1..Width.
struct FieldRecord {
  FieldText Text;
  FieldText Saved;
  char Kind;
  bool Numeric;
  int Width;
  int Decimals;
  int Index;
  std::int16_t OriginX;
  std::int16_t OriginY;
  bool Done;
};

FieldRecord Field;

char& At(int p) { return Field.Text.Chars[p]; }

bool IsSeparator(char c) { return c == FillChar || c == '.'; }

bool IsNumericKind(char kind) {
  return kind == 'I' || kind == 'W' || kind == 'B' || kind == 'H' || kind == 'L' || kind == 'R';
}

// The variable's pointer when its type is the one the kind letter names.
template <class T>
T* Variable(const FieldVariable& value, char kind) {
  static constexpr std::string_view kKinds = "IWBHLRSC";
  const std::size_t expected = kKinds.find(kind);
  if (expected != value.index()) return nullptr;
  T* const* p = std::get_if<T*>(&value);
  return p != nullptr ? *p : nullptr;
}

template <class T>
std::int32_t WholeValue(const FieldVariable& value, char kind) {
  const T* p = Variable<T>(value, kind);
  return p != nullptr ? static_cast<std::int32_t>(*p) : 0;
}

void Redisplay() {
  GotoXY(Field.OriginX, Field.OriginY);
  WriteText(std::string_view(&Field.Text.Chars[1], static_cast<std::size_t>(Field.Width)));
}

void DeleteAt(int p) {
  for (int i = p; i < Field.Width; ++i) At(i) = At(i + 1);
  At(Field.Width) = FillChar;
}

void InsertAt(int p, char c) {
  for (int i = Field.Width; i > p; --i) At(i) = At(i - 1);
  At(p) = c;
}

void LeftJustify() {
  for (int n = 0; n < Field.Width; ++n)
    if (At(1) == FillChar) DeleteAt(1);
}

void ToggleInsertMode() {
  InsertMode = !InsertMode;
  if (InsertMode)
    SetCursorShape(4, 7);
  else
    SetCursorShape(6, 7);
}

double PowerOfTen(int k) {
  double result = 10.0;
  if (k >= 1) {
    // The correctly rounded power, as the decimal text 1Ek reads.
    const std::string text = "1e" + std::to_string(k);
    std::from_chars(text.data(), text.data() + text.size(), result);
  }
  return result;
}

std::string InitialText(const FieldVariable& value) {
  switch (Field.Kind) {
    case 'I': return platform::FormatInteger(WholeValue<std::int16_t>(value, 'I'), Field.Width);
    case 'W': return platform::FormatInteger(WholeValue<std::uint16_t>(value, 'W'), Field.Width);
    case 'B': return platform::FormatInteger(WholeValue<std::uint8_t>(value, 'B'), Field.Width);
    case 'H': return platform::FormatInteger(WholeValue<std::int8_t>(value, 'H'), Field.Width);
    case 'L': return platform::FormatInteger(WholeValue<std::int32_t>(value, 'L'), Field.Width);
    case 'R': {
      const double* real = Variable<double>(value, 'R');
      return platform::FormatReal(real != nullptr ? *real : 0.0, Field.Width, Field.Decimals);
    }
    case 'S': {
      const std::string* text = Variable<std::string>(value, 'S');
      return text != nullptr ? text->substr(0, FieldCapacity) : std::string();
    }
    case 'C': {
      const char* c = Variable<char>(value, 'C');
      return c != nullptr ? std::string(1, *c) : std::string();
    }
    default: return std::string();
  }
}

void StartField(const FieldVariable& value) {
  Field.OriginX = WhereX();
  Field.OriginY = WhereY();
  for (int p = 1; p <= Field.Width; ++p) At(p) = FillChar;
  const std::string initial = InitialText(value);
  const int length = std::min(static_cast<int>(initial.size()), FieldCapacity);
  std::copy_n(initial.begin(), length, &Field.Text.Chars[1]);
  if (Field.Numeric)
    for (int n = 0; n < Field.Width; ++n)
      if (At(1) == ' ') DeleteAt(1);
  for (int p = 1; p <= Field.Width; ++p)
    if (At(p) == ' ') At(p) = FillChar;
  Field.Text.Length = Field.Width;
  Field.Index = 1;
  Field.Saved = Field.Text;
  Redisplay();
}

void NextWord() {
  while (!IsSeparator(At(Field.Index)) && Field.Index < Field.Width) ++Field.Index;
  while (IsSeparator(At(Field.Index)) && Field.Index < Field.Width) ++Field.Index;
}

void PreviousWord() {
  // From position 1 the motion would step onto no position at all and end
  // back on position 1.
  if (Field.Index <= 1) return;
  --Field.Index;
  while (IsSeparator(At(Field.Index)) && Field.Index > 1) --Field.Index;
  while (!IsSeparator(At(Field.Index)) && Field.Index > 1) --Field.Index;
  if (IsSeparator(At(Field.Index))) ++Field.Index;
}

void JustBehindLastCharacter() {
  Field.Index = Field.Width;
  while (Field.Index > 0 && At(Field.Index) == FillChar) --Field.Index;
  if (Field.Index < Field.Width) ++Field.Index;
}

void RightJustify() {
  int last = Field.Width;
  while (last > 0 && At(last) == FillChar) --last;
  for (int n = last; n < Field.Width; ++n) InsertAt(1, FillChar);
  Field.Index = 1;
  while (Field.Index < Field.Width && At(Field.Index) == FillChar) ++Field.Index;
  Redisplay();
}

void Repeat() {
  const int from = Field.Index > 1 ? Field.Index - 1 : 1;
  for (int p = from + 1; p <= Field.Width; ++p) At(p) = At(from);
  Redisplay();
}

void Cut() {
  std::copy_n(&Field.Text.Chars[1], Field.Width, &PasteBuffer.Chars[1]);
  PasteBuffer.Length = Field.Width;
  for (int p = 1; p <= Field.Width; ++p) At(p) = FillChar;
  Redisplay();
  Field.Index = 1;
}

void Paste() {
  std::copy_n(&PasteBuffer.Chars[1], Field.Width, &Field.Text.Chars[1]);
  Field.Index = 1;
  Redisplay();
}

void ChangeLetters(char from, char to, int delta) {
  for (int p = 1; p <= Field.Width; ++p)
    if (At(p) >= from && At(p) <= to) At(p) = static_cast<char>(At(p) + delta);
  Redisplay();
}

void EndEditing(std::int16_t code, std::int16_t& exit_code) {
  Field.Done = true;
  exit_code = code;
}

void EnterCharacter(char c, std::int16_t& exit_code) {
  if (InsertMode) {
    InsertAt(Field.Index, c);
    ++Field.Index;
    Redisplay();
  } else {
    WriteChar(c);
    At(Field.Index) = c;
    ++Field.Index;
  }
  if (Field.Index > Field.Width) EndEditing(2, exit_code);
}

void ActOnExtendedKey(std::uint8_t scan, std::int16_t& exit_code) {
  switch (scan) {
    case platform::kScanShiftTab: PreviousWord(); break;
    case platform::kScanLeft: --Field.Index; break;
    case platform::kScanRight: ++Field.Index; break;
    case platform::kScanIns: ToggleInsertMode(); break;
    case platform::kScanDel:
      DeleteAt(Field.Index);
      Redisplay();
      break;
    case platform::kScanCtrlLeft: Field.Index = 1; break;
    case platform::kScanCtrlRight: JustBehindLastCharacter(); break;
    default: EndEditing(scan, exit_code); break;
  }
}

void ActOnCharacter(char c, std::int16_t& exit_code) {
  switch (c) {
    case 3: EndEditing(3, exit_code); break;
    case 4: ChangeLetters('A', 'Z', 'a' - 'A'); break;
    case 5: Cut(); break;
    case 6: Repeat(); break;
    case 8:
      if (Field.Index > 1) {
        DeleteAt(Field.Index - 1);
        Redisplay();
        --Field.Index;
      }
      break;
    case 9: NextWord(); break;
    case 12:
      LeftJustify();
      Redisplay();
      Field.Index = 1;
      break;
    case 13: EndEditing(1, exit_code); break;
    case 14:
    case 17:
      Field.Text = Field.Saved;
      EndEditing(1, exit_code);
      break;
    case 16: Paste(); break;
    case 18: RightJustify(); break;
    case 19:
      Field.Text = Field.Saved;
      Field.Index = 1;
      Redisplay();
      break;
    case 21: ChangeLetters('a', 'z', 'A' - 'a'); break;
    case 24:
      for (int p = Field.Index; p <= Field.Width; ++p) At(p) = FillChar;
      Redisplay();
      break;
    default: EnterCharacter(c, exit_code); break;
  }
}

void EditUntilDone(std::int16_t& exit_code) {
  Field.Done = false;
  while (!Field.Done) {
    Field.Index = std::clamp(Field.Index, 1, Field.Width);
    GotoXY(static_cast<std::int16_t>(Field.OriginX + Field.Index - 1), Field.OriginY);
    const std::uint8_t code = ReadKey();
    if (code == 0)
      ActOnExtendedKey(ReadKey(), exit_code);
    else
      ActOnCharacter(code == ' ' ? FillChar : static_cast<char>(code), exit_code);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an optionally signed decimal or $hexadecimal whole number that runs
// from text[start] to the end. Gives 0 with the 32-bit value, or the 1-based
// position of the first character that cannot be used.
int ParseWhole(std::string_view text, std::size_t start, std::int32_t& value) {
  const std::size_t n = text.size();
  const int ended_early = static_cast<int>(n) + 1;
  std::size_t i = start;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < n && text[i] == '$';
  if (hex) ++i;
  if (i >= n) return ended_early;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const int digit = hex ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return static_cast<int>(i) + 1;
    magnitude = magnitude * (hex ? 16u : 10u) + static_cast<unsigned>(digit);
    if (hex ? magnitude > 0xFFFFFFFFu : magnitude >= 0x80000000u) return static_cast<int>(i) + 1;
  }
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<std::int32_t>(bits);
  return 0;
}

// Reads a real: sign, mantissa with an optional point, optional exponent in
// -63..63. The value is the correctly rounded double of the decimal text.
int ParseReal(std::string_view text, double& value) {
  const std::size_t n = text.size();
  const int ended_early = static_cast<int>(n) + 1;
  std::size_t i = 0;
  std::string normal;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal += '-';
    ++i;
  }
  const std::size_t whole_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::string_view whole = text.substr(whole_start, i - whole_start);
  std::string_view fraction;
  const bool point = i < n && text[i] == '.';
  if (point) {
    const std::size_t fraction_start = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fraction = text.substr(fraction_start, i - fraction_start);
  }
  if (whole.empty() && !point) return static_cast<int>(i) + 1;
  std::int32_t exponent = 0;
  if (i < n) {
    if (text[i] != 'E' && text[i] != 'e') return static_cast<int>(i) + 1;
    const int error = ParseWhole(text, i + 1, exponent);
    if (error != 0) return error;
    if (exponent < -63 || exponent > 63) return ended_early;
  }
  normal += whole.empty() ? std::string_view("0") : whole;
  normal += '.';
  normal += fraction.empty() ? std::string_view("0") : fraction;
  normal += 'e' + std::to_string(exponent);
  const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (ec != std::errc() || end != normal.data() + normal.size() || std::isinf(value)) return ended_early;
  return 0;
}

template <class T>
void StoreWhole(const FieldVariable& value, std::int32_t whole) {
  if (T* p = Variable<T>(value, Field.Kind)) *p = static_cast<T>(whole);
}

// The kind's share of the parsed 32 bits, as the variable holds it.
std::int32_t KeptBits(std::int32_t whole) {
  switch (Field.Kind) {
    case 'I': return static_cast<std::int16_t>(whole);
    case 'W': return static_cast<std::uint16_t>(whole);
    case 'B': return static_cast<std::uint8_t>(whole);
    case 'H': return static_cast<std::int8_t>(whole);
    default: return whole;
  }
}

void StoreAndShowWhole(const FieldVariable& value, std::int32_t whole) {
  switch (Field.Kind) {
    case 'I': StoreWhole<std::int16_t>(value, whole); break;
    case 'W': StoreWhole<std::uint16_t>(value, whole); break;
    case 'B': StoreWhole<std::uint8_t>(value, whole); break;
    case 'H': StoreWhole<std::int8_t>(value, whole); break;
    default: StoreWhole<std::int32_t>(value, whole); break;
  }
  WriteInteger(KeptBits(whole), Field.Width);
}

// Sends the user back into the field with the cursor on position index.
bool BackToEditing(int index) {
  Field.Index = index;
  Redisplay();
  return false;
}

// The leaving steps; false when the user is sent back into the field.
bool LeaveField(const FieldVariable& value) {
  int length = Field.Width;
  if (Field.Numeric) {
    LeftJustify();
    int first_fill = 1;
    while (first_fill <= Field.Width && At(first_fill) != FillChar) ++first_fill;
    for (int p = first_fill; p <= Field.Width; ++p)
      if (At(p) != FillChar) return BackToEditing(p - 1);
    length = first_fill - 1;
  }
  if (InsertMode) ToggleInsertMode();
  std::int32_t whole = 0;
  double real = 0.0;
  if (Field.Numeric) {
    const std::string_view text(&Field.Text.Chars[1], static_cast<std::size_t>(length));
    const int error = Field.Kind == 'R' ? ParseReal(text, real) : ParseWhole(text, 0, whole);
    if (error != 0) return BackToEditing(error);
    if (Field.Kind == 'R' && Field.Decimals > 0) {
      const int n = Field.Width - Field.Decimals;
      if (!(real < PowerOfTen(n - 1) && real > -PowerOfTen(n - 2))) return BackToEditing(1);
    }
  } else if (Field.Kind == 'C') {
    if (At(1) == FillChar) At(1) = ' ';
    if (char* c = Variable<char>(value, Field.Kind)) *c = At(1);
  } else {
    std::replace(&Field.Text.Chars[1], &Field.Text.Chars[1] + Field.Width, FillChar, ' ');
    while (length > 0 && At(length) == ' ') --length;
    if (std::string* s = Variable<std::string>(value, Field.Kind)) s->assign(&Field.Text.Chars[1], length);
  }
  std::fill_n(&PasteBuffer.Chars[1], FieldCapacity - 1, FillChar);
  std::copy_n(&Field.Text.Chars[1], length, &PasteBuffer.Chars[1]);
  PasteBuffer.Length = length;
  GotoXY(Field.OriginX, Field.OriginY);
  if (Field.Kind == 'R') {
    if (double* p = Variable<double>(value, 'R')) *p = real;
    WriteReal(real, Field.Width, Field.Decimals);
  } else if (Field.Numeric) {
    StoreAndShowWhole(value, whole);
  } else if (Field.Kind != 'C') {
    WriteText(std::string_view(&Field.Text.Chars[1], static_cast<std::size_t>(length)));
  }
  GotoXY(Field.OriginX, Field.OriginY);
  return true;
}

}  // namespace

void EditField(FieldVariable value, char kind, std::int16_t width, std::int16_t decimals, std::int16_t& exit_code) {
  Field.Kind = kind;
  Field.Numeric = IsNumericKind(kind);
  Field.Width = std::clamp<int>(width, 1, FieldCapacity);
  Field.Decimals = std::min<int>(decimals, FieldCapacity);
  StartField(value);
  do EditUntilDone(exit_code);
  while (!LeaveField(value));
}

void InitFieldEditor() {
  InsertMode = false;
  PasteBuffer = FieldText{};
  std::copy(NoDataText.begin(), NoDataText.end(), &PasteBuffer.Chars[1]);
  PasteBuffer.Length = static_cast<int>(NoDataText.size());
}
