#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/recognition_context.h"

namespace lumora {

// One search pattern of a folder batch and the extension box that enables it.
struct BatchPattern {
    std::string_view pattern;
    std::string_view boxName;
};

// The patterns, one pass each, in the order a batch takes them.
extern const BatchPattern kBatchPatterns[4];

// The names of the entries of `folder` that match `pattern` ("*.jpg"), sorted by name. The
// extension matches in any letter case ("A.JPG" is a jpg), and a matching sub-folder is listed
// too. A folder that cannot be read lists nothing.
std::vector<std::string> folderEntries(const std::filesystem::path& folder,
                                       std::string_view pattern);

// The mode the special kinds of a batch are called with: key mode wins when both boxes are
// checked; empty when neither is.
std::string_view batchMode(const RecognitionUi& ui);

// Recognises the file at `path` with the kind in batchKind (1 general, 2 ID card, 3 bank card,
// 4 handwriting, 5 office document, 6 business licence); a kind above 6 is reported in the
// output box, and a kind below 1 recognises nothing.
void recognizeBatchImage(RecognitionContext& context, const std::string& path,
                         std::string_view mode);

// The output line that ends one pass over `folder` (as passed, with its trailing separator).
std::string batchPassDoneLine(std::string_view folder, std::string_view pattern);

}  // namespace lumora
