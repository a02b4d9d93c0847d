// Particle effect descriptions, the effect cache and the simulation, with
// small effect files written per test and the fire effect of data/.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/QuadMath.h"
#include "eng/engParticles.h"
#include "eng/engXml.h"
#include "platform/engine/Platform.h"
#include "tests/eng/ServicesFixture.h"

namespace {

using Curve = engParticleCurve;

// EXPECT is used rather than ASSERT because the helper returns a value. A failed parse is reported
// along with its text, and the document is returned anyway.
std::unique_ptr<engXml> ParseXml(const std::string& text)
{
    auto xml = std::make_unique<engXml>();
    EXPECT_TRUE(xml->Parse(text.c_str())) << text;
    return xml;
}

// ---- Curves, channels and gradients ------------------------------------------------

TEST(ParticleCurve, EvaluatesBetweenAndOutsideItsPoints)
{
    // An empty curve evaluates to 0, and a single point gives its y at every x.
    Curve c;
    EXPECT_EQ(c.Evaluate(3.0f), 0.0f);
    c.points = {{0, 0}};
    EXPECT_EQ(c.Evaluate(3.0f), 0.0f);
    c.points = {{0, 7}};
    EXPECT_EQ(c.Evaluate(-3.0f), 7.0f);
    // Between points the value is linear: x 5 on the line from (0,0) to (10,100) gives 50. The
    // cases also expect 100 past x 10 and at x -1.
    c.points = {{0, 0}, {10, 100}};
    struct {
        float x, y;
    } cases[] = {{5, 50}, {10, 100}, {0, 0}, {20, 100}, {-1, 100}};
    for (const auto& k : cases)
        EXPECT_FLOAT_EQ(c.Evaluate(k.x), k.y) << k.x;
    // Two points at one x give the first one's value, not a division by 0.
    c.points = {{0, 0}, {5, 10}, {5, 30}, {10, 40}};
    EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 10.0f);
}

