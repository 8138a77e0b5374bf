#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/service_answers.h"
#include "engine/text_recognizer.h"

namespace lumora::engine {

// What a recognition request asks for.
enum class RecognitionKind {
    GeneralText,
    Handwriting,
    OfficeDocument,
    IdCard,
    BankCard,
    BusinessLicence,
};

// The kind served at a REST path (the general standard and accurate paths are both text).
std::optional<RecognitionKind> kindForPath(std::string_view path);
// The kind a demo request's `type` names: a REST endpoint's address, or the last part of its
// path as a word (such as "business_license").
std::optional<RecognitionKind> kindForDemoType(std::string_view type);

// The answer of a kind for the recognised lines, shaped like the cloud's.
Json kindAnswer(RecognitionKind kind, const std::vector<RecognizedLine>& lines, bool withDirection);

}  // namespace lumora::engine
