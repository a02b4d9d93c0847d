/*
 * Reads particle effect descriptions from XML. An emitter reads its attributes, its shape, one
 * curve channel per name in kChannelNames, and each ParticleSystem child into an engParticleSystem
 * it owns and deletes. Curves are piecewise-linear point lists evaluated at a frame number or an
 * age. Channels combine a value curve with optional variation and over-life curves. Colour and
 * alpha gradients bake their keys into fixed tables, and Get reads only those tables.
 */
#include "eng/engParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eng/engParticles.h"
#include "platform/engine/Platform.h"

namespace {

using Range = engParticleCurve::Range;

// A finite number held inside the range; NaN gives the minimum.
float ClampToRange(float v, const Range& range)
{
    // Written as a negated comparison so NaN falls into this branch.
    if (!(v >= range.min))
        return range.min;
    if (v > range.max)
        return range.max;
    return v;
}

// Base-10 integers of the pieces between '|'.
std::vector<int> SplitInts(const String& text)
{
    std::vector<int> out;
    // One integer per piece: "3|-4" gives {3, -4}.
    for (const String& piece : text.Split('|'))
        out.push_back(Platform::string_atoi(piece.c_str(), 10));
    return out;
}

bool ReadPair(const engXmlNode& node, const char* name, int32_t& x, int32_t& y)
{
    String text;
    if (!node.GetAttribute(name, text))
        return false;
    const std::vector<int> v = SplitInts(text);
    // Anything but exactly two pieces returns false and leaves x and y untouched.
    if (v.size() != 2)
        return false;
    x = v[0];
    y = v[1];
    return true;
}

// "r|g|b" with at least three pieces.
bool ReadColorText(const engXmlNode& node, TBaseColor3<int>& out)
{
    String text;
    if (!node.GetAttribute("color", text))
        return false;
    const std::vector<int> v = SplitInts(text);
    // Pieces after the third are ignored; on failure out is untouched.
    if (v.size() < 3)
        return false;
    out = TBaseColor3<int>(v[0], v[1], v[2]);
    return true;
}

void ReadInt(const engXmlNode& node, const char* name, int32_t& out)
{
    int v = 0;
    // The field keeps its previous or default value when the attribute is absent.
    if (node.GetInt(name, v))
        out = v;
}

void SetSinglePoint(engParticleCurve& curve, float x, float y)
{
    // Clear also resets the insert scale and offset, so the point is stored exactly at (x, y),
    // giving a constant curve.
    curve.Clear();
    curve.points.push_back({x, y});
}

// Text comparison of the Engine library with its case argument false.
bool SameText(const String& a, const char* b)
{
    return Platform::string_compare(a.c_str(), b, false) == 0;
}

// Only the two specialisations below are defined, so BakeTable is usable only for colours and
// alpha bytes.
template <class T>
T Interpolate(const T& a, const T& b, int j, int span);

template <>
TBaseColor3<int> Interpolate(const TBaseColor3<int>& a, const TBaseColor3<int>& b, int j, int span)
{
    auto channel = [&](int from, int to) {
        // Step j of span between the ends: 0 to 255 at j=1, span 2 gives 127.5, floored to 127.
        // The result keeps only the low eight bits.
        const double v = from + double(j) * (to - from) / span;
        return static_cast<int>(static_cast<int64_t>(std::floor(v)) & 0xFF);
    };
    return TBaseColor3<int>(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

template <>
unsigned char Interpolate(const unsigned char& a, const unsigned char& b, int j, int span)
{
    // The same rule as the colour channels, for one alpha byte.
    const double v = a + double(j) * (int(b) - int(a)) / span;
    return static_cast<unsigned char>(static_cast<int64_t>(std::floor(v)) & 0xFF);
}

// The shared baking rule: one key fills the table; otherwise every pair of
// neighbouring keys fills the entries between their positions.
template <class T>
void BakeTable(const std::vector<typename engParticleSystem::Gradient<T>::Key>& keys, T* table)
{
    constexpr int kSize = engParticleSystem::kGradientSize;
    if (keys.empty())
        return;
    // The last key's time is the span. Times scale by kSize/last, so the last key maps to kSize,
    // which is then limited to the final entry.
    const float last = keys.back().time;
    // The negated test also sends a NaN time to the single-key fill.
    if (keys.size() == 1 || !(last > 0.0f) || !std::isfinite(last)) {
        // Without a usable time span the first key fills the table.
        for (int i = 0; i < kSize; ++i)
            table[i] = keys.front().value;
        return;
    }
    const double s = double(kSize) / last;
    // Example with keys at 0, 0.5 and 1: the first pair fills entries 0 to floor(kSize/2), the
    // second from there to the end. The shared entry gets the middle key's value both times.
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        const double fd = std::floor(double(keys[k].time) * s);
        const double cd = std::min(std::floor(double(keys[k + 1].time) * s), double(kSize - 1));
        // Skips a pair whose positions are reversed, that lies wholly before entry 0, or that
        // starts past the table.
        if (!(fd <= cd) || cd < 0.0 || fd > double(kSize - 1))
            continue;
        // Very negative starts are limited before the integer conversion. Entries below 0 are not
        // written, but interpolation is still measured from f.
        const int f = static_cast<int>(fd < -1.0e6 ? -1.0e6 : fd);
        const int c = static_cast<int>(cd);
        // A pair mapping to one entry writes the earlier key's value.
        if (c == f) {
            table[f] = keys[k].value;
            continue;
        }
        for (int e = std::max(f, 0); e <= c; ++e)
            table[e] = Interpolate<T>(keys[k].value, keys[k + 1].value, e - f, c - f);
    }
}

}  // namespace

// ---- engParticleCurve -------------------------------------------------------------

void engParticleCurve::Clear()
{
    points.clear();
    // Resetting the insert transform lets the following InsertPoint or AddPoint calls store
    // coordinates unscaled.
    insertScaleX = insertScaleY = 1.0f;
    insertOffsetX = insertOffsetY = 0.0f;
    selected = -1;
}

float engParticleCurve::Evaluate(float x) const
{
    if (points.empty())
        return 0.0f;
    if (points.size() == 1)
        return points[0].y;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1];
        if (a.x <= x && x <= b.x) {
            if (b.x == a.x)
                return a.y;  // two points at one x: the first one's value
            // Example: points (0,0) and (10,100) at x=5 give 50.
            return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    }
    return points.back().y;
}