TEST(ParticleCurve, LoadInsertsPointsInsideTheSpanOnTheCurve)
{
    auto xml = ParseXml(
        "<e><Life><Point x='0' y='0'/><Point x='10' y='100'/><Point x='5' y='7'/>"
        "<Point x='20' y='5000'/><Point y='3'/></Life></e>");
    Curve c;
    // Points are sorted by x, and y is limited to 0..2000, so 5000 becomes 2000. A point loaded
    // inside the span takes the curve's own value there: (5,7) lies between (0,0) and (10,100), so
    // its y becomes 50.
    ASSERT_TRUE(c.Load(xml->Root(), "Life", {0, 2000}));
    ASSERT_EQ(c.points.size(), 5u);
    // Sorted; the point at 5 took the curve's value; y clamped; x missing is 0.
    EXPECT_FLOAT_EQ(c.points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(c.points[1].x, 0.0f);
    EXPECT_FLOAT_EQ(c.points[2].x, 5.0f);
    EXPECT_FLOAT_EQ(c.points[2].y, 50.0f);
    EXPECT_FLOAT_EQ(c.points[4].x, 20.0f);
    EXPECT_FLOAT_EQ(c.points[4].y, 2000.0f);

    // A missing element makes Load fail and leaves the curve empty.
    EXPECT_FALSE(c.Load(xml->Root(), "Number", {0, 2000}));
    EXPECT_TRUE(c.points.empty());
}

TEST(ParticleCurve, AddPointReturnsItsSortedIndexAndSelectionFollows)
{
    Curve c;
    c.points = {{0, 0}, {10, 10}};
    // Inserting at x 5 lands at index 1 and moves the selection from 1 to 2, so it still marks the
    // same point.
    c.selected = 1;
    EXPECT_EQ(c.AddPoint(5, 99), 1);
    EXPECT_EQ(c.selected, 2);
    EXPECT_FLOAT_EQ(c.points[1].y, 99.0f);  // AddPoint keeps its y
    // insertScaleX multiplies the new x and insertOffsetY is added to its y, so x 10 becomes 20
    // and y 1 becomes 2.
    c.insertScaleX = 2.0f;
    c.insertOffsetY = 1.0f;
    EXPECT_EQ(c.AddPoint(10, 1), 3);  // x 20, after every point
    EXPECT_FLOAT_EQ(c.points[3].y, 2.0f);
}

TEST(ParticleChannels, OverLifeIsClippedAtAgeOneAndMissingPartsFallBack)
{
    auto xml = ParseXml(
        "<s><Velocity><Point x='0' y='10'/></Velocity><VelocityVariation/>"
        "<VelocityOverLife><Point x='0' y='1'/><Point x='0.5' y='2'/><Point x='2' y='3'/><Point x='3' y='4'/>"
        "</VelocityOverLife>"
        "<Spin><Point x='0' y='5'/></Spin><SpinVariation/></s>");
    engParticleSystem::Channel3 ch({0, 2000}, {0, 2000}, {0, 200});
    ASSERT_TRUE(ch.Load(xml->Root(), "Velocity"));
    // Over-life x stops at 1: the point at 2 moves to x 1 and keeps its y of 3, and the point at 3
    // is dropped, leaving three points.
    ASSERT_EQ(ch.overLife.points.size(), 3u);
    EXPECT_FLOAT_EQ(ch.overLife.points[2].x, 1.0f);
    EXPECT_FLOAT_EQ(ch.overLife.points[2].y, 3.0f);

    // No over-life element: the load fails and the curve keeps its points.
    engParticleSystem::Channel3 spin({-200, 400}, {0, 2000}, {-100, 200});
    spin.overLife.points = {{0, 100}, {1, 100}};
    EXPECT_FALSE(spin.Load(xml->Root(), "Spin"));
    EXPECT_EQ(spin.overLife.points.size(), 2u);
    EXPECT_FLOAT_EQ(spin.Value(0), 5.0f);  // an empty variation adds nothing
}

TEST(ParticleGradients, BakeBetweenKeys)
{
    engParticleSystem::ColorGradient g;
    g.keys = {{TBaseColor3<int>(255, 255, 255), 0.0f}, {TBaseColor3<int>(0, 0, 0), 1.0f}};
    // Bake fills a table read by Get with indices 0 to 499 across the key times. Index 250 is
    // halfway, so white to black gives about 127.
    g.Bake();
    EXPECT_EQ(g.Get(0), TBaseColor3<int>(255, 255, 255));
    EXPECT_EQ(g.Get(499), TBaseColor3<int>(0, 0, 0));
    EXPECT_NEAR(g.Get(250).r, 127, 1);

    engParticleSystem::AlphaGradient a;
    EXPECT_EQ(a.type, 1);
    // Keys are followed in time order, not sorted by value: 200 at 0.5 and 100 at 1 give 200 in
    // the middle and 100 at the end.
    a.keys = {{0, 0.0f}, {200, 0.5f}, {100, 1.0f}};
    a.Bake();
    EXPECT_EQ(a.Get(0), 0);
    EXPECT_EQ(a.Get(250), 200);
    EXPECT_EQ(a.Get(499), 100);

    // One key fills the table; keys without a time span do not divide by 0.
    a.keys = {{42, 0.0f}};
    a.Bake();
    EXPECT_EQ(a.Get(321), 42);
    a.keys = {{7, 0.0f}, {9, 0.0f}};
    a.Bake();
    EXPECT_EQ(a.Get(321), 7);
}

// ---- Reading descriptions -------------------------------------------------------------

TEST(ParticleSystemRead, TextureNamesFlagsAndTheOlderSpelling)
{
    struct Case {
        const char* texture;
        const char* expected;
    } cases[] = {{"FX/Spark.PNG.bak", "fx/spark"}, {"a.png.png", "a.png"}, {"Smoke", "smoke"}};
    for (const Case& c : cases) {
        auto xml = ParseXml(std::string("<ParticleSystem Texture='") + c.texture + "'/>");
        engParticleSystem s(nullptr, "");
        s.Read(xml->Root());
        EXPECT_EQ(s.texture, String(c.expected)) << c.texture;
    }

    // RandomStartFrmae is read as spelled here, and drawOffset is an x|y pair.
    auto xml = ParseXml(
        "<ParticleSystem Name='p' RandomStartFrmae='1' drawOffset='3|-4' ref='1|2|3' maxnum='5'>"
        "<RefPoint x='7' y='8'/><ParticleAngle Type='random' Range='90' Offset='10' Specify='12.5'/>"
        "<Size><Point x='0' y='30'/></Size></ParticleSystem>");
    engParticleSystem s(nullptr, "");
    s.Read(xml->Root());
    EXPECT_EQ(s.name, String("p"));
    EXPECT_EQ(s.randomStartFrame, 1);
    EXPECT_EQ(s.drawOffsetX, 3);
    EXPECT_EQ(s.drawOffsetY, -4);
    EXPECT_EQ(s.refPointX, 7);  // "ref" with three parts is ignored
    EXPECT_EQ(s.refPointY, 8);
    EXPECT_EQ(s.maxNumber, 5);
    EXPECT_EQ(s.angleType, engParticleSystem::kAngleRandom);
    EXPECT_EQ(s.angleRange, 90);
    EXPECT_FLOAT_EQ(s.specifiedAngle, 12.5f);
    // "Size" without its variation and over-life fails: SizeX and SizeY are read.
    EXPECT_EQ(s.uniformSize, 0);
    EXPECT_TRUE(s.sizeX.value.points.empty());
}

TEST(ParticleSystemRead, ColorsAndDefaults)
{
    // A fresh system starts white, fully opaque, with a life of 10 and the specify angle type.
    engParticleSystem fresh(nullptr, "");
    EXPECT_EQ(fresh.colorGradient.Get(123), TBaseColor3<int>(255, 255, 255));
    EXPECT_EQ(fresh.alphaGradient.Get(0), 255);
    EXPECT_FLOAT_EQ(fresh.life.Value(0), 10.0f);
    EXPECT_EQ(fresh.angleType, engParticleSystem::kAngleSpecify);

    auto xml = ParseXml(
        "<ParticleSystem><Colors Repeat='2' ColorType='7' AlphaRepeat='3'>"
        "<Color Time='0' r='10' g='20' b='30'/><Color Time='1' color='40|50'/><Color Time='2' b='99'/>"
        "<Alpha Time='0' a='300'/><Alpha Time='1'/></Colors></ParticleSystem>");
    engParticleSystem s(nullptr, "");
    // Each Color or Alpha key starts from the previous key's channels, so a missing or malformed
    // channel keeps the earlier value. a is kept to its low byte, so 300 becomes 44 in both alpha
    // keys.
    s.Read(xml->Root());
    EXPECT_EQ(s.colorGradient.repeat, 2);
    EXPECT_EQ(s.colorGradient.type, 0);  // 3 or more reads as 0
    EXPECT_EQ(s.alphaGradient.type, 0);
    EXPECT_EQ(s.alphaGradient.repeat, 3);
    ASSERT_EQ(s.colorGradient.keys.size(), 3u);
    // A "color" of two parts is not a colour: the channels keep the previous key's.
    EXPECT_EQ(s.colorGradient.keys[1].value, TBaseColor3<int>(10, 20, 30));
    EXPECT_EQ(s.colorGradient.keys[2].value, TBaseColor3<int>(10, 20, 99));
    ASSERT_EQ(s.alphaGradient.keys.size(), 2u);
    EXPECT_EQ(s.alphaGradient.keys[0].value, 300 & 0xFF);
    EXPECT_EQ(s.alphaGradient.keys[1].value, 300 & 0xFF);
}

TEST(ParticleEmitterRead, WithoutShapeOnlyTheRootIsRead)
{
    auto xml = ParseXml(
        "<E Name='n' Group='g' LifeTime='9'><TintColor r='1' g='2' b='3'/>"
        "<Life><Point x='0' y='5'/></Life><ParticleSystem/></E>");
    // Without a Shape element only the root's own data is read: name, lifetime and tint are set,
    // the Life channel keeps its default of 100, and no systems are read.
    engParticleEmitter e;
    e.Read(xml->Root());
    EXPECT_EQ(e.name, String("n"));
    EXPECT_EQ(e.lifetime, 9);
    EXPECT_EQ(e.tint, TBaseColor3<int>(1, 2, 3));
    EXPECT_FLOAT_EQ(e.channels[engParticleEmitter::kLife].Value(0), 100.0f);
    EXPECT_TRUE(e.systems.empty());

    auto full = ParseXml(
        "<E color='9|8|7'><TintColor r='1' g='2' b='3'/><Shape Type='Circle' Points='5000' PointsBy='-3'/>"
        "<Life><Point x='0' y='5'/></Life><ParticleSystem Name='a'/><ParticleSystem Name='b'/></E>");
    engParticleEmitter f;
    // The root's color attribute wins over the TintColor element. Points 5000 is limited to
    // kMaxPoints, and a negative PointsBy becomes 0.
    f.Read(full->Root());
    EXPECT_EQ(f.tint, TBaseColor3<int>(9, 8, 7));
    EXPECT_EQ(f.shape, engParticleEmitter::kShapePoint);  // names compare with case
    EXPECT_EQ(f.points, engParticleEmitter::kMaxPoints);
    EXPECT_EQ(f.pointsBy, 0);
    EXPECT_FLOAT_EQ(f.channels[engParticleEmitter::kLife].Value(0), 5.0f);
    EXPECT_FLOAT_EQ(f.channels[engParticleEmitter::kNumber].Value(0), 0.0f);  // missing: empty
    ASSERT_EQ(f.systems.size(), 2u);
    EXPECT_EQ(f.systems[1]->name, String("b"));
    // Each system keeps a pointer back to the emitter that read it.
    EXPECT_EQ(f.systems[1]->owner, &f);
}

TEST(QuadMath, MapsPositionsAndKeepsTextureAndHandle)
{
    engQuad q;
    for (int i = 0; i < 4; ++i)
        q.v[i] = {float(i), float(10 * i), 0.25f * i, 0.5f};
    q.handle = 17;
    // The six values act as x' = 2x + 0y + 5 and y' = 0x + 3y - 1. Vertex i at (i, 10i) therefore
    // maps to (2i + 5, 30i - 1), while texture coordinates and the handle are copied unchanged.
    const float m[6] = {2, 0, 5, 0, 3, -1};
    engQuad out;
    engQuad& r = MapQuadAffine(out, m, q);
    EXPECT_EQ(&r, &out);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out.v[i].x, 2.0f * i + 5.0f);
        EXPECT_FLOAT_EQ(out.v[i].y, 30.0f * i - 1.0f);
        EXPECT_FLOAT_EQ(out.v[i].u, 0.25f * i);
    }
    EXPECT_EQ(out.handle, 17);
    // Source and destination may be the same quad: vertex 3's y becomes 30 x 3 - 1 = 89.
    MapQuadAffine(q, m, q);  // in place
    EXPECT_FLOAT_EQ(q.v[3].y, 89.0f);
}

