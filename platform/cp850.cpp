#include "platform/cp850.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace cl50 {

namespace {

// Bytes 0x00-0x1F as the PC character set draws them, then 0x80-0xFF.
constexpr char32_t LowPictures[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr char32_t HighHalf[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'ø', U'£', U'Ø', U'×', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'®', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'Á', U'Â', U'À', U'©', U'╣', U'║', U'╗', U'╝', U'¢', U'¥', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'ã', U'Ã', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'¤',
    U'ð', U'Ð', U'Ê', U'Ë', U'È', U'ı', U'Í', U'Î', U'Ï', U'┘', U'┌', U'█', U'▄', U'¦', U'Ì', U'▀',
    U'Ó', U'ß', U'Ô', U'Ò', U'õ', U'Õ', U'µ', U'þ', U'Þ', U'Ú', U'Û', U'Ù', U'ý', U'Ý', U'¯', U'´',
    U'\u00AD', U'±', U'‗', U'¾', U'¶', U'§', U'÷', U'¸', U'°', U'¨', U'·', U'¹', U'³', U'²', U'■', U'\u00A0'};

const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    // ¶ and § are both pictures of 0x14/0x15 and printable at 0xF4/0xF5:
    // the printable bytes come first and win.
    for (int b = 0; b < 128; ++b) t.emplace(HighHalf[b], static_cast<uint8_t>(0x80 + b));
    for (int b = 1; b < 32; ++b) t.emplace(LowPictures[b], static_cast<uint8_t>(b));
    t.emplace(U'\u2302', 0x7F);
    return t;
  }();
  return table;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp850ToUnicode(uint8_t byte) {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b)
      t[b] = b < 32 ? LowPictures[b] : b < 0x80 ? static_cast<char32_t>(b) : HighHalf[b - 0x80];
    t[0x7F] = U'\u2302';
    return t;
  }();
  return table[byte];
}

bool UnicodeToCp850(char32_t codePoint, uint8_t& byte) {
  if (codePoint < 0x80) {
    byte = static_cast<uint8_t>(codePoint);
    return true;
  }
  const auto& table = ReverseTable();
  auto it = table.find(codePoint);
  if (it == table.end()) return false;
  byte = it->second;
  return true;
}

int Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC0 || lead >= 0xF8) return 0;
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const int length = Utf8SequenceLength(lead);
  if (length == 0 || text.size() - i < static_cast<std::size_t>(length)) return false;
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (next & 0x3F);
  }
  i += length;
  codePoint = cp;
  return true;
}

std::string Utf8ToCp850(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendUtf8AsCp850(out, utf8);
  return out;
}

void AppendUtf8AsCp850(std::string& out, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    // ASCII, most of any text, as it is.
    std::size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8.data() + i, run - i);
    i = run;
    if (i == utf8.size()) break;
    char32_t cp;
    if (!DecodeUtf8(utf8, i, cp)) {
      ++i;  // a stray or cut byte is dropped
      continue;
    }
    uint8_t b;
    if (UnicodeToCp850(cp, b)) out += static_cast<char>(b);
  }
}

std::string CodePointToUtf8(char32_t codePoint) {
  std::string out;
  AppendUtf8(out, codePoint);
  return out;
}

std::string Cp850ToUtf8(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size() * 2);
  for (char c : cp850) {
    auto b = static_cast<uint8_t>(c);
    // Control bytes inside a text (a line end) stay as they are; the screen
    // shows them as pictures through Cp850ToUnicode.
    AppendUtf8(out, b < 0x80 ? static_cast<char32_t>(b) : Cp850ToUnicode(b));
  }
  return out;
}

namespace {

void AppendEscape(std::string& out, const char* lead, unsigned value, int digits) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += lead;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += Hex[(value >> shift) & 0x0F];
}

// The length of the well-formed UTF-8 sequence that starts at text[i] (no
// overlong form, no surrogate, nothing past U+10FFFF), 0 when there is none.
// Whether the eight bytes at `bytes` are all 0x20-0x7E: none below 0x20,
// none above 0x7E (the classic tests of a byte below n and above n in a
// word).
inline bool AllPrintableAscii(const char* bytes) {
  constexpr uint64_t Ones = 0x0101010101010101ULL;
  constexpr uint64_t Highs = 0x8080808080808080ULL;
  uint64_t w;
  std::memcpy(&w, bytes, sizeof w);
  const uint64_t below = (w - Ones * 0x20) & ~w;
  const uint64_t above = (w + Ones * (127 - 0x7E)) | w;
  return ((below | above) & Highs) == 0;
}

inline std::size_t WellFormedLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || text.size() - i < length) return 0;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  // The second byte's range narrows after E0, ED, F0 and F4.
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

