/*
 * Reads pictures with a pool of Tesseract instances. The constructor loads the model into each
 * instance and parks it in idle_. recognizeLines decodes the picture first, then takes an idle
 * instance, blocking while all are busy, recognises, clears the instance and puts it back, so the
 * pool size bounds how many pictures are read at once. readLines walks the result word by word to
 * build lines that keep line and word boxes.
 */
#include "engine/tesseract_recognizer.h"

#include <leptonica/allheaders.h>
#include <stdlib.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <stdexcept>

#include "engine/picture_decoding.h"
#include "engine/recognized_text.h"

namespace lumora::engine {
namespace {

using tesseract::PageIteratorLevel;

PixelBox boxAt(const tesseract::ResultIterator& it, PageIteratorLevel level) {
    int left = 0, top = 0, right = 0, bottom = 0;
    it.BoundingBox(level, &left, &top, &right, &bottom);
    // Tesseract reports right and bottom edges; they become width and height, e.g. left 10 and
    // right 50 give width 40.
    return {left, top, right - left, bottom - top};
}

std::string textAt(const tesseract::ResultIterator& it, PageIteratorLevel level) {
    // The text belongs to the caller and is freed with delete[] by the unique_ptr; a null result
    // becomes an empty string.
    const std::unique_ptr<char[]> text(it.GetUTF8Text(level));
    return text ? std::string(text.get()) : std::string();
}

// The lines of the last recognition, each with its words.
std::vector<RecognizedLine> readLines(tesseract::TessBaseAPI& api) {
    std::vector<RecognizedLine> lines;
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    // No iterator, or a result without words, gives no lines.
    if (!it || it->Empty(tesseract::RIL_WORD)) {
        return lines;
    }
    do {
        // A line is opened at the first word and at each new text line, with the line's own box; a
        // word with empty text is skipped but its line stays.
        if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            lines.push_back({{}, boxAt(*it, tesseract::RIL_TEXTLINE), {}});
        }
        std::string word = textAt(*it, tesseract::RIL_WORD);
        if (!word.empty()) {
            lines.back().words.push_back({std::move(word), boxAt(*it, tesseract::RIL_WORD)});
        }
    } while (it->Next(tesseract::RIL_WORD));
    // Each line's text is made from its words here, and a line whose text comes out empty, e.g.
    // one whose words were all skipped, is removed.
    std::erase_if(lines, [](RecognizedLine& line) {
        line.text = joinWords(line.words);
        return line.text.empty();
    });
    return lines;
}

}  // namespace

void limitTesseractThreads() {
    // The last argument overwrites any limit already set in the environment.
    setenv("OMP_THREAD_LIMIT", "1", 1);
}

TesseractRecognizer::TesseractRecognizer(const std::string& language, int workers) {
    setMsgSeverity(L_SEVERITY_NONE);  // undecodable uploads are answered, not logged
    for (int i = 0; i < workers; ++i) {
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        // OEM_LSTM_ONLY selects the LSTM engine, so the loaded model must carry LSTM data.
        if (api->Init(nullptr, language.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
            throw std::runtime_error("cannot load the Tesseract model \"" + language + "\"");
        }
        // One block of text, as a screen selection or a rendered page is.
        api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        // Tesseract's debug output goes to /dev/null instead of the process's streams.
        api->SetVariable("debug_file", "/dev/null");
        idle_.push_back(std::move(api));
    }
}

TesseractRecognizer::~TesseractRecognizer() {
    // Only instances in idle_ are ended; an instance taken by a call in progress is not in idle_
    // at that moment.
    for (auto& api : idle_) {
        api->End();
    }
}

std::unique_ptr<tesseract::TessBaseAPI> TesseractRecognizer::takeInstance() {
    std::unique_lock lock(mutex_);
    // Waits until returnInstance puts one back; taking from the back reuses the most recently
    // returned instance first.
    instanceFree_.wait(lock, [this] { return !idle_.empty(); });
    std::unique_ptr<tesseract::TessBaseAPI> api = std::move(idle_.back());
    idle_.pop_back();
    return api;
}

void TesseractRecognizer::returnInstance(std::unique_ptr<tesseract::TessBaseAPI> instance) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(instance));
    }
    // The notify follows the unlock, waking one waiting caller.
    instanceFree_.notify_one();
}

Recognition TesseractRecognizer::recognizeLines(std::string_view pictureBytes) {
    DecodedPicture picture = decodePicture(pictureBytes);
    // Decoding runs before an instance is taken, so undecodable or wrongly sized pictures never
    // hold up the pool.
    if (picture.problem != PictureProblem::None) {
        return {picture.problem, {}};
    }
    std::unique_ptr<tesseract::TessBaseAPI> api = takeInstance();
    api->SetImage(picture.pix.get());
    // Rendered and captured pictures carry no resolution; a screen's is close to this.
    api->SetSourceResolution(96);
    // The result starts as Failed, so both a nonzero Recognize result and a thrown exception
    // answer Failed.
    Recognition result{PictureProblem::Failed, {}};
    try {
        if (api->Recognize(nullptr) == 0) {
            result = {PictureProblem::None, readLines(*api)};
        }
    } catch (const std::exception&) {
        // The instance is cleared and kept; the request is answered as failed.
    }
    // Clear drops the image and results on every path, so the next caller of this instance starts
    // clean.
    api->Clear();
    returnInstance(std::move(api));
    return result;
}

}  // namespace lumora::engine