// ---- Running effects ---------------------------------------------------------------

// Builds an effect file: emitter channels by name (single points), the shape
// element, and the particle systems' own elements.
struct Effect {
    std::string shape = "<Shape Type='point'/>";
    // Each entry becomes a one-point curve on the emitter. X and Y are the shape channels.
    std::map<std::string, float> channels = {{"Life", 100},   {"Number", 100},       {"Size", 100},
                                             {"Velocity", 100}, {"Weight", 100},     {"Spin", 100},
                                             {"MotionRand", 100}, {"Zoom", 100},     {"Visibility", 100},
                                             {"TintStrength", 0}, {"EmissionAngle", 0}, {"EmissionRange", 0},
                                             {"Angle", 0},      {"X", 50},           {"Y", 50}};
    // Attributes placed on the Emitter root, such as LifeTime.
    std::string rootAttributes;
    std::vector<std::string> systems;

    // A curve with one point at x 0, so the channel is y at every age.
    static std::string Point(const char* name, float y)
    {
        return std::string("<") + name + "><Point x='0' y='" + std::to_string(y) + "'/></" + name + ">";
    }
    // A particle system of fixed values (no variation) with full over-life curves.
    static std::string System(const std::string& attributes, float life, float number, float velocity = 0,
                              const std::string& extra = "")
    {
        // Visibility, life and number are fixed. Each motion channel gets zero variation and a
        // flat over-life curve of 100, so its base value applies throughout.
        std::string s = "<ParticleSystem " + attributes + ">" + extra + Point("Visibility", 100) +
                        Point("Life", life) + Point("LifeVariation", 0) + Point("Number", number) +
                        Point("NumberVariation", 0);
        for (const char* c : {"Size", "Velocity", "Weight", "Spin", "MotionRand"}) {
            // Size is 50, Velocity takes the argument, and Weight, Spin and MotionRand are 0.
            const float v = std::string(c) == "Size" ? 50 : std::string(c) == "Velocity" ? velocity : 0;
            s += Point(c, v) + Point((std::string(c) + "Variation").c_str(), 0) + "<" + c +
                 "OverLife><Point x='0' y='100'/><Point x='1' y='100'/></" + c + "OverLife>";
        }
        return s + "</ParticleSystem>";
    }
    std::string Xml() const
    {
        // The shape comes first and the systems last; channels follow the map's sorted key order.
        std::string s = "<Emitter " + rootAttributes + ">" + shape;
        for (const auto& [name, y] : channels)
            s += Point(name.c_str(), y);
        for (const std::string& sys : systems)
            s += sys;
        return s + "</Emitter>";
    }
};

class ParticleTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The manager caches descriptions by name, so it is cleared before and after each test.
        // The fixed seed makes random placement repeat from run to run.
        engParticleManager::Instance()->Clear();
        Platform::rand_seed(1234);
        // A 16 x 16 white dot.
        WriteDataPng("gfx/particles/dot.png", 16, 16, std::vector<uint32_t>(256, 0xffffffffu));
    }
    void TearDown() override
    {
        // The emitter is destroyed before the manager is cleared, while its description still
        // exists.
        emitter.reset();
        engParticleManager::Instance()->Clear();
        ServicesTest::TearDown();
    }

    // Writes the effect under gfx/particles and creates an emitter from it; the fixture owns that
    // emitter.
    engParticleEmitterRef* Make(const Effect& effect, const std::string& name = "test")
    {
        WriteDataFile("gfx/particles/" + name + ".xml", effect.Xml());
        emitter.reset(engParticleManager::Instance()->CreateEmitter(name.c_str()));
        EXPECT_NE(emitter, nullptr);
        return emitter.get();
    }
    // Walks one system's live particles from its first through the next links, in list order.
    static std::vector<const engParticle*> Particles(const engParticleEmitterRef& e, size_t system = 0)
    {
        std::vector<const engParticle*> out;
        for (const engParticle* p = e.GetSystemStates()[system].first; p; p = p->next)
            out.push_back(p);
        return out;
    }

    std::unique_ptr<engParticleEmitterRef> emitter;
    LogRecorder log;
};

TEST_F(ParticleTest, DescriptionsAreLoadedOncePerName)
{
    Effect fx;
    fx.systems.push_back(Effect::System("Texture='dot'", 10, 30));
    WriteDataFile("gfx/particles/spray.xml", fx.Xml());
    engParticleManager* m = engParticleManager::Instance();
    const int index = m->LoadEmitter("spray");
    ASSERT_GE(index, 0);
    // Without a Name attribute the description takes the file's name.
    EXPECT_EQ(m->GetDescription(index)->name, String("spray"));  // no Name: the file's name
    // The file is gone, the description stays cached under both spellings.
    engine->ClearDataRoots();
    std::remove((dataDir + "gfx/particles/spray.xml").c_str());
    EXPECT_EQ(m->LoadEmitter("spray"), index);
    EXPECT_EQ(m->LoadEmitter("spray.xml"), index);
    EXPECT_EQ(m->LoadEmitter("Spray.XML"), index);
    // Three spellings of the name map to one description.
    EXPECT_EQ(m->GetDescriptionCount(), 1);
}

