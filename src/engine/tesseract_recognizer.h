#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/text_recognizer.h"

namespace tesseract {
class TessBaseAPI;
}

namespace lumora::engine {

// Tesseract through its C++ API: one warm instance per worker, the model loaded once at start.
// A call takes a free instance (waiting while all are busy), so at most `workers` pictures are
// read at once and each instance is used by one thread at a time.
class TesseractRecognizer final : public TextRecognizer {
  public:
    // Loads `language` (for example "chi_sim") into `workers` instances; throws
    // std::runtime_error when the model cannot be loaded.
    TesseractRecognizer(const std::string& language, int workers);
    ~TesseractRecognizer() override;

    Recognition recognizeLines(std::string_view pictureBytes) override;

  private:
    std::unique_ptr<tesseract::TessBaseAPI> takeInstance();
    void returnInstance(std::unique_ptr<tesseract::TessBaseAPI> instance);

    std::mutex mutex_;
    std::condition_variable instanceFree_;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> idle_;
};

// Tesseract's OpenMP threads fight the engine's own workers for the cores; one thread per
// instance is much faster when requests run side by side. Must run before Tesseract starts.
void limitTesseractThreads();

}  // namespace lumora::engine
