/*
 * Lays recognised lines out as table cells and writes them to an .xlsx workbook through
 * libxlsxwriter. cellsOfLine splits each line into cells at wide word gaps; tableCells clusters
 * every cell's left edge into columns and puts each cell into its nearest column. workbookBytes
 * writes the grid to a scratch file and reads that file back as bytes.
 */
#include "engine/table_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/access_tokens.h"
#include "engine/recognized_text.h"

namespace lumora::engine {
namespace {

struct PlacedCell {
    int left;
    std::string text;
};

// Every "|" is removed wherever it stands in the cell's text, not only at its ends.
std::string withoutRules(std::string text) {
    std::erase_if(text, [](char c) { return c == '|'; });
    return text;
}

std::vector<PlacedCell> cellsOfLine(const RecognizedLine& line) {
    std::vector<PlacedCell> cells;
    std::vector<RecognizedWord> words;
    int cellLeft = 0;
    int previousRight = 0;
    // Ends the current cell; a cell whose text is empty or only white space after removing rules
    // is dropped, and the word list is cleared either way.
    auto close = [&] {
        std::string text = withoutRules(joinWords(words));
        if (!withoutSpaces(text).empty()) {
            cells.push_back({cellLeft, std::move(text)});
        }
        words.clear();
    };
    // A gap wider than the line's height starts a new cell: in a 20-pixel-high line a word
    // starting at 121 after one ending at 100 opens a cell, one starting at 120 does not. The max
    // keeps the gap at 1 or more for a zero-height box.
    const int gap = std::max(line.box.height, 1);
    for (const RecognizedWord& word : line.words) {
        if (!words.empty() && word.box.left - previousRight > gap) {
            close();
        }
        if (words.empty()) {
            cellLeft = word.box.left;
        }
        words.push_back(word);
        previousRight = word.box.left + word.box.width;
    }
    // The last open cell is closed here; a line without words adds nothing because its empty text
    // is dropped.
    close();
    return cells;
}

}  // namespace

TableCells tableCells(const std::vector<RecognizedLine>& lines) {
    std::vector<std::vector<PlacedCell>> rows;
    std::vector<int> columnLefts;
    int tolerance = 1;
    for (const RecognizedLine& line : lines) {
        rows.push_back(cellsOfLine(line));
        // The tolerance is the tallest line's height, and at least 1.
        tolerance = std::max(tolerance, line.box.height);
        for (const PlacedCell& cell : rows.back()) {
            columnLefts.push_back(cell.left);
        }
    }
    // Column edges: cell left edges closer than a line's height are one column.
    std::sort(columnLefts.begin(), columnLefts.end());
    std::vector<int> columns;
    for (const int left : columnLefts) {
        // Sorted edges are clustered against each column's first edge: lefts 10, 25 and 40 with
        // tolerance 20 give columns at 10 and 40, since 25 is within 20 of 10 and 40 is not.
        if (columns.empty() || left - columns.back() > tolerance) {
            columns.push_back(left);
        }
    }
    TableCells table;
    for (const std::vector<PlacedCell>& row : rows) {
        std::vector<std::string> cells;
        for (const PlacedCell& cell : row) {
            // min_element keeps the first of equal distances, so a tie goes to the left column;
            // columns is not empty here because this cell's own left was among the edges.
            const auto nearest = std::min_element(
                columns.begin(), columns.end(),
                [&](int a, int b) { return std::abs(a - cell.left) < std::abs(b - cell.left); });
            const auto column = static_cast<std::size_t>(nearest - columns.begin());
            // A row grows only as far as its rightmost cell, with empty strings for skipped
            // columns; two cells of one row in the same column are joined with a space.
            cells.resize(std::max(cells.size(), column + 1));
            cells[column] += cells[column].empty() ? cell.text : " " + cell.text;
        }
        // Rows with no cells are dropped, so table rows need not match recognised lines one to
        // one.
        if (!cells.empty()) {
            table.push_back(std::move(cells));
        }
    }
    return table;
}

std::optional<std::string> workbookBytes(const TableCells& cells,
                                         const std::filesystem::path& scratch) {
    // A random file name in `scratch` keeps concurrent calls from writing the same file.
    const std::filesystem::path file = scratch / (randomHex(8) + ".xlsx");
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (workbook == nullptr) {
        return std::nullopt;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    // When the worksheet cannot be added nothing is written, but the workbook is still closed and
    // its file still read and removed.
    for (std::size_t row = 0; sheet != nullptr && row < cells.size(); ++row) {
        for (std::size_t column = 0; column < cells[row].size(); ++column) {
            if (!cells[row][column].empty()) {
                worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(column), cells[row][column].c_str(),
                                       nullptr);
            }
        }
    }
    // workbook_close writes the file and frees the workbook, so it is called on every path once
    // workbook_new has succeeded.
    const bool written = workbook_close(workbook) == LXW_NO_ERROR;
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::error_code ignored;
    // The scratch file is removed before the result is decided, and a failure to remove it is
    // ignored.
    std::filesystem::remove(file, ignored);
    if (!written || bytes.empty()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace lumora::engine
