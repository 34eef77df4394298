// Field splitting and text replacement of the station module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lux {

// Field `fieldNumber` (counted from 1) of `text` cut at `separator`. Nothing is trimmed;
// once the separators are used up, every later field is the text that remained, so
// field 2 of a text without a separator is the whole text: the last field repeats past
// the end (luxsetup's GetSettingField gives an empty field there instead). Below 1 gives "".
std::string GetField(std::string_view text, std::int16_t fieldNumber, char separator);

// Replaces, from left to right, every occurrence of `searched` in `text` (case counts).
// The text is changed in place and also returned. Positions are visited up to the
// length the text had at the start, each on the text as it reads at that moment.
std::string& ReplaceText(std::string& text, std::string_view searched, std::string_view replacement);

// `text` without the spaces at either end (spaces only: a tab stays).
std::string_view TrimSpaces(std::string_view text);

// `text` without the spaces and tabs at either end.
std::string_view TrimSpacesAndTabs(std::string_view text);

// `text` with the letters A to Z lower-cased; every other byte stays as it is.
std::string LowerAscii(std::string_view text);

}  // namespace lux