int engParticleCurve::Sort(int tracked)
{
    // Bubble sort that swaps only on a strictly greater x, so points with equal x keep their
    // order. Each swap moves selected and tracked along with the points.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            if (points[i].x > points[i + 1].x) {
                std::swap(points[i], points[i + 1]);
                const int a = static_cast<int>(i), b = a + 1;
                if (selected == a)
                    selected = b;
                else if (selected == b)
                    selected = a;
                if (tracked == a)
                    tracked = b;
                else if (tracked == b)
                    tracked = a;
                swapped = true;
            }
        }
    }
    // The tracked index after sorting; -1 stays -1.
    return tracked;
}

void engParticleCurve::InsertPoint(float x, float y)
{
    // Caller coordinates pass through the insert scale and offset.
    Point p{x * insertScaleX + insertOffsetX, y * insertScaleY + insertOffsetY};
    // Inside the span of two or more points, the y given is replaced by the curve's value there,
    // so the inserted point leaves the shape unchanged.
    if (points.size() >= 2 && points.front().x <= p.x && p.x <= points.back().x)
        p.y = Evaluate(p.x);
    points.push_back(p);
    Sort(-1);
}

int engParticleCurve::AddPoint(float x, float y)
{
    points.push_back({x * insertScaleX + insertOffsetX, y * insertScaleY + insertOffsetY});
    // Tracks the new point from the end of the list and returns its sorted position.
    return Sort(static_cast<int>(points.size()) - 1);
}

