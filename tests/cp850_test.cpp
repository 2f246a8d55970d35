#include <gtest/gtest.h>

#include "platform/cp850.h"

namespace cl50 {

TEST(Cp850, FrenchLettersAndRules) {
  EXPECT_EQ("é"_cp, "\x82");
  EXPECT_EQ("è"_cp, "\x8a");
  EXPECT_EQ("à"_cp, "\x85");
  EXPECT_EQ("°"_cp, "\xf8");
  EXPECT_EQ("─═"_cp, "\xc4\xcd");
  EXPECT_EQ("►"_cp, "\x10");
}

TEST(Cp850, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp850(Cp850ToUnicode(static_cast<uint8_t>(b)), back)) << b;
    if (b != 0x14 && b != 0x15) {  // ¶ and § print as 0xF4, 0xF5
      EXPECT_EQ(back, b);
    }
  }
  EXPECT_EQ(Cp850ToUtf8("Mortalit\x82"), "Mortalité");
}

TEST(Cp850, CharactersWithoutAByteAreDropped) { EXPECT_EQ(Utf8ToCp850("a€b"), "ab"); }

// Control characters never reach a terminal raw: C0 and DEL as \xHH, C1 as
// \u00HH, bytes that are not well-formed UTF-8 (overlong forms included,
// which would hide a control) as \xHH; anything else, and the kept bytes,
// as they are. The eight-byte scan finds a control at any place.
TEST(Cp850, ControlCharactersShowAsVisibleEscapes) {
  struct Case {
    std::string text, kept, shown;
  };
  const Case cases[] = {
      {"Essai 12, mg/l", "", "Essai 12, mg/l"},
      {"T\x1b]0;x\x07", "", "T\\x1B]0;x\\x07"},
      {"ligne\nsuite\r\n", "\n", "ligne\nsuite\\x0D\n"},
      {"\t\x7f", "", "\\x09\\x7F"},
      {"Mortalité ═ € 日本", "", "Mortalité ═ € 日本"},
      {"a\xc2\x9b" "2J\xc2\x85", "", "a\\u009B2J\\u0085"},
      {"\xff\xfe\x80", "", "\\xFF\\xFE\\x80"},
      {"\xc0\x9b\xe0\x80\x9b", "", "\\xC0\\x9B\\xE0\\x80\\x9B"},
      {"\xed\xa0\x80\xf4\x90\x80\x80\xe2\x95", "", "\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80\\xE2\\x95"},
      {"0123456789abcdef\x1b" "0123456789", "", "0123456789abcdef\\x1B0123456789"},
      {"01234567\x1f", "", "01234567\\x1F"},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleControls(c.text, c.kept), c.shown) << c.text;
  EXPECT_EQ(Cp850ToVisibleUtf8("T\x1b\x82\x10\x7f"), "T\\x1Bé\\x10\\x7F");
}

// A batch of reports goes through the conversion eight bytes at a time:
// ASCII, runs of one byte (a rule) and mixed words, at every alignment and
// across its pieces, must give what each byte gives alone.
TEST(Cp850, VisibleUtf8OfLongTextsIsThatOfEachByte) {
  std::string text;
  for (int b = 0; b < 256; ++b) {
    text += std::string(static_cast<std::size_t>(b % 5), 'a');  // shifts the next run
    text += std::string(static_cast<std::size_t>(1 + b % 19), static_cast<char>(b));
    text += "      Log CL50 = 1.8753";
  }
  std::string expected;
  for (char c : text) expected += Cp850ToVisibleUtf8(std::string(1, c));
  EXPECT_EQ(Cp850ToVisibleUtf8(text), expected);
  std::string written(4 * text.size(), '\0');
  written.resize(static_cast<std::size_t>(WriteCp850AsVisibleUtf8(written.data(), text) - written.data()));
  EXPECT_EQ(written, expected);
}

}  // namespace cl50
