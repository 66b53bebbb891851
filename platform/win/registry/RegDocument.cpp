/*
 * Looks up, edits and writes back a parsed hive. Slot 0 of sections_ holds the lines before the
 * first header, so key lookups start at index 1. A key may have several sections and a name
 * several entries: reads take the last match and SetValue searches backwards, so both settle on
 * the same entry. Empty raw text tells Serialize to format a section header or value itself; other
 * text goes out as it was read.
 */
#include "platform/win/registry/RegDocument.h"

#include <utility>

namespace quorvel::registry {

namespace {

// Folds A to Z only, whatever the locale; bytes outside ASCII must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SectionHolds(const RegSection& section, std::string_view path) { return SameName(section.path, path); }

// Appends a piece of text, first ending a last line that was read without its line end.
void AppendLine(std::string& out, std::string_view text) {
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += text;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool RegDocument::HasKey(std::string_view path) const {
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        const std::string& own = sections_[i].path;
        if (SameName(own, path)) return true;
        // The backslash test keeps a mere name prefix from counting as a parent: for the section
        // "HKEY_CURRENT_USER\Software", the path "HKEY_CURRENT_USER" matches, but
        // "HKEY_CURRENT_USER\Soft" does not, as a "w" follows it.
        if (own.size() > path.size() && own[path.size()] == '\\' &&
            SameName(std::string_view(own).substr(0, path.size()), path)) {
            return true;
        }
    }
    return false;
}

const RegValue* RegDocument::FindValue(std::string_view path, std::string_view name) const {
    const RegValue* found = nullptr;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        if (!SectionHolds(sections_[i], path)) continue;
        for (const RegEntry& entry : sections_[i].entries) {
            if (entry.value && SameName(entry.value->name, name)) found = &*entry.value;
        }
    }
    return found;
}

RegValue* RegDocument::FindMutableValue(std::string_view path, std::string_view name) {
    return const_cast<RegValue*>(std::as_const(*this).FindValue(path, name));
}

void RegDocument::SetValue(std::string_view path, RegValue value) {
    // The entry that reads will see is the one to replace; its old text goes with it.
    for (std::size_t i = sections_.size(); i-- > 1;) {
        if (!SectionHolds(sections_[i], path)) continue;
        for (std::size_t e = sections_[i].entries.size(); e-- > 0;) {
            RegEntry& entry = sections_[i].entries[e];
            if (entry.value && SameName(entry.value->name, value.name)) {
                // Without this, Serialize would write the old line back and the new value would be
                // lost.
                entry.raw.clear();
                entry.value = std::move(value);
                return;
            }
        }
    }
    for (std::size_t i = sections_.size(); i-- > 1;) {
        if (!SectionHolds(sections_[i], path)) continue;
        // After the section's last value, before the blank line that parts it from the next one.
        std::vector<RegEntry>& entries = sections_[i].entries;
        // For the entries value, comment, value, blank line this ends at 3, just before the blank
        // line. A section without values keeps 0, so the new value goes directly under the header.
        std::size_t at = 0;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (entries[e].value) at = e + 1;
        }
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), RegEntry{{}, std::move(value)});
        return;
    }
    RegSection added;
    added.path = std::string(path);
    added.entries.push_back(RegEntry{{}, std::move(value)});
    sections_.push_back(std::move(added));
}

std::vector<std::pair<std::string, RegValue>> RegDocument::AllValues() const {
    std::vector<std::pair<std::string, RegValue>> values;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        for (const RegEntry& entry : sections_[i].entries) {
            if (entry.value) values.emplace_back(sections_[i].path, *entry.value);
        }
    }
    return values;
}

std::string RegDocument::Serialize() const {
    // The signature is empty when the text was empty or its first line was not a signature; a
    // fresh one then makes the output readable by Parse.
    std::string out = signature_.empty() ? std::string("REGEDIT4\n") : signature_;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const RegSection& section = sections_[i];
        if (i > 0 && !section.raw.empty()) {
            AppendLine(out, section.raw);
        } else if (i > 0) {
            if (!out.ends_with("\n\n")) AppendLine(out, "\n");
            AppendLine(out, "[" + section.path + "]\n");
        }
        for (const RegEntry& entry : section.entries) {
            // An entry with empty raw text must hold a value, as it is dereferenced here. Parse
            // keeps the non-empty line and SetValue clears raw only while storing a value.
            AppendLine(out, entry.raw.empty() ? FormatValueLine(*entry.value) + "\n" : entry.raw);
        }
    }
    return out;
}

}  // namespace quorvel::registry