bool engParticleCurve::Load(const engXmlNode& node, const char* name, const Range& range)
{
    // Clear runs first, so a missing element leaves an empty curve, which evaluates to 0.
    Clear();
    engXmlNode element = node.FirstChildElement(name);
    if (!element)
        return false;
    for (engXmlNode p = element.FirstChildElement("Point"); p; p = p.NextSiblingElement("Point")) {
        float x = 0.0f, y = 0.0f;
        p.GetFloat("x", x);
        p.GetFloat("y", y);
        // A non-finite x becomes 0; y is held in range, with NaN becoming the minimum.
        if (!std::isfinite(x))
            x = 0.0f;
        InsertPoint(x, ClampToRange(y, range));
    }
    return true;
}

void engParticleCurve::Save(engXmlNode& node, const char* name) const
{
    // The insert scale and offset are not saved, only the points in stored order.
    engXmlNode element = node.AddChildElement(name);
    for (const Point& p : points) {
        engXmlNode e = element.AddChildElement("Point");
        e.SetFloat("x", p.x);
        e.SetFloat("y", p.y);
    }
}

// ---- Channels -------------------------------------------------------------------

float engParticleSystem::Channel1::Value(int frame) const
{
    return value.Evaluate(static_cast<float>(frame));
}

float engParticleSystem::Channel1::RandomValue(int frame) const
{
    const float v = value.Evaluate(static_cast<float>(frame));
    // With a random factor of 0.5 the result is 0; with 0 it is -v/2.
    return Platform::rand_float() * v - v * 0.5f;
}

void engParticleSystem::Channel1::Save(engXmlNode& node, const char* name) const
{
    value.Save(node, name);
}

bool engParticleSystem::Channel1::Load(const engXmlNode& node, const char* name)
{
    return value.Load(node, name, valueRange);
}

float engParticleSystem::Channel2::Value(int frame) const
{
    const float x = static_cast<float>(frame);
    return value.Evaluate(x) + variation.Evaluate(x) * Platform::rand_float();
}

float engParticleSystem::Channel2::RandomValue(int frame) const
{
    const float x = static_cast<float>(frame);
    const float var = variation.Evaluate(x);
    // A random factor of 0.5 gives the plain value; 0 gives value minus the variation.
    return value.Evaluate(x) + 2.0f * (Platform::rand_float() * var) - var;
}

void engParticleSystem::Channel2::Save(engXmlNode& node, const char* name) const
{
    Channel1::Save(node, name);
    // "Life" saves its variation under "LifeVariation".
    variation.Save(node, (String(name) + "Variation").c_str());
}

bool engParticleSystem::Channel2::Load(const engXmlNode& node, const char* name)
{
    // Each part clears before loading, so the part that fails ends up empty and the parts after it
    // keep what they had.
    if (!Channel1::Load(node, name))
        return false;
    return variation.Load(node, (String(name) + "Variation").c_str(), variationRange);
}

void engParticleSystem::Channel3::Save(engXmlNode& node, const char* name) const
{
    Channel2::Save(node, name);
    overLife.Save(node, (String(name) + "OverLife").c_str());
}

bool engParticleSystem::Channel3::Load(const engXmlNode& node, const char* name)
{
    if (!Channel2::Load(node, name))
        return false;
    const String element = String(name) + "OverLife";
    if (!node.FirstChildElement(element.c_str()))
        return false;  // the over-life curve keeps what it had
    if (!overLife.Load(node, element.c_str(), overLifeRange))
        return false;
    // Ages run from 0 to 1: the first point beyond 1 is moved to 1 and
    // ends the curve.
    for (size_t i = 0; i < overLife.points.size(); ++i) {
        // Example: x values 0, 0.8, 1.5, 2 become 0, 0.8, 1. A selection past the cut is cleared,
        // while a selection of the moved point stays.
        if (overLife.points[i].x > 1.0f) {
            overLife.points[i].x = 1.0f;
            overLife.points.resize(i + 1);
            if (overLife.selected > static_cast<int>(i))
                overLife.selected = -1;
            break;
        }
    }
    return true;
}

