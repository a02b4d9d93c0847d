// delvora_fontgen: makes the game's bitmap fonts.
//
//   delvora_fontgen --list fonts.cfg --faces <folder of .ttf files> --out <data folder>
//
// Writes <data folder>/fonts/_fonts.txt and, for every font of the list,
// font_<n>.fnt (description), font_<n>.png (glyph page) and font_<n>.txt
// (substitute characters). The output depends only on the list and the faces.
#include "FontGen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: delvora_fontgen --list <font list> --faces <face folder> --out <data folder>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string listPath, faceFolder, outFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--list")
            listPath = argv[++i];
        else if (arg == "--faces")
            faceFolder = argv[++i];
        else if (arg == "--out")
            outFolder = argv[++i];
        else
            return Usage();
    }
    if (listPath.empty() || faceFolder.empty() || outFolder.empty())
        return Usage();

    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "delvora_fontgen: cannot read %s\n", listPath.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    std::string error;
    std::vector<fontgen::FontEntry> fonts;
    if (!fontgen::ParseFontList(text.str(), fonts, error)) {
        std::fprintf(stderr, "delvora_fontgen: %s: %s\n", listPath.c_str(), error.c_str());
        return 1;
    }

    const std::string folder = outFolder + "/fonts";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "delvora_fontgen: cannot create %s\n", folder.c_str());
        return 1;
    }

    for (const fontgen::FontEntry& entry : fonts) {
        fontgen::BuiltFont font;
        if (!fontgen::BuildFont(entry, faceFolder, font, error) ||
            !fontgen::WriteFont(font, folder, error)) {
            std::fprintf(stderr, "delvora_fontgen: font %d (%s): %s\n", entry.number,
                         entry.description.c_str(), error.c_str());
            return 1;
        }
    }
    // The list last: its presence marks a complete run.
    if (!fontgen::WriteFontList(fonts, folder, error)) {
        std::fprintf(stderr, "delvora_fontgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