TEST_F(ParticleTest, MissingEffectWarnsEveryTimeAndCachesNothing)
{
    engParticleManager* m = engParticleManager::Instance();
    // A failed load warns on every call and stores nothing, so once the file exists the effect
    // loads and takes index 0.
    EXPECT_EQ(m->LoadEmitter("late"), -1);
    EXPECT_EQ(m->CreateEmitter("late.xml"), nullptr);
    EXPECT_EQ(log.Count("engParticleManager::LoadEmitter() Can't load emitter 'gfx/particles/late.xml'", kLogWarning),
              2);
    // Paths from data stay inside the folder.
    EXPECT_EQ(m->LoadEmitter("../secret"), -1);
    Effect fx;
    WriteDataFile("gfx/particles/late.xml", fx.Xml());
    EXPECT_EQ(m->LoadEmitter("late"), 0);
}

TEST_F(ParticleTest, TheFireEffectLoadsRunsAndDraws)
{
    // The fire effect is read from the source tree's data folder, located through an environment
    // variable or the parent folder.
    engine->AddDataRoot(std::string(getenv("DELVORA_SOURCE_DIR") ? getenv("DELVORA_SOURCE_DIR") : "..") +
                        "/data/");
    engine->AddDataRoot(std::string(DELVORA_GENERATED_DATA) + "/");  // the spark picture
    engParticleManager* m = engParticleManager::Instance();
    const int index = m->LoadEmitter("fire");
    ASSERT_GE(index, 0);
    EXPECT_EQ(m->LoadEmitter("fire.xml"), index);
    const engParticleEmitter* d = m->GetDescription(index);
    ASSERT_EQ(d->systems.size(), 2u);
    EXPECT_EQ(d->systems[0]->texture, String("spark"));
    EXPECT_EQ(d->shape, engParticleEmitter::kShapeLine);

    emitter.reset(m->CreateEmitter("fire"));
    ASSERT_TRUE(emitter->Start(vec2<float>(200, 300)));
    // Thirty updates of 0.04 let the fire build up before it is measured.
    for (int i = 0; i < 30; ++i)
        emitter->Update(0.04f);
    ASSERT_GT(emitter->GetLiveCount(), 10);
    // Flames rise: every flame is above the fire's line.
    int above = 0;
    for (const engParticle* p : Particles(*emitter))
        above += p->y < 300.0f ? 1 : 0;
    EXPECT_GT(above, emitter->GetSystemStates()[0].count / 2);

    engine->ClearDrawList();
    engine->Clear(0, 0, 0);
    emitter->Draw();
    const auto quads = DrawsOf("DrawQuadTextured");
    // One textured quad is drawn per live particle, each with additive blending.
    EXPECT_EQ(static_cast<int>(quads.size()), emitter->GetLiveCount());
    for (const auto* q : quads)
        EXPECT_EQ(q->blend, kBlendAdditive);
    // Something bright was drawn near the fire.
    int lit = 0;
    // Counts pixels with any colour in a 100 by 110 box around the start point; more than 50 means
    // the quads reached the screen.
    for (int y = 200; y < 310; ++y)
        for (int x = 150; x < 250; ++x)
            lit += (PixelAt(x, y) & 0xffffff) != 0 ? 1 : 0;
    EXPECT_GT(lit, 50);
    SaveFrame("particles_fire");
}

TEST_F(ParticleTest, UpdateRunsAtMostOneStepPerCall)
{
    Effect fx;
    fx.systems.push_back(Effect::System("Texture='dot'", 10, 30));
    engParticleEmitterRef* e = Make(fx);
    ASSERT_TRUE(e->Start(vec2<float>(0, 0)));
    EXPECT_EQ(e->GetFrame(), 0);
    // Update gathers time and runs a step only once enough has built up. One 0.02 is not enough
    // and two are, while 0.5 still runs a single step.
    e->Update(0.02f);
    EXPECT_EQ(e->GetFrame(), 0);
    e->Update(0.02f);
    EXPECT_EQ(e->GetFrame(), 1);
    e->Update(0.5f);
    EXPECT_EQ(e->GetFrame(), 2);
    // While paused, Update runs no step.
    e->state = engParticleEmitterRef::kPaused;
    e->Update(0.5f);
    EXPECT_EQ(e->GetFrame(), 2);
}

TEST_F(ParticleTest, EmissionCarriesTheOwedFraction)
{
    // 30 x 3.1 / 30 = 3.1 particles a step: three most steps, four when the
    // carried fraction passes 1.
    Effect fx;
    fx.systems.push_back(Effect::System("Texture='dot'", 1000, 30));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(0, 0));
    int previous = 0, fours = 0;
    for (int i = 0; i < 20; ++i) {
        e->Step();
        const int made = e->GetLiveCount() - previous;
        previous = e->GetLiveCount();
        EXPECT_TRUE(made == 3 || made == 4) << made;
        fours += made == 4 ? 1 : 0;
    }
    // The 0.1 carried over each step reaches a whole particle about every ten steps, so 20 steps
    // give one or two steps of four.
    EXPECT_GE(fours, 1);
    EXPECT_LE(fours, 2);
}