void AppendVisibleControls(std::string& out, std::string_view utf8, std::string_view kept) {
  std::size_t run = 0;  // the start of the bytes that go as they are
  const std::size_t size = utf8.size();
  for (std::size_t i = 0; i < size;) {
    // Printable ASCII, most of any text, eight bytes at a time.
    while (size - i >= 8 && AllPrintableAscii(utf8.data() + i)) i += 8;
    while (i < size && static_cast<unsigned char>(utf8[i] - 0x20) < 0x5F) ++i;
    if (i == size) break;
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80 && byte != 0x7F && kept.find(utf8[i]) != kept.npos) {
      ++i;
      continue;
    }
    const std::size_t length = byte >= 0x80 ? WellFormedLength(utf8, i) : 0;
    // U+0080-U+009F are C2 80 to C2 9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
    if (length > 0 && !c1) {
      i += length;
      continue;
    }
    out.append(utf8.substr(run, i - run));
    if (c1) {
      AppendEscape(out, "\\u", static_cast<unsigned char>(utf8[i + 1]), 4);
      i += 2;
    } else {
      AppendEscape(out, "\\x", byte, 2);
      ++i;
    }
    run = i;
  }
  out.append(utf8.substr(run));
}

namespace {

// What a CP850 byte becomes in a visible UTF-8 text: its UTF-8 bytes, or
// the escape of a control byte ("\x1B", four bytes).
struct VisibleByte {
  uint8_t length = 0;
  char bytes[4] = {};
};

const std::array<VisibleByte, 256>& VisibleBytes() {
  static const std::array<VisibleByte, 256> table = [] {
    std::array<VisibleByte, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string text;
      if (b < 0x20 || b == 0x7F) {
        AppendEscape(text, "\\x", static_cast<unsigned>(b), 2);
      } else {
        AppendUtf8(text, b < 0x80 ? static_cast<char32_t>(b) : Cp850ToUnicode(static_cast<uint8_t>(b)));
      }
      t[b].length = static_cast<uint8_t>(text.size());
      std::memcpy(t[b].bytes, text.data(), text.size());
    }
    return t;
  }();
  return table;
}

// Eight times the visible text of each byte, the first 8 x length bytes of
// its entry: a run of one byte (a rule of a report) at once.
struct VisibleRun {
  char bytes[32] = {};
};

const std::array<VisibleRun, 256>& VisibleRuns() {
  static const std::array<VisibleRun, 256> table = [] {
    std::array<VisibleRun, 256> t{};
    const std::array<VisibleByte, 256>& one = VisibleBytes();
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        std::memcpy(t[b].bytes + k * one[b].length, one[b].bytes, one[b].length);
    return t;
  }();
  return table;
}

}  // namespace

char* WriteCp850AsVisibleUtf8(char* to, std::string_view cp850) {
  const std::array<VisibleByte, 256>& table = VisibleBytes();
  const std::array<VisibleRun, 256>& runs = VisibleRuns();
  const char* const from = cp850.data();
  const std::size_t size = cp850.size();
  // Each byte writes its four bytes (the next ones overwrite the rest), a
  // run its 32: never beyond four bytes a byte.
  auto byTable = [&](std::size_t i, std::size_t end) {
    for (; i < end; ++i) {
      const VisibleByte& v = table[static_cast<unsigned char>(from[i])];
      std::memcpy(to, v.bytes, sizeof v.bytes);
      to += v.length;
    }
  };
  // Eight bytes at a time: printable ASCII, most of a report, copied as
  // it is checked; eight equal bytes (a rule) at once; the others (a
  // letter with an accent) each by the table.
  std::size_t i = 0;
  for (; size - i >= 8; i += 8) {
    uint64_t w;
    std::memcpy(&w, from + i, sizeof w);
    const auto first = static_cast<unsigned char>(from[i]);
    if (AllPrintableAscii(from + i)) {
      std::memcpy(to, from + i, 8);
      to += 8;
    } else if (w == first * 0x0101010101010101ULL) {
      std::memcpy(to, runs[first].bytes, sizeof runs[first].bytes);
      to += 8 * table[first].length;
    } else {
      byTable(i, i + 8);
    }
  }
  byTable(i, size);
  return to;
}

void AppendCp850AsVisibleUtf8(std::string& out, std::string_view cp850) {
  // A piece at a time (a report line is one) into a buffer that holds its
  // longest text, then appended once: `out` is neither filled ahead nor
  // cut back.
  constexpr std::size_t Piece = 128;
  char buffer[4 * Piece];
  for (std::size_t start = 0; start < cp850.size(); start += Piece) {
    const char* const end = WriteCp850AsVisibleUtf8(buffer, cp850.substr(start, Piece));
    out.append(buffer, static_cast<std::size_t>(end - buffer));
  }
}

std::string Cp850ToVisibleUtf8(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size() * 2);
  AppendCp850AsVisibleUtf8(out, cp850);
  return out;
}

std::string VisibleControls(std::string_view utf8, std::string_view kept) {
  std::string out;
  AppendVisibleControls(out, utf8, kept);
  return out;
}

}  // namespace cl50
