#pragma once
// The picture as a DEC sixel image (640x480, square pixels, the EGA palette),
// for terminals that draw sixels.
#include <string>

#include "platform/graphics.h"

// The whole device control string, from ESC P to the string terminator.
std::string EncodeSixel(const GraphicsPicture& picture);