TEST_F(ParticleTest, MaximumNumberHoldsAndTheFractionStillAccumulates)
{
    Effect fx;
    fx.systems.push_back(Effect::System("Texture='dot' maxnum='5'", 1000, 30));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(0, 0));
    e->Step();
    e->Step();
    // Two steps owe 3.1 particles each, but the system stops at maxnum 5.
    EXPECT_EQ(e->GetLiveCount(), 5);
    const float before = e->GetSystemStates()[0].accumulator;
    e->Step();
    EXPECT_EQ(e->GetLiveCount(), 5);
    // The third step makes nothing, yet its 3.1 is still added to the accumulator, which keeps
    // only the fraction.
    EXPECT_NEAR(e->GetSystemStates()[0].accumulator, std::fmod(before + 3.1f, 1.0f), 1e-4);
}

// Particles made by one burst: a system owing 1.03 particles in the first step.
TEST_F(ParticleTest, ShapeCountsPerBurst)
{
    struct Case {
        const char* shape;
        float w, h;
        int expected;
    } cases[] = {
        {"area", 2, 1, 0},     // trunc(ln 2)
        {"area", 50, 50, 7},   // trunc(ln 2500)
        {"circle", 50, 50, 2}, // radius 25: floor(25 x 0.05 + 1)
        {"line", 50, 10, 2},   // trunc(50 x 0.025 + 1)
        {"ellipse", 100, 10, 3},  // 1 - trunc(50 x -0.05)
        {"areahollow", 100, 50, 2 * 2 + 2 * 1},  // nh = 1 - trunc(-1.25) = 2, nv = 1
        {"point", 10, 10, 1},
        {"image", 10, 10, 0},
    };
    for (const Case& c : cases) {
        Effect fx;
        fx.shape = std::string("<Shape Type='") + c.shape + "' In='1' Out='0'/>";
        fx.systems.push_back(Effect::System("Texture='dot'", 1000, 10));
        // Each case needs its own file name because descriptions are cached by name; otherwise the
        // first case's description would serve every case.
        engParticleEmitterRef* e = Make(fx, c.shape + std::to_string(int(c.w)));
        // With useShapeChannels at 0 the emitter uses shapeWidth and shapeHeight directly instead
        // of the X and Y channels.
        e->useShapeChannels = 0;
        e->shapeWidth = c.w;
        e->shapeHeight = c.h;
        e->Start(vec2<float>(0, 0));
        e->Step();
        EXPECT_EQ(e->GetLiveCount(), c.expected) << c.shape << " " << c.w << "x" << c.h;
    }
}

TEST_F(ParticleTest, InAndOutEachMakeAParticle)
{
    Effect fx;
    fx.shape = "<Shape Type='line' In='1' Out='1'/>";
    fx.channels["X"] = 50;  // the shape channels give the line's length
    fx.systems.push_back(Effect::System("Texture='dot'", 1000, 10));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(0, 0));
    e->Step();
    // X 50 gives a line of trunc(50 x 0.025 + 1) = 2 points. With In and Out both set, each point
    // makes two particles at the same x, four in all.
    ASSERT_EQ(e->GetLiveCount(), 4);
    const auto ps = Particles(*e);
    EXPECT_EQ(ps[0]->x, ps[1]->x);
    EXPECT_EQ(ps[2]->x, ps[3]->x);
}

TEST_F(ParticleTest, HollowAreaAtPointsPlacesParticlesAlongTheEdges)
{
    Effect fx;
    fx.shape = "<Shape Type='areahollow' In='1' Out='0' EmitAtPoints='1' Points='3' PointsBy='1'/>";
    fx.channels["X"] = 100;
    fx.channels["Y"] = 50;
    fx.systems.push_back(Effect::System("Texture='dot'", 1000, 10));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(10, 20));
    e->Step();
    const auto ps = Particles(*e);
    ASSERT_EQ(ps.size(), 8u);
    // Relative to the start at (10,20): three particles along the top edge left to right, three
    // along the bottom right to left, then the right and left sides at their middle.
    const float expected[8][2] = {{-25, -25}, {0, -25}, {25, -25}, {25, 25}, {0, 25}, {-25, 25}, {50, 0}, {-50, 0}};
    for (size_t i = 0; i < ps.size(); ++i) {
        EXPECT_NEAR(ps[i]->x - 10, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(ps[i]->y - 20, expected[i][1], 1e-3) << i;
    }
}

TEST_F(ParticleTest, BurstsAreSpreadAlongTheStepsPath)
{
    Effect fx;
    fx.systems.push_back(Effect::System("Texture='dot'", 1000, 30));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(0, 0));
    // Setting position directly between steps makes the next step spread its three particles
    // evenly from the previous position toward the new one, at 0, 10 and 20, without using 30
    // itself.
    e->position = vec2<float>(30, 0);  // moved by the owner between two steps
    e->Step();
    const auto ps = Particles(*e);
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_FLOAT_EQ(ps[0]->x, 0.0f);
    EXPECT_FLOAT_EQ(ps[1]->x, 10.0f);
    EXPECT_FLOAT_EQ(ps[2]->x, 20.0f);
    EXPECT_EQ(e->previousPosition, e->position);
}

