/*
 * Sums the colours of every static light whose circle reaches a point, by testing squared
 * distances against squared radii.
 */
#include "game/world/Lights.h"

TBaseColor3<int> StaticLightsTree::SumLightsAt(const vec2<float>& point) const
{
    TBaseColor3<int> sum(0, 0, 0);
    // With no list set, the sum is black.
    if (!m_lights)
        return sum;
    for (const StaticLight& light : *m_lights) {
        const float dx = point.x - light.center.x;
        const float dy = point.y - light.center.y;
        // Squared values avoid a square root, and the edge counts as reached: radius 10 at (0, 0)
        // reaches (6, 8), since 36 + 64 = 100.
        if (dx * dx + dy * dy <= light.radius * light.radius) {
            sum.r += light.color.r;
            sum.g += light.color.g;
            // Channels are added without any cap, so two bright lights can exceed 255.
            sum.b += light.color.b;
        }
    }
    return sum;
}
