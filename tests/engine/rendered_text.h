#pragma once

#include <string>
#include <vector>

namespace lumora::test {

// Lines of text drawn black on white in Noto Sans CJK SC at `pixelSize`, one under the other
// with a margin, as PNG bytes.
std::string renderedLines(const std::vector<std::string>& lines, int pixelSize);

// How many characters of `expected` the recognised text gets right: 1 minus the edit distance
// over the length of `expected`, both compared without white space and after NFKC (so a
// full-width comma and "," count as the same).
double characterAccuracy(const std::string& expected, const std::string& recognised);

}  // namespace lumora::test
