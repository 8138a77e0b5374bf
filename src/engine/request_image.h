#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/form_fields.h"
#include "engine/service_answers.h"
#include "engine/text_recognizer.h"

namespace lumora::engine {

// The picture a request carries, or the error that answers it.
struct RequestImage {
    std::optional<ServiceError> error;
    std::string bytes;
};

// The picture of a recognition request: the base64 (or base64 data URL) of the field "image"
// when it has a value, else the picture downloaded from the address in `urlField`.
RequestImage requestImage(const FormFields& fields, std::string_view urlField);

// The error answer of a picture the recognizer could not read; nothing when it was read.
std::optional<ServiceError> pictureError(PictureProblem problem);

}  // namespace lumora::engine
