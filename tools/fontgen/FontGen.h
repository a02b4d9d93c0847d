// Bitmap font generation: rasterises a scalable face with FreeType, packs the
// glyphs into one texture page and writes the font description, the page
// image and the substitute-character file.
#pragma once

#include "Charset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

// One line of the font list.
struct FontEntry {
    int number = 0;            // file name: font_<number>
    std::string description;   // name the game finds the font by
    std::string faceFile;      // file name inside the face folder
    int pixelSize = 0;         // em size in pixels
    Charset charset = Charset::Full;
    int outline = 0;           // dark outline width in pixels, 0 for none
};

// Reads the font list; comments start with '#'. On failure returns false and
// describes the first bad line in `error`.
bool ParseFontList(const std::string& text, std::vector<FontEntry>& out, std::string& error);

struct Glyph {
    uint16_t code = 0;
    int x = 0, y = 0;   // top-left corner in the page
    int w = 0, h = 0;   // rectangle size (with the transparent border)
    int dx = 0, dy = 0; // pen offsets as the description stores them
    int advx = 0;
    std::vector<uint8_t> fill;     // w*h coverage of the letter
    std::vector<uint8_t> outline;  // w*h coverage of the outline (may be empty)
};

struct KerningPair {
    uint16_t c1 = 0, c2 = 0;
    int offset = 0;
};

struct BuiltFont {
    FontEntry entry;
    std::string faceName;
    int weight = 400;
    int ascent = 0;       // pixels above the baseline
    int lineHeight = 0;   // ascent + descent
    int lineGap = 0;
    int spaceWidth = 0;
    int border = 0;       // transparent border around every glyph rectangle
    std::vector<Glyph> glyphs;          // ascending code
    std::vector<KerningPair> kerning;   // ascending (c1, c2)
    int pageWidth = 0, pageHeight = 0;
    std::vector<uint8_t> page;          // RGBA, pageWidth*pageHeight*4
};

// Rasterises and packs one font. Returns false with a message on failure.
bool BuildFont(const FontEntry& entry, const std::string& faceFolder, BuiltFont& out,
               std::string& error);

// Writes font_<n>.fnt, font_<n>.png and font_<n>.txt into `folder`.
bool WriteFont(const BuiltFont& font, const std::string& folder, std::string& error);

// Writes the font list "_fonts.txt" into `folder`.
bool WriteFontList(const std::vector<FontEntry>& fonts, const std::string& folder,
                   std::string& error);

}  // namespace fontgen
