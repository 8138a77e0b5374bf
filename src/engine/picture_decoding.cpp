/*
 * Decodes a picture held in memory with Leptonica into an 8-bit grey Pix, checking its dimensions
 * from the header before any pixels are unpacked. PixPtr owns each result through PixDeleter.
 */
#include "engine/picture_decoding.h"

#include <leptonica/allheaders.h>

#include <algorithm>

namespace lumora::engine {

// pixDestroy takes the pointer's address and clears only this local copy.
void PixDeleter::operator()(Pix* pix) const {
    pixDestroy(&pix);
}

DecodedPicture decodePicture(std::string_view bytes) {
    const auto* data = reinterpret_cast<const l_uint8*>(bytes.data());
    l_int32 format = 0, width = 0, height = 0, bitsPerSample = 0, samplesPerPixel = 0;
    if (bytes.empty() || pixReadHeaderMem(data, bytes.size(), &format, &width, &height,
                                          &bitsPerSample, &samplesPerPixel, nullptr) != 0) {
        return {PictureProblem::NotAPicture, nullptr};
    }
    // For example, 5000x100 is refused for its long side, and 20x10 is refused because its short
    // side of 10 is below 15.
    if (std::max(width, height) > kLongestSide || std::min(width, height) < kShortestSide) {
        return {PictureProblem::WrongSize, nullptr};
    }
    PixPtr decoded(pixReadMem(data, bytes.size()));
    if (!decoded) {
        return {PictureProblem::NotAPicture, nullptr};
    }
    // Text drawn on a transparent background would vanish into black when the alpha is dropped.
    if (pixGetSpp(decoded.get()) == 4) {
        // The picture is blended over white; if blending fails, decoded becomes null and the next
        // step reports NotAPicture.
        decoded.reset(pixAlphaBlendUniform(decoded.get(), 0xffffff00));
    }
    PixPtr grey(decoded ? pixConvertTo8(decoded.get(), 0) : nullptr);
    if (!grey) {
        return {PictureProblem::NotAPicture, nullptr};
    }
    return {PictureProblem::None, std::move(grey)};
}

}  // namespace lumora::engine
