/*
 * Turns the fields of a recognition request into picture bytes, or into the service error that
 * answers it. A non-empty "image" field wins: its base64 is decoded and must decode, be non-empty
 * and fit kMaxImageBytes. Only when it is empty is the address in `urlField` read and the picture
 * downloaded, with the same size limit and kImageDownloadTimeout. pictureError maps a recognizer's
 * PictureProblem onto the same set of errors.
 */
#include "engine/request_image.h"

#include "engine/engine_server.h"
#include "engine/image_fetcher.h"

namespace lumora::engine {

RequestImage requestImage(const FormFields& fields, std::string_view urlField) {
    const std::string image = fields.value("image");
    // An empty value falls through to the address field, so a request carrying both uses only the
    // image.
    if (!image.empty()) {
        std::optional<std::string> bytes = base64Decode(base64OfImageField(image));
        if (!bytes) {
            return {errors::kImageFormat, {}};
        }
        if (bytes->empty()) {
            return {errors::kEmptyImage, {}};
        }
        if (bytes->size() > kMaxImageBytes) {
            return {errors::kImageSize, {}};
        }
        return {std::nullopt, std::move(*bytes)};
    }
    const std::string url = fields.value(urlField);
    if (url.empty()) {
        return {errors::kMissingParameter, {}};
    }
    FetchedImage fetched = fetchImage(url, {kMaxImageBytes, kImageDownloadTimeout});
    // Each fetch problem becomes its own error, e.g. an oversized download answers kImageSize just
    // as an oversized base64 image does.
    switch (fetched.problem) {
        case FetchProblem::None:
            return {std::nullopt, std::move(fetched.bytes)};
        case FetchProblem::BadAddress:
            return {errors::kUrlFormat, {}};
        case FetchProblem::TooLarge:
            return {errors::kImageSize, {}};
        case FetchProblem::Failed:
            break;
    }
    // Failed, and any value outside the listed cases, ends here as a download error.
    return {errors::kUrlDownload, {}};
}

std::optional<ServiceError> pictureError(PictureProblem problem) {
    switch (problem) {
        case PictureProblem::None:
            return std::nullopt;
        case PictureProblem::NotAPicture:
            return errors::kImageFormat;
        case PictureProblem::WrongSize:
            return errors::kImageSize;
        case PictureProblem::Failed:
            break;
    }
    // Failed, and any value outside the listed cases, reports a recognition error rather than a
    // picture error.
    return errors::kRecognitionFailed;
}

}  // namespace lumora::engine
