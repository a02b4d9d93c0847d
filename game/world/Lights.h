// Static lights of blocks and items, and the tree that sums them at a point.
#pragma once

#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"

struct StaticLight {
    vec2<float> center;    // world pixels
    float radius = 0.0f;   // world pixels
    TBaseColor3<int> color;
};

class StaticLightsTree {
public:
    // The lights the tree answers for; the world keeps them.
    void SetLights(const std::vector<StaticLight>* lights) { m_lights = lights; }
    // The sum of the colours of the lights that reach the point.
    TBaseColor3<int> SumLightsAt(const vec2<float>& point) const;

private:
    const std::vector<StaticLight>* m_lights = nullptr;
};