// ---- Gradients ------------------------------------------------------------------

TBaseColor3<int> engParticleSystem::ColorGradient::Get(int index) const
{
    // Out-of-range indices read the nearest end of the baked table.
    if (index < 0)
        index = 0;
    if (index >= kGradientSize)
        index = kGradientSize - 1;
    return baked[index];
}

void engParticleSystem::ColorGradient::Bake()
{
    // Bake must run after any change to keys, since Get never looks at them.
    BakeTable<TBaseColor3<int>>(keys, baked);
}

unsigned char engParticleSystem::AlphaGradient::Get(int index) const
{
    if (index < 0)
        index = 0;
    if (index >= kGradientSize)
        index = kGradientSize - 1;
    return baked[index];
}

void engParticleSystem::AlphaGradient::Bake()
{
    BakeTable<unsigned char>(keys, baked);
}

// ---- engParticleSystem ----------------------------------------------------------

engParticleSystem::engParticleSystem(engParticleEmitter* owner_, const String& name_)
    : owner(owner_),
      name(name_),
      visibility({0, 100}),
      life({0, 2000}, {0, 2000}),
      number({0, 2000}, {0, 2000}),
      sizeX({0, 2000}, {0, 2000}, {0, 200}),
      sizeY({0, 2000}, {0, 2000}, {0, 200}),
      velocity({0, 2000}, {0, 2000}, {0, 200}),
      weight({-1000, 2000}, {0, 2000}, {-100, 200}),
      spin({-200, 400}, {0, 2000}, {-100, 200}),
      motionRand({0, 2000}, {0, 2000}, {0, 200})
{
    // The pairs above are the {min, max} ranges; these calls set the starting curves.
    SetSinglePoint(visibility.value, 0, 100);
    SetSinglePoint(life.value, 0, 10);
    SetSinglePoint(life.variation, 0, 0);
    SetSinglePoint(number.value, 0, 1);
    SetSinglePoint(number.variation, 0, 0);
    // Each three-part channel starts at 0 with no variation and a flat over-life curve at 100 from
    // age 0 to 1.
    Channel3* threes[] = {&sizeX, &sizeY, &velocity, &weight, &spin, &motionRand};
    for (Channel3* c : threes) {
        SetSinglePoint(c->value, 0, 0);
        SetSinglePoint(c->variation, 0, 0);
        c->overLife.Clear();
        c->overLife.points.push_back({0, 100});
        c->overLife.points.push_back({1, 100});
    }
    // Set after the loop so these override the zero it gave.
    SetSinglePoint(sizeX.value, 0, 50);
    SetSinglePoint(sizeY.value, 0, 50);

    // A single white, fully opaque key is baked at once, so Get works before any Read.
    colorGradient.keys.push_back({TBaseColor3<int>(255, 255, 255), 0.0f});
    colorGradient.Bake();
    alphaGradient.keys.push_back({255, 0.0f});
    alphaGradient.Bake();
}

