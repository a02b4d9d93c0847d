/*
 * Fills triangles row by row into a Data sink, either with opaque white or with nearest-pixel
 * texels sampled from an engImageData. DrawQuad splits its corners into two triangles.
 * DrawTriangle locks the source into the rasteriser's public source fields, pairs its tallest edge
 * with each of the other two in DrawSpans, and DrawSpan interpolates texture coordinates along
 * each row before handing pixels to the sink. The source fields hold their values only for the
 * length of one DrawTriangle call. ImageData keeps its image locked from construction to
 * destruction so that SetPixel can write straight into the pixel array.
 */
#include "eng/engRasterizer.h"

#include <algorithm>
#include <utility>

#include "eng/engImageData.h"

// ---- engRasterizer::ImageData -------------------------------------------------

engRasterizer::ImageData::ImageData(engImageData* image) : m_image(image)
{
    if (m_image && m_image->IsInited())
        m_pixels = m_image->Lock();
}

engRasterizer::ImageData::~ImageData()
{
    // Unlocks only when the constructor's lock produced pixels, so each Lock is matched by one
    // Unlock.
    if (m_image && m_image->IsInited() && m_pixels)
        m_image->Unlock();
}

void engRasterizer::ImageData::SetPixel(const vec2<int>& point, const TBaseColor<int>& color)
{
    // A sink whose image did not lock writes nothing.
    if (!m_pixels || !m_image)
        return;
    const int width = m_image->GetWidth();
    const int height = m_image->GetHeight();
    if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height)
        return;
    // Pixels are stored row by row; the size_t product keeps a large y * width from overflowing
    // int.
    uint32_t& pixel = m_pixels[static_cast<size_t>(point.y) * static_cast<size_t>(width) + point.x];
    if (replace) {
        pixel = PackColor(color);
        return;
    }
    // A destination whose top (alpha) byte is zero is left untouched, so blending only tints
    // pixels that already have some alpha.
    const uint32_t d = pixel;
    if (d <= 0xFFFFFFu)
        return;
    // 0.003921569 is 1/255, so alpha 255 gives the source colour alone, and alpha 128 mixes about
    // half and half: red 200 over red 0 becomes 100.
    const float f = static_cast<float>(color.a) * 0.003921569f;
    const TBaseColor<int> dc = UnpackColor(d);
    const int red = static_cast<int>(static_cast<float>(color.r) * f + static_cast<float>(dc.r) * (1.0f - f));
    const int green = static_cast<int>(static_cast<float>(color.g) * f + static_cast<float>(dc.g) * (1.0f - f));
    const int blue = static_cast<int>(static_cast<float>(color.b) * f + static_cast<float>(dc.b) * (1.0f - f));
    pixel = (static_cast<uint32_t>(dc.a) << 24) | (static_cast<uint32_t>(red) << 16) |
            (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
}

// ---- engRasterizer ----------------------------------------------------------------

namespace {

vec2<float> Lerp(const vec2<float>& a, const vec2<float>& b, float t)
{
    return vec2<float>(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

}  // namespace

void engRasterizer::DrawQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, engImageData* source)
{
    // Both halves share the diagonal from B to D, so A and C must be opposite corners.
    DrawTriangle(a, b, d, source);
    DrawTriangle(d, c, b, source);
}

void engRasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, engImageData* source)
{
    // Without an initialised source nothing is locked, sourcePixels stays null from the previous
    // call's reset, and DrawSpan fills white.
    if (source && source->IsInited()) {
        sourceId = source->GetId();
        sourceWidth = source->GetWidth();
        sourceHeight = source->GetHeight();
        sourcePixels = source->Lock();
    }

    const Vertex* corners[3] = {&a, &b, &c};
    Edge edges[3];
    for (int i = 0; i < 3; ++i) {
        const Vertex& from = *corners[i];
        const Vertex& to = *corners[(i + 1) % 3];
        // Ends are truncated to whole pixels and each edge is ordered top to bottom, so Height is
        // never negative.
        End p{static_cast<int>(from.position.x), static_cast<int>(from.position.y), from.uv};
        End q{static_cast<int>(to.position.x), static_cast<int>(to.position.y), to.uv};
        if (p.y < q.y)
            edges[i] = {p, q};
        else
            edges[i] = {q, p};
    }
    // The tallest edge spans every row of the triangle, and each other edge covers its own part.
    // With corners at y 0, 4 and 10, the long edge 0..10 pairs first with 0..4 and then with
    // 4..10.
    int longest = 0;
    for (int i = 1; i < 3; ++i) {
        if (edges[i].Height() > edges[longest].Height())
            longest = i;
    }
    // Without a target the source is still locked and unlocked, but nothing is drawn.
    if (target) {
        DrawSpans(edges[longest], edges[(longest + 1) % 3]);
        DrawSpans(edges[longest], edges[(longest + 2) % 3]);
    }

    if (source && source->IsInited() && sourcePixels)
        source->Unlock();
    // Resetting after the unlock keeps a later call from sampling pixels that are no longer
    // locked.
    sourceId = -1;
    sourcePixels = nullptr;
    sourceWidth = 0;
    sourceHeight = 0;
}

