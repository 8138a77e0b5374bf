#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora::engine {

// A rectangle on the picture, in pixels.
struct PixelBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct RecognizedWord {
    std::string text;
    PixelBox box;
};

// One line of text as read, top to bottom; its words keep their boxes for table layout.
struct RecognizedLine {
    std::string text;
    PixelBox box;
    std::vector<RecognizedWord> words;
};

// Why a picture was not read.
enum class PictureProblem {
    None,
    NotAPicture,  // the bytes are no picture format that can be decoded
    WrongSize,    // too large or too small to read
    Failed,       // the recognizer itself gave up
};

struct Recognition {
    PictureProblem problem = PictureProblem::None;
    std::vector<RecognizedLine> lines;
};

// Turns the bytes of a picture file into lines of text. Implementations are safe to call from
// several threads at once; they decide themselves how many pictures they read in parallel.
class TextRecognizer {
  public:
    virtual ~TextRecognizer() = default;
    virtual Recognition recognizeLines(std::string_view pictureBytes) = 0;
};

}  // namespace lumora::engine
