#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/text_recognizer.h"

namespace lumora::engine {

// Rows of cell texts; a row may be shorter than others.
using TableCells = std::vector<std::vector<std::string>>;

// The cells of a table picture: one row per recognised line, a new cell where the gap between
// two words is wider than the line is high, and each cell in the column whose left edge is
// nearest. Ruling lines read as "|" are dropped.
TableCells tableCells(const std::vector<RecognizedLine>& lines);

// The cells as an .xlsx workbook (one sheet); nothing when it cannot be written. `scratch` is a
// folder for the library's file, removed again before returning.
std::optional<std::string> workbookBytes(const TableCells& cells,
                                         const std::filesystem::path& scratch);

}  // namespace lumora::engine