void engRasterizer::DrawSpans(const Edge& longEdge, const Edge& shortEdge)
{
    const int longHeight = longEdge.Height();
    const int shortHeight = shortEdge.Height();
    // A horizontal edge covers no rows, and a zero-height long edge means the whole triangle is
    // flat.
    if (longHeight == 0 || shortHeight == 0)
        return;
    // factor1 starts where the short edge begins along the long edge. A long edge over y 0..10
    // with a short edge over y 4..10 gives 0.4, rising by 0.1 a row, while factor2 runs from 0
    // towards 1 over the short edge's 6 rows.
    float factor1 = static_cast<float>(shortEdge.first.y - longEdge.first.y) / static_cast<float>(longHeight);
    const float step1 = 1.0f / static_cast<float>(longHeight);
    float factor2 = 0.0f;
    const float step2 = 1.0f / static_cast<float>(shortHeight);
    // The short edge's last row is excluded, so the two halves of a triangle do not both draw the
    // row where they meet.
    for (int y = shortEdge.first.y; y < shortEdge.second.y; ++y) {
        const int x1 = longEdge.first.x + static_cast<int>(static_cast<float>(longEdge.second.x - longEdge.first.x) * factor1);
        const vec2<float> uv1 = Lerp(longEdge.first.uv, longEdge.second.uv, factor1);
        const int x2 =
            shortEdge.first.x + static_cast<int>(static_cast<float>(shortEdge.second.x - shortEdge.first.x) * factor2);
        const vec2<float> uv2 = Lerp(shortEdge.first.uv, shortEdge.second.uv, factor2);
        // Each span is passed left to right, with its texture coordinates swapped along with its
        // ends.
        if (x1 <= x2)
            DrawSpan(y, x1, uv1, x2, uv2);
        else
            DrawSpan(y, x2, uv2, x1, uv1);
        factor1 += step1;
        factor2 += step2;
    }
}

void engRasterizer::DrawSpan(int y, int x1, const vec2<float>& uv1, int x2, const vec2<float>& uv2)
{
    if (x1 == x2)
        return;
    // x2 itself is not drawn. t steps by 1/(x2 - x1), so a 4-pixel span samples at 0, 0.25, 0.5
    // and 0.75.
    const float step = 1.0f / static_cast<float>(x2 - x1);
    float t = 0.0f;
    const TBaseColor<int> white(255, 255, 255, 255);
    for (int x = x1; x < x2; ++x) {
        if (sourcePixels)
            target->SetPixel(vec2<int>(x, y), Sample(Lerp(uv1, uv2, t)));
        else
            target->SetPixel(vec2<int>(x, y), white);
        t += step;
    }
}

TBaseColor<int> engRasterizer::Sample(const vec2<float>& uv) const
{
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return TBaseColor<int>(0, 0, 0, 0);
    // Coordinates outside 0..1 (and NaN) are held at the source's edges.
    const float u = std::clamp(uv.x == uv.x ? uv.x : 0.0f, 0.0f, 1.0f);
    const float v = std::clamp(uv.y == uv.y ? uv.y : 0.0f, 0.0f, 1.0f);
    // Nearest texel: u = 0.5 on a source 4 pixels wide gives column int(3 * 0.5) = 1.
    int column = static_cast<int>(static_cast<float>(sourceWidth - 1) * u);
    int row = static_cast<int>(static_cast<float>(sourceHeight - 1) * v);
    column = std::clamp(column, 0, sourceWidth - 1);
    row = std::clamp(row, 0, sourceHeight - 1);
    return UnpackColor(sourcePixels[static_cast<size_t>(row) * static_cast<size_t>(sourceWidth) + column]);
}
