// A small software rasteriser that draws triangles and quads into a pixel
// sink, filled with opaque white or textured from an engImageData.
#pragma once

#include <cstdint>

#include "core/Color.h"
#include "core/Geometry.h"

class engImageData;

class engRasterizer {
public:
    // A corner: a position in target pixels (truncated to integers before
    // drawing) and a texture coordinate, 0..1 over the source.
    struct Vertex {
        vec2<float> position;
        vec2<float> uv;
    };

    // Where the pixels go.
    class Data {
    public:
        virtual ~Data() = default;
        virtual void SetPixel(const vec2<int>& point, const TBaseColor<int>& color) = 0;
    };

    // The sink that writes into an engImageData; it holds one lock on the
    // image for its whole life.
    class ImageData : public Data {
    public:
        explicit ImageData(engImageData* image);
        ImageData(const ImageData&) = delete;
        ImageData& operator=(const ImageData&) = delete;
        ~ImageData() override;

        // Points outside the image are ignored. Replace mode overwrites; blend
        // mode leaves fully transparent pixels alone and mixes the colour by
        // its alpha, keeping the destination's alpha.
        void SetPixel(const vec2<int>& point, const TBaseColor<int>& color) override;

        // 0 blend (the default), non-zero overwrite.
        uint8_t replace = 0;

    private:
        engImageData* m_image;
        uint32_t* m_pixels = nullptr;
    };

    engRasterizer() = default;
    explicit engRasterizer(Data* sink) : target(sink) {}

    // Texture coordinates outside 0..1 sample the nearest edge of the source.
    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, engImageData* source = nullptr);
    // The triangles (A, B, D) and (D, C, B).
    void DrawQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, engImageData* source = nullptr);

    Data* target = nullptr;
    int32_t sourceId = -1;
    uint32_t* sourcePixels = nullptr;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;

private:
    struct End {
        int x = 0;
        int y = 0;
        vec2<float> uv;
    };
    struct Edge {
        End first;
        End second;
        int Height() const { return second.y - first.y; }
    };

    void DrawSpans(const Edge& longEdge, const Edge& shortEdge);
    void DrawSpan(int y, int x1, const vec2<float>& uv1, int x2, const vec2<float>& uv2);
    TBaseColor<int> Sample(const vec2<float>& uv) const;
};
