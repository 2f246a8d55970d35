#include "tui/screen.h"

#include "platform/console.h"
#include "platform/cp850.h"

namespace cl50 {

CursorSettings Cursor;

namespace {

std::string Cut80(const std::string& text) { return text.substr(0, 80); }

// The six characters of a style: vertical, horizontal, four corners.
struct FrameChars {
  char vertical, horizontal, topLeft, topRight, bottomLeft, bottomRight;
};

FrameChars CharsOf(FrameStyle style) {
  if (style == DoubleLine)
    return {'\xBA', '\xCD', '\xC9', '\xBB', '\xC8', '\xBC'};
  return {'\xB3', '\xC4', '\xDA', '\xBF', '\xC0', '\xD9'};
}

void ClearRow25(uint8_t colour) {
  SetTextColour(colour);
  MoveCursor(1, 25);
  ClearToEndOfLine();
}

}  // namespace

void ResetScreenState() { Cursor = CursorSettings{}; }

void WriteAt(const std::string& text, int row, int column, uint8_t colour) {
  SetTextColour(colour);
  MoveCursor(column, row);
  WriteText(Cut80(text));
}

void WriteCentred(const std::string& text, int row, uint8_t colour) {
  std::string t = Cut80(text);
  WriteAt(t, row, (80 - static_cast<int>(t.size())) / 2 + 1, colour);
}

void ShowKeyHelp(const std::string& text) {
  MoveCursor(1, 25);
  SetTextColour(KeyNameColour);
  ClearToEndOfLine();
  for (char c : Cut80(text)) {
    if (c == '-') SetTextColour(ItemColour);
    if (c == ' ') SetTextColour(KeyNameColour);
    WriteChar(static_cast<uint8_t>(c));
  }
}

void DrawFrame(const std::string& title, int top, int bottom, int left, int right,
               FrameStyle style, bool clear, uint8_t frameColour) {
  std::string t = Cut80(title);
  int inner = right - left - 1;
  int length = static_cast<int>(t.size());
  FrameChars f = CharsOf(style);
  SetTextColour(frameColour);
  if (clear) {
    SetOutputWindow(left + 1, top + 1, right - 1, bottom - 1);
    ClearWindow();
    SetOutputWindow(1, 1, 80, 25);
  }
  int leftRun = (inner - length) / 2;
  WriteAt(std::string(1, f.topLeft) + std::string(leftRun > 0 ? leftRun : 0, f.horizontal), top,
          left, frameColour);
  SetTextColour(ScreenColours.FrameTitleColour);
  WriteText(t);
  SetTextColour(frameColour);
  int rightRun = right - CursorColumn();
  WriteText(std::string(rightRun > 0 ? rightRun : 0, f.horizontal) + f.topRight);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    WriteAt(std::string(1, f.vertical), row, left, frameColour);
    WriteAt(std::string(1, f.vertical), row, right, frameColour);
  }
  WriteAt(f.bottomLeft + std::string(inner > 0 ? inner : 0, f.horizontal) + f.bottomRight, bottom,
          left, frameColour);
}

void ClearWorkArea() { DrawFrame("", 4, 24, 1, 80, DoubleLine, true, WorkAreaFrameColour); }

void WaitForKey() { ReadKey(); }

void ShowMessage(const std::string& text) {
  std::string t = Cut80(text);
  SoundBell();
  ClearRow25(ScreenColours.AlertTextColour);
  std::string line = t + " !";
  if (line.size() < MessageTextRoom + 2) line.append(MessageTextRoom + 2 - line.size(), ' ');
  WriteAt(line, 25, 1, ScreenColours.AlertTextColour);
  WriteAt("Pressez une touche...", 25, 58, ScreenColours.AlertEmphasisColour);
  WaitForKey();
  ClearRow25(0x1F);
}

void ShowNotice(const std::string& text) {
  std::string t = Cut80(text);
  ClearRow25(ScreenColours.NoticeColour);
  WriteCentred(t, 25, ScreenColours.NoticeColour);
  WaitForKey();
  ClearRow25(0x1F);
}

void ReadCursorShape() { Cursor.endLine = CursorEndLineNow(); }

void SetCursorShape(uint8_t startLine, uint8_t endLine) { SetCursorLines(startLine, endLine); }

void HideCursor() { SetCursorShape(Cursor.endLine + 2, 0); }
void ShowCursor() { SetCursorShape(Cursor.endLine - 1, Cursor.endLine); }
void BlockCursor() { SetCursorShape(0, Cursor.endLine); }

}  // namespace cl50
