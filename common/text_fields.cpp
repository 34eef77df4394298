/*
 * Small text helpers for splitting, replacing, trimming and lower-casing. GetField cuts one field
 * at a time, keeping the text after each separator. ReplaceText edits the caller's string in place
 * while it scans. The trims return views into the caller's text, so they are valid only as long as
 * that text is.
 */
#include "text_fields.h"

namespace lux {

std::string GetField(std::string_view text, std::int16_t fieldNumber, char separator) {
    std::string_view rest = text;
    std::string_view result;
    // A fieldNumber of 0 or below skips the loop and gives "". For GetField("a:b", 3, ':'): the
    // first pass gives "a" and leaves "b"; the second finds no separator and gives "b", which is
    // returned.
    for (int i = 0; i < fieldNumber; ++i) {
        const std::size_t p = rest.find(separator);
        if (p == std::string_view::npos) {
            result = rest;  // no more separators: every further field is the same
            break;
        }
        result = rest.substr(0, p);
        rest.remove_prefix(p + 1);
    }
    return std::string(result);
}

std::string& ReplaceText(std::string& text, std::string_view searched, std::string_view replacement) {
    if (text.size() < searched.size()) return text;
    const std::size_t startLength = text.size();
    // Checking i against the current size stops the scan once replacements have shortened the text
    // below its starting length.
    for (std::size_t i = 0; i < startLength && i < text.size(); ++i) {
        // compare() clips the piece at the end of the text, as a shorter piece never matches
        if (text.compare(i, searched.size(), searched) == 0) text.replace(i, searched.size(), replacement);
    }
    return text;
}

namespace {

std::string_view TrimAny(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot fail here, because find_first_not_of has already found a non-blank
    // character.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string_view TrimSpaces(std::string_view text) { return TrimAny(text, " "); }

std::string_view TrimSpacesAndTabs(std::string_view text) { return TrimAny(text, " \t"); }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace lux
