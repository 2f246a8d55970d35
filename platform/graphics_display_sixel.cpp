#include "platform/graphics_display_sixel.h"

#include "platform/png_writer.h"

namespace {

// A run of the same sixel character: repeated when short, "!count" when long.
void AppendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

// One colour's row of sixels for the band of six pixel rows from `top`,
// run-length coded and without its blank tail.
void AppendColourRow(std::string& out, const GraphicsPicture& picture, int top, int colour) {
  char run = 0;
  int count = 0, blanks = 0;
  for (int x = 0; x < GraphWidth; ++x) {
    int bits = 0;
    for (int k = 0; k < 6 && top + k < GraphHeight; ++k)
      if (picture.pixels[top + k][x] == colour) bits |= 1 << k;
    char sixel = static_cast<char>('?' + bits);
    if (bits == 0) {
      ++blanks;
      continue;
    }
    if (blanks) {
      if (count) AppendRun(out, run, count);
      run = '?';
      count = blanks;
      blanks = 0;
    }
    if (sixel == run) {
      ++count;
    } else {
      if (count) AppendRun(out, run, count);
      run = sixel;
      count = 1;
    }
  }
  if (count) AppendRun(out, run, count);
}

}  // namespace

std::string EncodeSixel(const GraphicsPicture& picture) {
  // Every pixel is painted, colour 0 included; the raster attributes give
  // square pixels and the size.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(GraphWidth) + ";" +
                    std::to_string(GraphHeight);
  for (int c = 0; c < 16; ++c)
    out += "#" + std::to_string(c) + ";2;" + std::to_string(EgaPalette[c].red * 100 / 255) + ";" +
           std::to_string(EgaPalette[c].green * 100 / 255) + ";" +
           std::to_string(EgaPalette[c].blue * 100 / 255);
  for (int top = 0; top < GraphHeight; top += 6) {
    bool used[16] = {};
    for (int k = 0; k < 6 && top + k < GraphHeight; ++k)
      for (int x = 0; x < GraphWidth; ++x) used[picture.pixels[top + k][x] & 0x0F] = true;
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!used[c]) continue;
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(c);
      AppendColourRow(out, picture, top, c);
    }
    out += '-';
  }
  out += "\x1b\\";
  return out;
}