void engParticleSystem::Read(const engXmlNode& element)
{
    // These four reset so that a missing attribute means 0; fields read only by ReadInt keep
    // earlier values.
    animated = 0;
    refPointX = refPointY = 0;
    intense = 0;
    singleParticle = 0;

    element.GetAttribute("Name", name);
    element.GetAttribute("Texture", texture);
    ReadPair(element, "drawOffset", drawOffsetX, drawOffsetY);
    ReadInt(element, "maxnum", maxNumber);
    ReadInt(element, "Intense", intense);
    ReadInt(element, "SingleParticle", singleParticle);
    ReadInt(element, "Animated", animated);
    if (element.HasAttribute("RandomStartFrame"))
        ReadInt(element, "RandomStartFrame", randomStartFrame);
    else
        ReadInt(element, "RandomStartFrmae", randomStartFrame);  // the older spelling
    ReadInt(element, "AnimSpeed", animSpeed);
    ReadInt(element, "KeepAlign", keepAlign);

    // The texture is lowered, then cut from its last ".png" on: "Fx/Spark.PNG" becomes "fx/spark".
    StringToLower(texture);
    const size_t png = texture.rfind(".png");
    if (png != String::npos)
        texture.erase(png);

    // The "ref" pair attribute takes precedence; otherwise the RefPoint child's x and y are read.
    if (!ReadPair(element, "ref", refPointX, refPointY)) {
        engXmlNode ref = element.FirstChildElement("RefPoint");
        if (ref) {
            ReadInt(ref, "x", refPointX);
            ReadInt(ref, "y", refPointY);
        }
    }

    engXmlNode angle = element.FirstChildElement("ParticleAngle");
    if (angle) {
        String type;
        angle.GetAttribute("Type", type);
        // A missing or unrecognised Type gives align. Specify, Range and Offset are read whatever
        // the type.
        angleType = kAngleAlign;
        if (SameText(type, "random"))
            angleType = kAngleRandom;
        else if (SameText(type, "specify"))
            angleType = kAngleSpecify;
        angle.GetFloat("Specify", specifiedAngle);
        ReadInt(angle, "Range", angleRange);
        ReadInt(angle, "Offset", angleOffset);
    }

    engXmlNode colors = element.FirstChildElement("Colors");
    if (colors)
        ReadColors(colors);

    visibility.Load(element, "Visibility");
    life.Load(element, "Life");
    number.Load(element, "Number");
    // "Size" succeeds only when its value, variation and over-life curves are all present, and
    // then sizeX serves both axes. Otherwise the separate SizeX and SizeY elements are read over
    // the curves the failed attempt cleared.
    if (sizeX.Load(element, "Size")) {
        uniformSize = 1;
    } else {
        sizeX.Load(element, "SizeX");
        sizeY.Load(element, "SizeY");
        uniformSize = 0;
    }
    velocity.Load(element, "Velocity");
    weight.Load(element, "Weight");
    spin.Load(element, "Spin");
    motionRand.Load(element, "MotionRand");
}

void engParticleSystem::ReadColors(const engXmlNode& element)
{
    // The keys are replaced, and both types reset so a missing ColorType means 0.
    colorGradient.keys.clear();
    alphaGradient.keys.clear();
    colorGradient.type = 0;
    alphaGradient.type = 0;

    ReadInt(element, "Repeat", colorGradient.repeat);
    ReadInt(element, "ColorType", colorGradient.type);
    // Only 0, 1 and 2 are colour types; anything else reads as 0.
    if (colorGradient.type >= 3 || colorGradient.type < 0)
        colorGradient.type = 0;
    ReadInt(element, "AlphaRepeat", alphaGradient.repeat);

    TBaseColor3<int> previous(0, 0, 0);
    for (engXmlNode c = element.FirstChildElement("Color"); c; c = c.NextSiblingElement("Color")) {
        float time = 0.0f;
        c.GetFloat("Time", time);
        // Each key starts as a copy of the previous key's colour; the "color" text, or else the r,
        // g and b attributes, is read over it.
        TBaseColor3<int> colour = previous;
        if (!ReadColorText(c, colour)) {
            c.GetInt("r", colour.r);
            c.GetInt("g", colour.g);
            c.GetInt("b", colour.b);
        }
        colorGradient.keys.push_back({colour, time});
        previous = colour;
    }

    // Declared outside the loop, so the value carries from one Alpha element to the next. Only its
    // low eight bits are kept: 300 becomes 44.
    int alpha = 0;
    for (engXmlNode a = element.FirstChildElement("Alpha"); a; a = a.NextSiblingElement("Alpha")) {
        float time = 0.0f;
        a.GetFloat("Time", time);
        a.GetInt("a", alpha);
        alphaGradient.keys.push_back({static_cast<unsigned char>(alpha & 0xFF), time});
    }

    // Baked once, after all keys are read.
    colorGradient.Bake();
    alphaGradient.Bake();
}

