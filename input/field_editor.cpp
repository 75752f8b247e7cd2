// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/field_editor.h"

#include <algorithm>
#include <string_view>

#include "input/number_syntax.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/pc_memory.h"

// Runs a fixed-width input field on the emulated screen: a value becomes characters, keys change
// them, and the result is read back into the value. EditField sets up the shared Field record,
// StartField fills it, EditUntilDone acts on keys until one sets Done, and LeaveField stores the
// value or returns false, which starts the key loop again. While editing, blanks are held as fill
// marks. InsertMode and PasteBuffer carry over to the next field; the Field record is set up anew
// by each call.
NEBULOR_PC_MEMORY bool InsertMode = false;
NEBULOR_PC_MEMORY FieldText PasteBuffer;

namespace {

// Marks a blank position. Typed spaces become this mark too, and LeaveField turns the marks of a
// text back into spaces, so an underscore does not survive in a text.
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
  // 1-based cursor position. A key may move it to 0 or Width + 1; EditUntilDone clamps it before
  // the next key is read.
  int Index;
  std::int16_t OriginX;
  std::int16_t OriginY;
  bool Done;
};

NEBULOR_PC_MEMORY FieldRecord Field;

char& At(int p) { return Field.Text.Chars[p]; }

bool IsSeparator(char c) { return c == FillChar || c == '.'; }

void Redisplay() {
  GotoXY(Field.OriginX, Field.OriginY);
  WriteText(std::string_view(&Field.Text.Chars[1], static_cast<std::size_t>(Field.Width)));
}

void DeleteAt(int p) {
  for (int i = p; i < Field.Width; ++i) At(i) = At(i + 1);
  At(Field.Width) = FillChar;
}

// Runs from the right end down so that each character is copied before it is overwritten; the one
// at Width is lost. Inserting x at 2 turns abcd into axbc.
void InsertAt(int p, char c) {
  for (int i = Field.Width; i > p; --i) At(i) = At(i - 1);
  At(p) = c;
}

// Makes a fixed number of passes, since a field of nothing but marks would keep a mark at position
// 1 for ever.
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

void StartField(const FieldVariable& value) {
  Field.OriginX = WhereX();
  Field.OriginY = WhereY();
  for (int p = 1; p <= Field.Width; ++p) At(p) = FillChar;
  const std::string initial = StartText(value, Field.Kind, Field.Width, Field.Decimals);
  const int length = std::min(static_cast<int>(initial.size()), FieldCapacity);
  std::copy_n(initial.begin(), length, &Field.Text.Chars[1]);
  // Numbers arrive padded on the left, so the spaces are dropped to start the digits at position
  // 1: 5 in width 4 becomes 5___.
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
  // The scan stopped on the separator before the word. In ab_cd it goes from 5 to 3, and this puts
  // the cursor on the c at 4.
  if (IsSeparator(At(Field.Index))) ++Field.Index;
}

void JustBehindLastCharacter() {
  Field.Index = Field.Width;
  while (Field.Index > 0 && At(Field.Index) == FillChar) --Field.Index;
  // A blank field has brought Index to 0, which becomes 1; a full one stays on Width.
  if (Field.Index < Field.Width) ++Field.Index;
}

void RightJustify() {
  int last = Field.Width;
  while (last > 0 && At(last) == FillChar) --last;
  // Pushes just marks out at the right end: 12__ has last = 2, and two insertions give __12.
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

// The code stands only if LeaveField accepts the field; otherwise editing goes on and the next
// ending key sets it again.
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
    // The console cursor already stands on Index, so one character suffices here; an insertion
    // moves the rest and needs the whole field redrawn.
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
  // Codes 1 to 26 are Ctrl with the letter of that place in the alphabet; 8, 9 and 13 are also
  // Backspace, Tab and Enter.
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
      // Ends like Enter, so the starting text is still read and stored: a real 1.234 shown with
      // two decimals as 1.23 comes back as 1.23.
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
    // A mark between characters is refused: 12_3 has first_fill = 3 and finds a character at p =
    // 4, so the cursor goes to the gap at 3.
    for (int p = first_fill; p <= Field.Width; ++p)
      if (At(p) != FillChar) return BackToEditing(p - 1);
    length = first_fill - 1;
  }
  // Comes before the number is read, so a refused number is edited further in overwrite mode.
  if (InsertMode) ToggleInsertMode();
  FieldNumber number;
  if (Field.Numeric) {
    const std::string_view text(&Field.Text.Chars[1], static_cast<std::size_t>(length));
    // An empty numeric field has length 0, gets error 1 and so cannot be left.
    const int error = ReadNumber(text, Field.Kind, Field.Width, Field.Decimals, number);
    if (error != 0) return BackToEditing(error);
  } else if (Field.Kind == 'C') {
    if (At(1) == FillChar) At(1) = ' ';
    if (char* c = KindVariable<char>(value, Field.Kind)) *c = At(1);
  } else {
    std::replace(&Field.Text.Chars[1], &Field.Text.Chars[1] + Field.Width, FillChar, ' ');
    while (length > 0 && At(length) == ' ') --length;
    if (std::string* s = KindVariable<std::string>(value, Field.Kind)) s->assign(&Field.Text.Chars[1], length);
  }
  // Done once the value is accepted, so a refused field leaves the buffer alone and an accepted
  // one can be pasted into the next.
  std::fill_n(&PasteBuffer.Chars[1], FieldCapacity - 1, FillChar);
  std::copy_n(&Field.Text.Chars[1], length, &PasteBuffer.Chars[1]);
  PasteBuffer.Length = length;
  GotoXY(Field.OriginX, Field.OriginY);
  StoreNumber(value, Field.Kind, number);
  // Shows the value in its final form, so a number loses its marks and moves to the right edge:
  // 5___ becomes three spaces and a 5.
  if (Field.Kind == 'R') {
    WriteReal(number.Real, Field.Width, Field.Decimals);
  } else if (Field.Numeric) {
    WriteInteger(number.Whole, Field.Width);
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
