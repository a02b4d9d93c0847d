// Text atlas reader.
//
// An atlas is a list of pages separated by blank lines. A page starts with
// its picture's file name, followed by "key: value" lines (size, format,
// filter, repeat); then come its regions, each a name line followed by
// indented "key: value" lines (rotate, xy, size, orig, offset, index, split,
// pad).
#include "platform/spine/SpineInternal.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

using namespace spine_detail;

namespace {

// Bound on every number ReadInts accepts, 1048576 in either direction, so each value fits in an
// int and sums such as x plus width stay far from overflow.
constexpr long long kMaxPixels = 1 << 20;

// Strips spaces and tabs from both ends and a carriage return from the end, so lines from files
// with CRLF endings still compare equal to bare keys such as "size".
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Splits "a, b, c" into exactly count integers.
bool ReadInts(std::string_view value, int count, int* out)
{
    // found counts the values stored so far, and any extra piece, empty piece or trailing comma
    // fails the whole value. With count 2, "10, 20" stores 10 and 20, "10,20,30" fails on the
    // third piece, and "10," fails on the empty one.
    int found = 0;
    while (true) {
        size_t comma = value.find(',');
        std::string_view piece = Trim(value.substr(0, comma));
        if (found == count || piece.empty())
            return false;
        long long number = 0;
        // std::from_chars takes no leading whitespace and no sign other than a minus, and the end
        // check rejects trailing text such as "12px".
        auto result = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        if (result.ec != std::errc() || result.ptr != piece.data() + piece.size())
            return false;
        if (number < -kMaxPixels || number > kMaxPixels)
            return false;
        out[found++] = static_cast<int>(number);
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return found == count;
}

// The name at position i maps to enum value i + 1. Matching is exact and case-sensitive, and the
// loop bound 7 must match the table's length.
spAtlasFormat ParseFormat(std::string_view value)
{
    static const char* const names[] = {"Alpha", "Intensity", "LuminanceAlpha", "RGB565",
                                        "RGBA4444", "RGB888", "RGBA8888"};
    for (int i = 0; i < 7; ++i)
        if (value == names[i])
            return static_cast<spAtlasFormat>(i + 1);
    return SP_ATLAS_UNKNOWN_FORMAT;
}

// Uses the same scheme as ParseFormat: position i gives enum value i + 1, and unmatched text gives
// the unknown filter.
spAtlasFilter ParseFilter(std::string_view value)
{
    static const char* const names[] = {"Nearest", "Linear", "MipMap", "MipMapNearestNearest",
                                        "MipMapLinearNearest", "MipMapNearestLinear", "MipMapLinearLinear"};
    for (int i = 0; i < 7; ++i)
        if (value == names[i])
            return static_cast<spAtlasFilter>(i + 1);
    return SP_ATLAS_UNKNOWN_FILTER;
}

// Frees each buffer a region owns, then the region itself; spAtlas_dispose calls it for every
// region in the list.
void DisposeRegion(spAtlasRegion* region)
{
    FreeText(region->name);
    spMem_free(region->splits);
    spMem_free(region->pads);
    spMem_free(region);
}

// Works as a small state machine: m_page is null between pages, m_headerOpen is true while page
// keys are read, and m_region is the region taking keys. Pages and regions are linked into the
// atlas as soon as they start, so after a failure spAtlas_dispose can release everything already
// made.
class AtlasReader {
public:
    AtlasReader(spAtlas* atlas, std::string dir) : m_atlas(atlas), m_dir(std::move(dir)) {}

    bool Read(std::string_view text)
    {
        // Splits the text on '\n'; the last line needs no newline.
        while (!text.empty()) {
            size_t end = text.find('\n');
            std::string_view line = Trim(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (!ReadLine(line))
                return false;
        }
        // Text that ends without a blank line still closes its last region and page header here.
        return FinishRegion() && FinishPageHeader();
    }

private:
    bool ReadLine(std::string_view line)
    {
        // A blank line ends the current page, so the next non-blank line is read as a new page's
        // file name.
        if (line.empty()) {
            if (!FinishRegion() || !FinishPageHeader())
                return false;
            m_page = nullptr;
            return true;
        }
        if (!m_page)
            return StartPage(line);
        size_t colon = line.find(':');
        // A line without a colon names a region, so a region name containing a colon would be read
        // as a key line. The page header is closed first, which loads the texture before any
        // region is checked against the page size.
        if (colon == std::string_view::npos) {
            if (!FinishRegion() || !FinishPageHeader())
                return false;
            return StartRegion(line);
        }
        std::string_view key = Trim(line.substr(0, colon));
        std::string_view value = Trim(line.substr(colon + 1));
        // Key lines belong to the page until its first region starts; after that they belong to
        // the current region.
        if (m_headerOpen)
            return ReadPageValue(key, value);
        if (!m_region)
            return false;
        return ReadRegionValue(key, value);
    }

    bool StartPage(std::string_view line)
    {
        std::string name(line);
        // Only names that spUtil_isContainedPath accepts are kept, since the name later becomes
        // part of the texture path.
        if (!spUtil_isContainedPath(name.c_str()))
            return false;
        auto* page = NewZeroed<spAtlasPage>();
        page->atlas = m_atlas;
        page->name = spMem_strdup(name.c_str());
        // Defaults used when the header has no filter or repeat line.
        page->minFilter = page->magFilter = SP_ATLAS_NEAREST;
        page->uWrap = page->vWrap = SP_ATLAS_CLAMPTOEDGE;
        // Appends at the tail through m_lastPage, so the list keeps file order.
        if (m_lastPage)
            m_lastPage->next = page;
        else
            m_atlas->pages = page;
        m_lastPage = page;
        m_page = page;
        m_headerOpen = true;
        return true;
    }

    bool ReadPageValue(std::string_view key, std::string_view value)
    {
        if (key == "size") {
            int size[2];
            // Both numbers must parse and be non-negative. A page with no size line keeps width
            // and height at 0 from the zeroed allocation, and FinishRegion rejects any region on
            // such a page.
            if (!ReadInts(value, 2, size) || size[0] < 0 || size[1] < 0)
                return false;
            m_page->width = size[0];
            m_page->height = size[1];
        } else if (key == "format") {
            // Unknown names are stored as SP_ATLAS_UNKNOWN_FORMAT rather than failing the read.
            m_page->format = ParseFormat(value);
        } else if (key == "filter") {
            // Both filters are required: "Linear, Nearest" sets minFilter to Linear and magFilter
            // to Nearest, and a value without a comma fails.
            size_t comma = value.find(',');
            if (comma == std::string_view::npos)
                return false;
            m_page->minFilter = ParseFilter(Trim(value.substr(0, comma)));
            m_page->magFilter = ParseFilter(Trim(value.substr(comma + 1)));
        } else if (key == "repeat") {
            // Both wraps are reset first, so "none" or any unrecognised value leaves both
            // directions clamped, while "xy" sets both to repeat.
            m_page->uWrap = m_page->vWrap = SP_ATLAS_CLAMPTOEDGE;
            if (value == "x" || value == "xy")
                m_page->uWrap = SP_ATLAS_REPEAT;
            if (value == "y" || value == "xy")
                m_page->vWrap = SP_ATLAS_REPEAT;
        }
        // Other page keys are not used by the runtime.
        return true;
    }

    bool FinishPageHeader()
    {
        // Called at every boundary and does nothing unless a header is open, so repeated calls are
        // harmless.
        if (!m_headerOpen)
            return true;
        m_headerOpen = false;
        // With dir "assets" and page name "hero.png" the path is "assets/hero.png"; an empty dir
        // gives the name alone.
        std::string path = m_dir.empty() ? std::string(m_page->name) : m_dir + "/" + m_page->name;
        // The texture hook runs even if the check below fails. The page is already in the atlas
        // list, so spAtlas_dispose later releases that texture too.
        spInternal_createTexture(m_page, path.c_str());
        return m_page->width >= 0 && m_page->height >= 0;
    }

    bool StartRegion(std::string_view line)
    {
        auto* region = NewZeroed<spAtlasRegion>();
        // Copied into a std::string first because the view is not null-terminated.
        region->name = spMem_strdup(std::string(line).c_str());
        region->page = m_page;
        // -1 marks a region that has no index line.
        region->index = -1;
        // Regions from all pages share one atlas-wide list in file order; each region finds its
        // page through its page pointer.
        if (m_lastRegion)
            m_lastRegion->next = region;
        else
            m_atlas->regions = region;
        m_lastRegion = region;
        m_region = region;
        // The flags are per region, so FinishRegion can tell which required keys this region gave.
        m_hasXY = m_hasSize = m_hasOrig = false;
        return true;
    }

    bool ReadRegionValue(std::string_view key, std::string_view value)
    {
        spAtlasRegion* r = m_region;
        int v[4];
        if (key == "rotate") {
            // Only the exact words true and false are accepted; any other rotate value fails the
            // read.
            if (value == "true")
                r->rotate = 1;
            else if (value == "false")
                r->rotate = 0;
            else
                return false;
        } else if (key == "xy") {
            if (!ReadInts(value, 2, v))
                return false;
            r->x = v[0];
            r->y = v[1];
            m_hasXY = true;
        } else if (key == "size") {
            if (!ReadInts(value, 2, v))
                return false;
            r->width = v[0];
            r->height = v[1];
            m_hasSize = true;
        } else if (key == "orig") {
            if (!ReadInts(value, 2, v))
                return false;
            r->originalWidth = v[0];
            r->originalHeight = v[1];
            m_hasOrig = true;
        } else if (key == "offset") {
            if (!ReadInts(value, 2, v))
                return false;
            r->offsetX = v[0];
            r->offsetY = v[1];
        } else if (key == "index") {
            if (!ReadInts(value, 1, v))
                return false;
            r->index = v[0];
        } else if (key == "split" || key == "pad") {
            if (!ReadInts(value, 4, v))
                return false;
            // A repeated split or pad line replaces the earlier array. The four values are copied
            // into a new heap array owned by the region.
            int*& target = key == "split" ? r->splits : r->pads;
            spMem_free(target);
            target = NewArray<int>(4);
            std::memcpy(target, v, sizeof(v));
        }
        // Unknown region keys fall through and are accepted.
        return true;
    }

    // Checks the region against its page and computes its UVs.
    bool FinishRegion()
    {
        spAtlasRegion* r = m_region;
        if (!r)
            return true;
        m_region = nullptr;
        // xy and size are required, while orig defaults to the stored size, as for an untrimmed
        // picture.
        if (!m_hasXY || !m_hasSize)
            return false;
        if (!m_hasOrig) {
            r->originalWidth = r->width;
            r->originalHeight = r->height;
        }
        const spAtlasPage* page = r->page;
        // A rotated region takes height by width pixels in the page, so the bounds check and the
        // UVs use the swapped sizes, held as long long.
        long long usedWidth = r->rotate ? r->height : r->width;
        long long usedHeight = r->rotate ? r->width : r->height;
        if (r->x < 0 || r->y < 0 || r->width < 0 || r->height < 0 || r->originalWidth < 0 ||
            r->originalHeight < 0)
            return false;
        // Rejecting pages without a positive size also keeps the divisions below from dividing by
        // zero.
        if (page->width <= 0 || page->height <= 0)
            return false;
        if (r->x + usedWidth > page->width || r->y + usedHeight > page->height)
            return false;
        // Example: page 256x128 with a region at xy 10,20, size 30,40 and rotate true uses 40x30
        // pixels, so u = 10/256 = 0.0390625, v = 20/128 = 0.15625, u2 = 50/256 = 0.1953125 and v2
        // = 50/128 = 0.390625.
        r->u = r->x / static_cast<float>(page->width);
        r->v = r->y / static_cast<float>(page->height);
        r->u2 = (r->x + usedWidth) / static_cast<float>(page->width);
        r->v2 = (r->y + usedHeight) / static_cast<float>(page->height);
        return true;
    }

    // Owned by the caller of AtlasReader; the reader only links pages and regions into it.
    spAtlas* m_atlas;
    std::string m_dir;
    spAtlasPage* m_page = nullptr;
    // m_lastPage and m_lastRegion are the list tails, so each append is constant time.
    spAtlasPage* m_lastPage = nullptr;
    spAtlasRegion* m_region = nullptr;
    spAtlasRegion* m_lastRegion = nullptr;
    bool m_headerOpen = false;
    bool m_hasXY = false, m_hasSize = false, m_hasOrig = false;
};

}  // namespace

spAtlas* spAtlas_create(const char* text, int length, const char* dir, void* rendererObject)
{
    // length bounds the text, so it need not be null-terminated; a negative length is rejected.
    if (!text || length < 0)
        return nullptr;
    auto* atlas = NewZeroed<spAtlas>();
    atlas->rendererObject = rendererObject;
    // A null dir is treated as empty, so page paths are the bare page names.
    AtlasReader reader(atlas, dir ? dir : "");
    if (!reader.Read(std::string_view(text, static_cast<size_t>(length)))) {
        // Releases the partial atlas, including the pages, textures and regions already linked.
        spAtlas_dispose(atlas);
        return nullptr;
    }
    return atlas;
}

spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject)
{
    int length = 0;
    char* text = spUtil_readFile(path, &length);
    if (!text)
        return nullptr;
    std::string dir(path);
    // Takes the directory of the atlas file, accepting either separator: "data/hero.atlas" gives
    // "data" and "hero.atlas" gives "".
    size_t slash = dir.find_last_of("/\\");
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
    spAtlas* atlas = spAtlas_create(text, length, dir.c_str(), rendererObject);
    // Names are copied while parsing, so the file buffer can be freed at once.
    spMem_free(text);
    return atlas;
}

void spAtlas_dispose(spAtlas* self)
{
    if (!self)
        return;
    for (spAtlasPage* page = self->pages; page;) {
        spAtlasPage* next = page->next;
        // The texture hook gets the page while its name is still valid.
        spInternal_disposeTexture(page);
        FreeText(page->name);
        spMem_free(page);
        page = next;
    }
    // Regions are released after the pages; DisposeRegion never reads the page pointer.
    for (spAtlasRegion* region = self->regions; region;) {
        spAtlasRegion* next = region->next;
        DisposeRegion(region);
        region = next;
    }
    spMem_free(self);
}

spAtlasRegion* spAtlas_findRegion(const spAtlas* self, const char* name)
{
    if (!self || !name)
        return nullptr;
    // Searches linearly in file order, so with duplicate names the first region wins; names
    // differing only in case don't match.
    for (spAtlasRegion* region = self->regions; region; region = region->next)
        if (std::strcmp(region->name, name) == 0)
            return region;
    return nullptr;
}