// ---- engParticleEmitter -----------------------------------------------------------

const char* const engParticleEmitter::kChannelNames[kChannelCount] = {
    "Life",          "Number",        "Size",  "Velocity", "Weight",       "Spin", "MotionRand", "Zoom",
    "Visibility",    "TintStrength",  "EmissionAngle", "EmissionRange", "Angle", "X",    "Y",
};

// The index of the matching name becomes the shape value.
const char* const engParticleEmitter::kShapeNames[kShapeCount] = {
    "point", "line", "circle", "area", "ellipse", "image", "areahollow",
};

engParticleEmitter::engParticleEmitter()
{
    struct Default {
        float max;
        float y;
    };
    // One entry per channel in kChannelNames order: the top of the value range and the constant
    // starting value.
    static const Default defaults[kChannelCount] = {
        {2000, 100}, {2000, 100}, {2000, 100}, {2000, 100}, {2000, 100}, {2000, 100}, {2000, 100}, {2000, 100},
        {100, 100},  {100, 100},  {360, 0},    {360, 360},  {360, 0},    {1000, 50},  {1000, 50},
    };
    for (int i = 0; i < kChannelCount; ++i) {
        channels[i].valueRange = {0.0f, defaults[i].max};
        SetSinglePoint(channels[i].value, 0.0f, defaults[i].y);
    }
}

// The release loop ends only because each Release removes its reference from emitters. The systems
// are owned and deleted afterwards.
engParticleEmitter::~engParticleEmitter()
{
    // Running effects keep a pointer to their description: they lose it.
    while (!emitters.empty())
        (*emitters.begin())->Release();
    for (engParticleSystem* s : systems)
        delete s;
}

engParticleEmitterRef* engParticleEmitter::CreateEmitter()
{
    return new engParticleEmitterRef(this);
}

void engParticleEmitter::Read(const engXmlNode& root)
{
    // Name and group change only when the attributes are present.
    root.GetAttribute("Name", name);
    root.GetAttribute("Group", group);
    ReadInt(root, "FramesToPreload", framesToPreload);
    ReadInt(root, "LifeTime", lifetime);

    // Like colour keys, the "color" text is read first, then the TintColor child.
    if (!ReadColorText(root, tint)) {
        engXmlNode t = root.FirstChildElement("TintColor");
        if (t) {
            t.GetInt("r", tint.r);
            t.GetInt("g", tint.g);
            t.GetInt("b", tint.b);
        }
    }

    engXmlNode shapeNode = root.FirstChildElement("Shape");
    // Without a Shape element, the shape, the channels and the particle systems are all left
    // unread.
    if (!shapeNode)
        return;
    String type;
    if (shapeNode.GetAttribute("Type", type)) {
        // An unrecognised type keeps the previous shape.
        for (int i = 0; i < kShapeCount; ++i) {
            if (SameText(type, kShapeNames[i])) {
                shape = i;
                break;
            }
        }
    }
    ReadInt(shapeNode, "In", in);
    ReadInt(shapeNode, "Out", out);
    ReadInt(shapeNode, "EmitAtPoints", emitAtPoints);
    ReadInt(shapeNode, "Points", points);
    ReadInt(shapeNode, "PointsBy", pointsBy);
    // Clamped after reading, so -3 becomes 0.
    points = std::clamp(points, 0, kMaxPoints);
    pointsBy = std::clamp(pointsBy, 0, kMaxPoints);

    // Channel i loads from the element named kChannelNames[i]; channel 2 reads "Size".
    for (int i = 0; i < kChannelCount; ++i)
        channels[i].Load(root, kChannelNames[i]);

    // New systems are appended after any the emitter already holds.
    for (engXmlNode e = root.FirstChildElement("ParticleSystem"); e; e = e.NextSiblingElement("ParticleSystem")) {
        auto* system = new engParticleSystem(this, String());
        systems.push_back(system);
        system->Read(e);
    }
}
