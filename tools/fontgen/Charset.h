// Character sets of the generated bitmap fonts and the table of substitute
// characters written beside each font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fontgen {

enum class Charset {
    Ascii,  // printable ASCII only (number and symbol fonts)
    Full,   // ASCII, Latin-1, Latin Extended-A, a few Latin Extended-B letters,
            // Cyrillic, common punctuation and currency signs
};

bool ParseCharset(std::string_view text, Charset& out);

// The character codes wanted for a set, ascending, without duplicates.
// Codes the face has no glyph for are dropped later by the rasteriser.
std::vector<uint16_t> WantedCodes(Charset set);

// One substitute rule: every character of `from` draws as `to`.
struct SubstituteRule {
    std::u16string from;
    char16_t to = 0;
};

// The whole substitute table: accented Latin letters to their base letters,
// typographic dashes, quotes and spaces to their plain forms.
std::vector<SubstituteRule> SubstituteTable();

// The rules that matter for a font holding `present` (ascending): only
// characters the font lacks, only towards characters it has. Rules without
// any character left are dropped.
std::vector<SubstituteRule> SubstitutesFor(const std::vector<uint16_t>& present);

// UTF-8 to UTF-16 for the literals of the table (BMP only; invalid bytes
// become U+FFFD).
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace fontgen
