#pragma once
// Code page 850: the byte set of every text the program shows, stores and
// prints. Cells, curve titles and listings hold CP850 bytes; the terminal and
// the sources speak UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace cl50 {

// Unicode code point shown for a CP850 byte. Bytes 0x01-0x1F and 0x7F show
// the pictures of the PC character set (► ◄ ↑ ↓ ...), 0x00 a blank.
char32_t Cp850ToUnicode(uint8_t byte);

// CP850 byte for a code point; false when the code page has none.
bool UnicodeToCp850(char32_t codePoint, uint8_t& byte);

// Length of the UTF-8 sequence that a byte starts (1 for ASCII); 0 for a
// byte that starts none (a continuation byte, 0xF8 and above).
int Utf8SequenceLength(uint8_t lead);

// Decodes the UTF-8 sequence at text[i] and moves i past it; false on a
// malformed or cut sequence (i is then unchanged).
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& codePoint);

// One code point as UTF-8.
std::string CodePointToUtf8(char32_t codePoint);

// Whole strings. Characters without a CP850 byte are dropped.
std::string Utf8ToCp850(std::string_view utf8);
// The same, added at the end of `out`.
void AppendUtf8AsCp850(std::string& out, std::string_view utf8);
std::string Cp850ToUtf8(std::string_view cp850);

// A UTF-8 text with its control characters shown as visible escapes, so
// that a title or a file name never drives the terminal it is shown on:
// bytes 0x00-0x1F and 0x7F as "\x1B", the C1 controls U+0080-U+009F as
// "\u009B", a byte that is not UTF-8 as "\xFF". The bytes of `kept` (a line
// end) stay as they are.
std::string VisibleControls(std::string_view utf8, std::string_view kept = {});
// The same, added at the end of `out`.
void AppendVisibleControls(std::string& out, std::string_view utf8, std::string_view kept = {});
// A CP850 text as UTF-8 with its control bytes (0x00-0x1F, 0x7F) shown as
// "\x1B": a report line of a title, ready for a terminal or a text file.
std::string Cp850ToVisibleUtf8(std::string_view cp850);
// The same, added at the end of `out`: runs of ASCII go in one copy, each
// other byte by a table, so that a batch of reports costs no more than
// writing them.
void AppendCp850AsVisibleUtf8(std::string& out, std::string_view cp850);
// The same written at `to`, which has room for four bytes a byte of
// `cp850`; returns the end of what it wrote.
char* WriteCp850AsVisibleUtf8(char* to, std::string_view cp850);

// Source literals are UTF-8: "Mémoire"_cp is the CP850 text.
inline std::string operator""_cp(const char* text, std::size_t length) {
  return Utf8ToCp850(std::string_view(text, length));
}

}  // namespace cl50