TEST_F(ParticleTest, DirectionKeepsTheSignOfTheVerticalMotion)
{
    // Emitted straight up (angle 90: direction 270, y grows downwards) with
    // the rotation aligned to the motion.
    Effect fx;
    fx.channels["EmissionAngle"] = 90;
    fx.systems.push_back(Effect::System("Texture='dot' KeepAlign='1'", 1000, 10, 100,
                                        "<ParticleAngle Type='align' Specify='0'/>"));
    // A second system that does not move at all.
    fx.systems.push_back(Effect::System("Texture='dot'", 1000, 10, 0));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(0, 0));
    e->Step();
    e->Step();
    const auto up = Particles(*e, 0);
    ASSERT_FALSE(up.empty());
    EXPECT_LT(up[0]->y, 0.0f);
    // Direction is worked out again from the motion and keeps the sign of the y change, so upward
    // motion reads -90 rather than 270. KeepAlign makes the rotation follow the direction.
    EXPECT_NEAR(up[0]->direction, -90.0f, 0.01f);
    EXPECT_NEAR(up[0]->rotation, -90.0f, 0.01f);
    const auto still = Particles(*e, 1);
    ASSERT_FALSE(still.empty());
    EXPECT_TRUE(std::isfinite(still[0]->direction));
    EXPECT_NEAR(still[0]->direction, 270.0f, 0.01f);  // kept from birth
}

TEST_F(ParticleTest, StopEmittingFadesSingleParticlesAndEnds)
{
    Effect fx;
    fx.systems.push_back(Effect::System("Texture='dot' SingleParticle='1'", 10, 10));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(5, 5));
    // SingleParticle makes its one particle at Start, before any step.
    EXPECT_EQ(e->GetLiveCount(), 1);
    e->StopEmitting(-5);  // as 0
    EXPECT_EQ(e->state, engParticleEmitterRef::kStopping);
    EXPECT_EQ(e->GetStopLength(), 1);
    // Stopping gives the single particle a life of 30.
    EXPECT_EQ(Particles(*e)[0]->life, 30);
    e->Step();
    EXPECT_EQ(Particles(*e)[0]->alpha, 0);  // faded at once
    for (int i = 0; i < 40 && e->state != engParticleEmitterRef::kStopped; ++i)
        e->Step();
    EXPECT_EQ(e->state, engParticleEmitterRef::kStopped);
    EXPECT_EQ(e->GetLiveCount(), 0);
    // After stopping, every particle has gone back to the manager's pool, so the free count equals
    // the number allocated.
    EXPECT_EQ(engParticleManager::Instance()->GetFreeCount(), engParticleManager::Instance()->GetAllocated());
}

TEST_F(ParticleTest, LifetimeEndsEmission)
{
    Effect fx;
    // LifeTime 3 lets the emitter emit for three steps before it turns to stopping. With a
    // particle life of 2, the rest die out well within 60 steps.
    fx.rootAttributes = "LifeTime='3'";
    fx.systems.push_back(Effect::System("Texture='dot'", 2, 30));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(0, 0));
    for (int i = 0; i < 3; ++i)
        e->Step();
    EXPECT_EQ(e->state, engParticleEmitterRef::kStopping);
    for (int i = 0; i < 60 && e->state != engParticleEmitterRef::kStopped; ++i)
        e->Step();
    EXPECT_EQ(e->state, engParticleEmitterRef::kStopped);
}

TEST_F(ParticleTest, MoveAlphaAndScale)
{
    Effect fx;
    fx.systems.push_back(Effect::System("Texture='dot'", 1000, 30, 100));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(0, 0));
    e->Step();
    e->Step();
    // An update with no elapsed time builds the particles' quads without running a step.
    e->Update(0.0f);
    ASSERT_GE(e->GetLiveCount(), 3);
    ASSERT_GT(Particles(*e)[0]->x, 0.0f);  // moved once along x
    const engParticle before = *Particles(*e)[0];

    // Move shifts the particles and their quads by the change from the current position, so moving
    // to where the emitter already is changes nothing. It also sets both position and
    // previousPosition.
    e->Move(vec2<float>(0, 0));
    EXPECT_EQ(Particles(*e)[0]->x, before.x);
    e->Move(vec2<float>(3, 4));
    const engParticle* p = Particles(*e)[0];
    EXPECT_FLOAT_EQ(p->x, before.x + 3);
    EXPECT_FLOAT_EQ(p->y, before.y + 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(p->quad.v[i].x, before.quad.v[i].x + 3);
        EXPECT_FLOAT_EQ(p->quad.v[i].y, before.quad.v[i].y + 4);
    }
    EXPECT_EQ(e->previousPosition, vec2<float>(3, 4));
    EXPECT_EQ(e->position, vec2<float>(3, 4));

    // SetAlpha clamps to 0..1, and the particles' finalAlpha changes only when Update rebuilds the
    // quads.
    e->SetAlpha(1.7f);
    EXPECT_EQ(e->GetAlpha(), 1.0f);
    e->SetAlpha(-0.2f);
    EXPECT_EQ(e->GetAlpha(), 0.0f);
    e->Update(0.001f);  // the quads are rebuilt with the new alpha
    EXPECT_EQ(Particles(*e)[0]->finalAlpha, 0);

    // Scaling moves particles away from the emitter.
    const float dx = Particles(*e)[0]->x - e->position.x;
    // SetScale takes effect at once, doubling each particle's offset from the emitter.
    e->SetScale(2.0f);
    EXPECT_FLOAT_EQ(Particles(*e)[0]->x - e->position.x, dx * 2.0f);
}

