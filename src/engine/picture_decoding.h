#pragma once

#include <memory>
#include <string_view>

#include "engine/text_recognizer.h"

struct Pix;

namespace lumora::engine {

// Limits on the pictures the engine reads: a picture outside them is refused before it is
// decoded, so a small file that unpacks to a huge picture costs nothing.
inline constexpr int kLongestSide = 4096;
inline constexpr int kShortestSide = 15;

struct PixDeleter {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

struct DecodedPicture {
    PictureProblem problem = PictureProblem::None;
    PixPtr pix;  // 8-bit grey, transparent parts on white
};

// Decodes a PNG, JPEG, BMP, GIF, TIFF or WebP file held in memory.
DecodedPicture decodePicture(std::string_view bytes);

}  // namespace lumora::engine
