// A reference-counted image with a list of zoom variants, loaded from its
// path on construction.
#pragma once

#include <vector>

#include "core/RefCount.h"
#include "eng/engImage.h"

class iqMPImage : public ReferenceCount, public engImage {
public:
    explicit iqMPImage(const char* utf8Path);

    // The same picture prepared for other zoom levels.
    std::vector<Ref<iqMPImage>>& ZoomVariants() { return m_zoomVariants; }

private:
    std::vector<Ref<iqMPImage>> m_zoomVariants;
};