TEST_F(ParticleTest, FramesWrapWhenTheNextWouldNotFit)
{
    WriteDataPng("gfx/particles/sheet.png", 64, 32, std::vector<uint32_t>(64 * 32, 0xffffffffu));
    // The text file next to the picture gives frame width, height and count, going by the frames
    // checked below.
    WriteDataFile("gfx/particles/sheet.txt", "16 16 6\nignored\n");
    Effect fx;
    // Sheet.png is lowercased and loses its extension, so the sheet picture and text are found.
    // Four 16-wide frames fill the 64-wide row, so the fifth wraps to y 16.
    fx.systems.push_back(Effect::System("Texture='Sheet.png' Animated='1' AnimSpeed='19'", 1000, 30));
    engParticleEmitterRef* e = Make(fx);
    ASSERT_TRUE(e->Start(vec2<float>(0, 0)));
    const auto& frames = e->GetSystemStates()[0].frames;
    ASSERT_EQ(frames.size(), 6u);
    const int expected[6][2] = {{0, 0}, {16, 0}, {32, 0}, {48, 0}, {0, 16}, {16, 16}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(frames[i].x, expected[i][0]) << i;
        EXPECT_EQ(frames[i].y, expected[i][1]) << i;
        EXPECT_EQ(frames[i].w, 16);
    }
    // Animation speed 19 moves one frame a step; the quad shows the frame.
    e->Step();
    e->Step();
    e->Update(0.0f);
    const engParticle* first = Particles(*e)[0];
    EXPECT_EQ(first->frame, 1);
    // Frame 1 spans u 16/64 to 32/64 and v 0 to 16/32 of the 64 by 32 picture.
    EXPECT_FLOAT_EQ(first->quad.v[0].u, 16.0f / 64.0f);
    EXPECT_FLOAT_EQ(first->quad.v[1].u, 32.0f / 64.0f);
    EXPECT_FLOAT_EQ(first->quad.v[2].v, 16.0f / 32.0f);
}

TEST_F(ParticleTest, DrawsEveryParticleInItsColourAndThroughAMatrix)
{
    Effect fx;
    fx.systems.push_back(Effect::System(
        "Texture='dot'", 1000, 30, 0,
        "<Colors><Color Time='0' color='200|100|50'/><Alpha Time='0' a='128'/></Colors>"));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(100, 100));
    // One update of 0.04 runs one step, which makes three particles.
    e->Update(0.04f);
    engine->ClearDrawList();
    e->Draw();
    auto quads = DrawsOf("DrawQuadTextured");
    ASSERT_EQ(quads.size(), 3u);
    // Colour and alpha come from the Colors keys and go on every quad, and this texture is drawn
    // with normal blending.
    EXPECT_EQ(quads[0]->color[0], 200);
    EXPECT_EQ(quads[0]->color[1], 100);
    EXPECT_EQ(quads[0]->color[3], 128);
    EXPECT_EQ(quads[0]->blend, kBlendNormal);
    const float x0 = quads[0]->vertices[0].x;

    engine->ClearDrawList();
    // The matrix moves x by 40 and leaves y unchanged.
    const float shift[6] = {1, 0, 40, 0, 1, 0};
    e->Draw(shift);
    quads = DrawsOf("DrawQuadTextured");
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NEAR(quads[0]->vertices[0].x, x0 + 40, 1e-3);

    // Not precached: nothing is drawn.
    e->Unprecache();
    engine->ClearDrawList();
    e->Draw();
    EXPECT_TRUE(DrawsOf("DrawQuadTextured").empty());
}

TEST_F(ParticleTest, ReleasedDescriptionLeavesItsEffectsSafe)
{
    Effect fx;
    fx.systems.push_back(Effect::System("Texture='dot'", 1000, 30));
    engParticleEmitterRef* e = Make(fx);
    e->Start(vec2<float>(0, 0));
    e->Update(0.04f);
    // Clearing the manager releases the description under a live emitter. Afterwards Start fails,
    // and Update and Draw leave the emitter with no particles.
    engParticleManager::Instance()->Clear();
    EXPECT_FALSE(e->IsInited());
    EXPECT_FALSE(e->Start(vec2<float>(0, 0)));
    e->Update(0.04f);
    e->Draw();
    EXPECT_EQ(e->GetLiveCount(), 0);
}

}  // namespace
