/*
 * Rewrites terminal text line by line in a single pass. Each line is tried first as the
 * continuation of the option row above it, then as a new option row, and last as plain text, the
 * only form whose escapes are undone. The column where the latest description began is carried
 * from line to line to recognise continuations.
 */
#include "platform/win/user/BoxText.h"

#include <optional>
#include <vector>

namespace quorvel::user {
namespace {

// "\134" back to "\"; other escapes (control characters) stay visible as they are.
std::string Unescaped(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // At the end of the line substr gives fewer than three characters and the test fails. On a
        // match, the 3 added here and the loop's own step pass all four characters.
        if (line[i] == '\\' && line.substr(i + 1, 3) == "134") {
            out.push_back('\\');
            i += 3;
        } else {
            out.push_back(line[i]);
        }
    }
    return out;
}

// A blank line gives its whole length, which callers test for.
std::size_t Indent(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

struct OptionRow {
    std::string option;
    std::string description;
};

// "  -h, --help      show this help": indented, then a gap of two or more spaces.
std::optional<OptionRow> ParseOptionRow(std::string_view line) {
    const std::size_t indent = Indent(line);
    if (indent == 0 || indent == line.size()) return std::nullopt;
    const std::size_t gap = line.find("  ", indent);
    if (gap == std::string_view::npos) return std::nullopt;
    // In the example above the indent is 2, the gap starts at 12 and the description at 18.
    const std::size_t description = line.find_first_not_of(' ', gap);
    if (description == std::string_view::npos) return std::nullopt;
    return OptionRow{std::string(line.substr(indent, gap - indent)), std::string(line.substr(description))};
}

}  // namespace

std::string BoxText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t descriptionColumn = 0;  // of the option row being continued; 0: none
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t indent = Indent(line);
        // Tested before the option row, since a continuation with two spaces inside it would pass
        // for one. A nonzero column means a row was pushed, so lines.back() exists.
        if (descriptionColumn != 0 && indent == descriptionColumn && indent < line.size()) {
            lines.back() += ' ' + std::string(line.substr(indent));
            continue;
        }
        if (const std::optional<OptionRow> row = ParseOptionRow(line)) {
            lines.push_back(row->option + ": " + row->description);
            descriptionColumn = line.size() - row->description.size();
            continue;
        }
        descriptionColumn = 0;
        lines.push_back(Unescaped(line));
    }
    std::string out;
    for (const std::string& line : lines) out += line + '\n';
    // The loop ends every line with a newline; the last is dropped when the input had none.
    if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
    return out;
}

}  // namespace quorvel::user
