#pragma once
// The bottom layer of every screen: texts at a place in a colour, framed
// boxes, the work area, the help line and the two messages that wait for a
// key on row 25, the colour table and the three cursor shapes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace cl50 {

struct ScreenColourTable {
  uint8_t FrameColour = 0x1F;
  uint8_t FrameTitleColour = 0x1F;
  uint8_t NormalTextColour = 0x0F;
  uint8_t AlertTextColour = 0x4E;
  uint8_t AlertEmphasisColour = 0x4F;
  uint8_t NoticeColour = 0x1F;
};

// The program's colours; a box that needs another frame colour (the work
// area, the quit warning) passes it to DrawFrame.
inline constexpr ScreenColourTable ScreenColours{};

// Fixed attributes of the toolkit.
constexpr uint8_t ItemColour = 0x13;         // menu and list items, help line, blank fills
constexpr uint8_t HotLetterColour = 0x1E;    // hot letter of a menu item, mark of a list item
constexpr uint8_t HighlightColour = 0x70;    // highlighted menu or list item
constexpr uint8_t KeyNameColour = 0x1F;      // key names of the key help; row 25 after a message
constexpr uint8_t WorkAreaFrameColour = 0x0B;
constexpr uint8_t ShellColour = 0x07;

enum FrameStyle : uint8_t { SingleLine = 1, DoubleLine = 2 };

struct CursorSettings {
  // End scan line of the cursor as found at start-up; the three shapes
  // derive from it.
  uint8_t endLine = 7;

  bool operator==(const CursorSettings&) const = default;
};

extern CursorSettings Cursor;

void ResetScreenState();

void WriteAt(const std::string& text, int row, int column, uint8_t colour);
void WriteCentred(const std::string& text, int row, uint8_t colour);
void ShowKeyHelp(const std::string& text);
// Lines and cleared interior in ScreenColours.FrameColour, or in
// `frameColour` (the work area, the quit warning); the title in
// FrameTitleColour.
void DrawFrame(const std::string& title, int top, int bottom, int left, int right,
               FrameStyle style, bool clear, uint8_t frameColour = ScreenColours.FrameColour);
void ClearWorkArea();
// An error or warning on row 25 with a bell, until a key; texts of up to
// MessageTextRoom characters stand whole before "Pressez une touche...".
constexpr std::size_t MessageTextRoom = 55;
void ShowMessage(const std::string& text);
void ShowNotice(const std::string& text);

// Reads one key and drops it; an extended key is read whole.
void WaitForKey();

void ReadCursorShape();
void SetCursorShape(uint8_t startLine, uint8_t endLine);
void HideCursor();
void ShowCursor();
void BlockCursor();

}  // namespace cl50
