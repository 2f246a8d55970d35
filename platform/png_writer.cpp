#include "platform/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cl50 {

const PaletteColour EgaPalette[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

namespace {

struct ColourMap {
  uint8_t rgb[16 * 3];
};

ColourMap EgaColourMap() {
  ColourMap map;
  for (int i = 0; i < 16; ++i) {
    map.rgb[3 * i] = EgaPalette[i].red;
    map.rgb[3 * i + 1] = EgaPalette[i].green;
    map.rgb[3 * i + 2] = EgaPalette[i].blue;
  }
  return map;
}

// libpng's simplified interface: no setjmp in our code, errors come back as
// a zero result.
png_image ImageOf(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

png_image PaletteImage(int width, int height) {
  png_image image = ImageOf(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = 16;
  return image;
}

// The first drawn pixel of the picture's part [x0, x1) x [y0, y1), or the
// background when nothing is drawn there.
uint8_t AreaColour(const GraphicsPicture& picture, int x0, int x1, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (picture.pixels[y][x] != 0) return picture.pixels[y][x];
  return picture.pixels[y0][x0];
}

std::vector<uint8_t> ScaledPixels(const GraphicsPicture& picture, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(static_cast<long>(y) * GraphHeight / height);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long>(y + 1) * GraphHeight / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(static_cast<long>(x) * GraphWidth / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long>(x + 1) * GraphWidth / width));
      pixels[static_cast<std::size_t>(y) * width + x] = AreaColour(picture, x0, x1, y0, y1);
    }
  }
  return pixels;
}

void AppendBigEndian(std::string& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

// The pHYs chunk of a resolution in pixels per metre, the unit the format
// knows.
std::string ResolutionChunk(double dotsPerInch) {
  const auto perMetre = static_cast<uint32_t>(std::lround(dotsPerInch / 0.0254));
  std::string chunk = "pHYs";
  AppendBigEndian(chunk, perMetre);
  AppendBigEndian(chunk, perMetre);
  chunk += '\x01';  // the metre
  const auto crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
  std::string bytes;
  AppendBigEndian(bytes, 9);
  bytes += chunk;
  AppendBigEndian(bytes, crc);
  return bytes;
}

// The signature (8 bytes) and the IHDR chunk (25) come first; pHYs must
// come before the image data.
constexpr std::size_t AfterHeader = 33;

}  // namespace

bool WritePicturePng(const GraphicsPicture& picture, const std::string& path) {
  png_image image = PaletteImage(GraphWidth, GraphHeight);
  const ColourMap map = EgaColourMap();
  int ok = png_image_write_to_file(&image, path.c_str(), 0, picture.pixels, GraphWidth, map.rgb);
  png_image_free(&image);
  return ok != 0;
}

std::string PicturePng(const GraphicsPicture& picture, int width, int height) {
  if (width <= 0 || height <= 0) return "";
  const std::vector<uint8_t> pixels = ScaledPixels(picture, width, height);
  const ColourMap map = EgaColourMap();
  png_image image = PaletteImage(width, height);
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), width, map.rgb))
    return "";
  std::string bytes(size, '\0');
  const int ok =
      png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), width, map.rgb);
  png_image_free(&image);
  if (!ok) return "";
  bytes.resize(size);
  return bytes;
}

std::string RgbPng(const std::vector<uint8_t>& rgb, int width, int height, double dotsPerInch) {
  if (width <= 0 || height <= 0 || rgb.size() != 3ul * width * height) return "";
  png_image image = ImageOf(width, height, PNG_FORMAT_RGB);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return "";
  std::string bytes(size, '\0');
  const int ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  if (!ok || size < AfterHeader) return "";
  bytes.resize(size);
  bytes.insert(AfterHeader, ResolutionChunk(dotsPerInch));
  return bytes;
}

}  // namespace cl50
