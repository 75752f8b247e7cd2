// SPDX-License-Identifier: GPL-3.0-or-later
// Console and keyboard operations of the emulated PC: an 80x25 text screen
// with columns and rows counted from 1, and the BIOS keyboard.
#pragma once

#include <cstdint>
#include <string_view>

// Blank screen, cursor at column 1, row 1.
void ClrScr();
// Shows the characters from the cursor on; codes 7, 8, 10 and 13 act as bell,
// backspace (never past column 1), line feed and carriage return. Output
// wraps at column 80 and scrolls on the last row.
void WriteText(std::string_view text);
void WriteChar(char c);
// Cursor to column 1 of the next row, scrolling on the last row.
void WriteLineEnd();
// Decimal digits, minus sign when negative, left-padded with spaces to width.
void WriteInteger(std::int32_t value, int width);
// Fixed point rounded (halves away from zero) to decimals digits, left-padded
// to width. With decimals below 1 the value is written rounded to a whole
// number, without a point.
void WriteReal(double value, int width, int decimals);
std::int16_t WhereX();
std::int16_t WhereY();
// A position off the screen leaves the cursor where it is.
void GotoXY(std::int16_t column, std::int16_t row);
// True while a key code is waiting; consumes nothing.
bool KeyPressed();
// Waits for a key. An extended key gives 0, and the next read its scan code.
std::uint8_t ReadKey();
// a to z become A to Z; every other code is unchanged.
std::uint8_t UpCase(std::uint8_t c);
// Text cursor shape as first and last scan line of an 8-line cell
// (video BIOS interrupt 10h, function 01h).
void SetCursorShape(std::uint8_t first_line, std::uint8_t last_line);
