#pragma once

#include <string>
#include <string_view>

#include "ocr/recognition_context.h"

namespace lumora {

// The mode argument of the special kinds: key mode, or the demo endpoint.
inline constexpr std::string_view kModeKey = "key";
inline constexpr std::string_view kModeDemo = "演示";

// The special recognitions of one image: `sourceKind` is kSourceLocal or kSourceWeb, `imageRef`
// the file path or web address, `mode` kModeKey or kModeDemo. Each prints the fields or lines the
// service found into the output box and, when asked, writes the result file. None of them fetches
// a token before its request; key mode sends the current one, even when it is empty.

// Any one of the five below.
using SpecialRecognition = void (*)(RecognitionContext& context, std::string_view sourceKind,
                                    const std::string& imageRef, std::string_view mode);

// The fields of the front of an ID card, one per line as field name, "：" and value ("纯属性":
// the values alone). An answer without fields reports the image state the service names.
void recognizeIdCard(RecognitionContext& context, std::string_view sourceKind,
                     const std::string& imageRef, std::string_view mode);
// The fields of a bank card, as the ID card's; empty values print as "空", the card type by name.
void recognizeBankCard(RecognitionContext& context, std::string_view sourceKind,
                       const std::string& imageRef, std::string_view mode);
// Handwritten text, one line per line of writing.
void recognizeHandwriting(RecognitionContext& context, std::string_view sourceKind,
                          const std::string& imageRef, std::string_view mode);
// The words of an office document, one line per entry, in the font mode the boxes choose. Demo
// mode only: in key mode nothing is sent.
void recognizeOfficeDocument(RecognitionContext& context, std::string_view sourceKind,
                             const std::string& imageRef, std::string_view mode);
// The fields of a business licence, as field name, the file-name symbol and value. A rejected
// token is replaced by a new one at once; the user then starts the recognition again.
void recognizeBusinessLicence(RecognitionContext& context, std::string_view sourceKind,
                              const std::string& imageRef, std::string_view mode);

}  // namespace lumora
