/*
 * Loads effect descriptions from XML files under a particle folder and caches them by name. A
 * single pool of particle records is handed out with TakeParticle and returned with GiveParticle.
 * A running emitter builds one state per particle system of its description, holding the system's
 * image, animation frame rectangles and a linked list of live particles, and registers itself in
 * the description's emitters set until Release. Start precaches, resets, births single particles
 * and runs the preload steps. After that, Update steps at a fixed interval and rebuilds quads when
 * marked dirty, and Draw sends one quad per particle. Move, SetAngle and SetScale adjust particles
 * that are already alive.
 */
#include "eng/engParticles.h"

#include <algorithm>
#include <cmath>

#include "editor/QuadMath.h"
#include "eng/engFile.h"
#include "eng/engGraphics.h"
#include "eng/engImage.h"
#include "eng/engLog.h"
#include "eng/engXml.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// A name taken from data stays inside the particle folder: no absolute
// path and no ".." part.
bool IsInsideFolder(const String& name)
{
    // Rejects names that start with a slash and names with a drive colon. Then every part between
    // slashes or backslashes is compared whole, so "a/../b" fails while "a..b" passes.
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return false;
    if (name.find(':') != String::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == String::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Erases from the last ".xml" (in any case) to the end.
String CutXml(const String& name)
{
    String lower = name;
    StringToLower(lower);
    // Case-insensitive and cut at the last match. Example: "Fire.XML" gives "Fire".
    const size_t at = lower.rfind(".xml");
    return at == String::npos ? name : String(name.substr(0, at));
}

}  // namespace

// ---- engParticleManager --------------------------------------------------------

engParticleManager* engParticleManager::Instance()
{
    // Created on the first call and never deleted.
    static engParticleManager* s_instance = new engParticleManager();
    return s_instance;
}

engParticleManager::engParticleManager() : m_folder("gfx/particles")
{
    // Ensures exactly one trailing slash, so names can be appended directly.
    if (m_folder.empty() || m_folder.back() != '/')
        m_folder += '/';
}

int engParticleManager::LoadEmitter(const String& name)
{
    const String cut = CutXml(name);
    // The key is built after ".xml" is cut, so "fire" and "fire.xml" share one cache entry.
    const HashStringBase<32> key(cut);
    auto it = m_nameIndex.find(key);
    if (it != m_nameIndex.end())
        return it->second;

    const String path = m_folder + cut + ".xml";
    engXml xml;
    // The path is checked only on a cache miss. Failed loads are not cached, so each later call
    // tries again and logs again.
    if (!IsInsideFolder(cut) || !xml.Load(path)) {
        LogWrite(kLogWarning, "engParticleManager::LoadEmitter() Can't load emitter '" + path + "'");
        return -1;
    }
    auto* description = new engParticleEmitter();
    description->Read(xml.Root());
    // An effect file without a name takes the name it was loaded by.
    if (description->name.empty())
        description->name = cut;
    m_descriptions.push_back(description);
    const int index = static_cast<int>(m_descriptions.size()) - 1;
    m_nameIndex[key] = index;
    return index;
}

engParticleEmitterRef* engParticleManager::CreateEmitter(const String& name)
{
    const int index = LoadEmitter(name);
    if (index < 0)
        return nullptr;
    return m_descriptions[static_cast<size_t>(index)]->CreateEmitter();
}

engParticleEmitter* engParticleManager::GetDescription(int index) const
{
    // An index of -1 from a failed load gives nullptr.
    if (index < 0 || index >= static_cast<int>(m_descriptions.size()))
        return nullptr;
    return m_descriptions[static_cast<size_t>(index)];
}

bool engParticleManager::GrowPool()
{
    // The pool grows one block at a time, up to kMaxRecords records in all. A failed allocation
    // also returns false rather than throwing.
    if (m_allocated + kBlockSize > kMaxRecords)
        return false;
    auto* block = new (std::nothrow) engParticle[kBlockSize];
    if (!block)
        return false;
    m_blocks.push_back(block);
    // The free list is linked backwards, so the block's first record ends up at its head.
    for (int i = kBlockSize - 1; i >= 0; --i) {
        block[i].next = m_freeList;
        m_freeList = &block[i];
    }
    m_freeCount += kBlockSize;
    m_allocated += kBlockSize;
    return true;
}

engParticle* engParticleManager::TakeParticle()
{
    // Grows only when the free list is empty. Returns nullptr once the cap is reached.
    if (!m_freeList && !GrowPool())
        return nullptr;
    engParticle* p = m_freeList;
    m_freeList = p->next;
    p->next = nullptr;
    --m_freeCount;
    return p;
}

void engParticleManager::GiveParticle(engParticle* p)
{
    // Records go back on the front of the free list, which overwrites their next link.
    p->next = m_freeList;
    m_freeList = p;
    ++m_freeCount;
}

void engParticleManager::Clear()
{
    // Indices returned by earlier LoadEmitter calls no longer refer to these descriptions.
    for (engParticleEmitter* d : m_descriptions)
        delete d;
    m_descriptions.clear();
    m_nameIndex.clear();
}

// ---- engParticleEmitterRef: life cycle ---------------------------------------------

engParticleEmitterRef::engParticleEmitterRef(engParticleEmitter* description)
{
    m_param = -1;
    m_code = -1;
    m_precached = 0;
    m_state = 0;
    // Without a description m_state stays 0, so Precache fails and Release does nothing.
    if (!description)
        return;
    m_description = description;
    m_tint = description->tint;
    m_state = 1;
    BuildSystemStates();
    // The description's emitters set tracks every running emitter made from it. Release removes
    // this one again.
    description->emitters.insert(this);
}

engParticleEmitterRef::~engParticleEmitterRef()
{
    engParticleEmitterRef::Release();
}

void engParticleEmitterRef::Release()
{
    // m_state makes Release run only once, although both the destructor and callers can invoke it.
    if (!m_state)
        return;
    m_state = 0;
    // Particles go back to the pool before the images are freed.
    Stop();
    Unprecache();
    for (SystemState& s : m_systems) {
        if (s.image) {
            s.image->Release();
            delete s.image;
            s.image = nullptr;
        }
    }
    m_systems.clear();
    if (m_description)
        m_description->emitters.erase(this);
    m_description = nullptr;
}

void engParticleEmitterRef::BuildSystemStates()
{
    Stop();
    for (SystemState& s : m_systems)
        delete s.image;
    m_systems.clear();
    if (!m_description)
        return;
    // One state per particle system, in the same order as the description's systems.
    m_systems.resize(m_description->systems.size());
    for (size_t i = 0; i < m_systems.size(); ++i) {
        m_systems[i].system = m_description->systems[i];
        SetUpImage(m_systems[i]);
    }
}

void engParticleEmitterRef::SetUpImage(SystemState& s)
{
    // The image is created even for a rejected name, so later code always has one. Such an image
    // is left unloaded.
    s.image = new engImage();
    const String& texture = s.system->texture;
    const String path = engParticleManager::Instance()->GetFolder() + texture;
    if (!IsInsideFolder(texture))
        return;  // never initialised: draws nothing
    s.image->Load(path.c_str());

    engTextFile file;
    // An optional sidecar text file whose first line gives frame width, height and count. With
    // fewer than three fields the defaults stay, and the count is clamped to 0..kMaxFrames.
    if (file.Open((path + ".txt").c_str(), engFile::kRead)) {
        String line;
        file.ReadLine(line, 128);
        std::vector<String> pieces = line.Split(' ');
        if (pieces.size() >= 3) {
            s.frameWidth = Platform::string_atoi(pieces[0].c_str(), 10);
            s.frameHeight = Platform::string_atoi(pieces[1].c_str(), 10);
            s.frameCount = std::clamp(Platform::string_atoi(pieces[2].c_str(), 10), 0, kMaxFrames);
        }
    }

    // When the emitter is already precached, the new image is precached at once and live particles
    // are pointed at its handle.
    if (m_precached) {
        s.image->Precache();
        BuildFrames(s);
        const int handle = s.image->GetHandle();
        for (engParticle* p = s.first; p; p = p->next)
            p->quad.handle = handle;
    }
}

void engParticleEmitterRef::BuildFrames(SystemState& s)
{
    if (!s.image || !s.image->IsPrecached() || s.frameCount <= 0)
        return;
    s.frames.clear();
    const int imageWidth = s.image->GetSize().x;
    int x = 0, y = 0;
    for (int i = 0; i < s.frameCount; ++i) {
        s.frames.push_back({x, y, s.frameWidth, s.frameHeight});
        // Frames are laid out row by row, wrapping when the next frame would not fit. Example:
        // image width 256 with 64-wide frames gives x of 0, 64, 128 and 192, then a new row.
        if (imageWidth < x + 2 * s.frameWidth) {
            x = 0;
            y += s.frameHeight;
        } else {
            x += s.frameWidth;
        }
    }
}

bool engParticleEmitterRef::Precache()
{
    // A released emitter or one built without a description never precaches.
    if (!m_state)
        return false;
    if (m_precached)
        return true;
    m_precached = 1;
    for (SystemState& s : m_systems) {
        if (s.image)
            s.image->Precache();
        BuildFrames(s);
    }
    return true;
}

void engParticleEmitterRef::Unprecache()
{
    if (!m_precached)
        return;
    // Stops first, so no particle is left referring to an image about to be unprecached.
    Stop();
    m_precached = 0;
    for (SystemState& s : m_systems)
        if (s.image)
            s.image->Unprecache();
}

// ---- engParticleEmitterRef: control --------------------------------------------------

bool engParticleEmitterRef::Start(const vec2<float>& point)
{
    if (!Precache())
        return false;
    // Clears any earlier run before starting again.
    Stop();
    state = kPlaying;
    position = point;
    // Equal positions make the first step emit at the start point.
    previousPosition = point;
    m_frame = 0;
    m_time = 0.0f;
    m_lastStepTime = 0.0f;
    // Each single particle is born once here, and then only reborn in UpdateParticles.
    for (SystemState& s : m_systems)
        if (s.system->singleParticle)
            SpawnParticle(s, position, 0.0f);
    const int preload = std::clamp(m_description->framesToPreload, 0, kMaxPreloadSteps);
    // Preload steps run at once, limited by kMaxPreloadSteps, so the effect can start already
    // developed.
    for (int i = 0; i < preload; ++i)
        Step();
    // Quads are built here, so the first Draw is ready without waiting for an Update.
    RebuildQuads();
    return true;
}

void engParticleEmitterRef::ReturnParticles(SystemState& s)
{
    engParticleManager* pool = engParticleManager::Instance();
    engParticle* p = s.first;
    while (p) {
        engParticle* next = p->next;
        pool->GiveParticle(p);
        p = next;
    }
    s.first = s.last = nullptr;
    s.count = 0;
}

void engParticleEmitterRef::Stop()
{
    if (state == kStopped)
        return;
    // m_liveCount is reset together with every list. The emission accumulators are kept.
    state = kStopped;
    m_liveCount = 0;
    for (SystemState& s : m_systems)
        ReturnParticles(s);
}

void engParticleEmitterRef::StopEmitting(int frames)
{
    if (state == kStopped)
        return;
    state = kStopping;
    // Example: frames 20 gives a stop length of 21, and single particles get 50 steps of life so
    // they outlast the fade. Negative values count as 0.
    m_stopCounter = 1;
    const int f = std::max(frames, 0);
    m_stopLength = f + 1;
    for (SystemState& s : m_systems) {
        if (!s.system->singleParticle)
            continue;
        for (engParticle* p = s.first; p; p = p->next)
            p->life = f + 30;
    }
}

void engParticleEmitterRef::Update(float dt)
{
    if (state == kStopped || state == kPaused)
        return;
    m_time += dt;
    // At most one step runs per call however much time has passed. The last step time becomes the
    // current time, so any excess over kStepTime is dropped.
    if (m_time - m_lastStepTime > kStepTime) {
        Step();
        m_lastStepTime = m_time;
    }
    if (m_quadsDirty) {
        m_quadsDirty = 0;
        RebuildQuads();
    }
}

void engParticleEmitterRef::Move(const vec2<float>& delta)
{
    if (delta.x == 0.0f && delta.y == 0.0f)
        return;
    position += delta;
    // The jump is not treated as travel, so the next emission is not spread along it.
    previousPosition = position;
    for (SystemState& s : m_systems) {
        for (engParticle* p = s.first; p; p = p->next) {
            p->x += delta.x;
            p->y += delta.y;
            // Quads are shifted directly, so they stay correct without a rebuild.
            for (engVertex& v : p->quad.v) {
                v.x += delta.x;
                v.y += delta.y;
            }
        }
    }
}

void engParticleEmitterRef::SetAngle(float degrees)
{
    if (degrees == m_angle)
        return;
    const float change = degrees - m_angle;
    m_angle = degrees;
    m_transformDirty = 1;
    // Only single particles turn with the emitter. Others keep their rotation, while new emission
    // uses the new angle through the dirty transform.
    for (SystemState& s : m_systems) {
        if (!s.system->singleParticle)
            continue;
        for (engParticle* p = s.first; p; p = p->next)
            p->rotation -= change;
    }
}

void engParticleEmitterRef::SetScale(float x, float y)
{
    if (x == m_scaleX && y == m_scaleY)
        return;
    // The factor is the new scale plus one minus the old scale. Example: going from 1 to 2 gives
    // 2, and from 2 to 3 also gives 2.
    const float fx = x + 1.0f - m_scaleX;
    const float fy = y + 1.0f - m_scaleY;
    m_scaleX = x;
    m_scaleY = y;
    m_transformDirty = 1;
    for (SystemState& s : m_systems) {
        for (engParticle* p = s.first; p; p = p->next) {
            p->x = (p->x - position.x) * fx + position.x;
            p->y = (p->y - position.y) * fy + position.y;
        }
    }
    m_quadsDirty = 1;
}

void engParticleEmitterRef::SetAlpha(float alpha)
{
    // Clamped to 0..1; NaN becomes 0.
    if (!(alpha > 0.0f))
        alpha = 0.0f;
    if (alpha > 1.0f)
        alpha = 1.0f;
    if (alpha != m_alpha) {
        m_alpha = alpha;
        m_quadsDirty = 1;
    }
}

void engParticleEmitterRef::SetTint(const TBaseColor3<int>& colour)
{
    // Takes effect on the next colour computation. Recolor applies it at once.
    m_tint.r = colour.r;
    m_tint.g = colour.g;
    m_tint.b = colour.b;
}

void engParticleEmitterRef::Recolor()
{
    for (SystemState& s : m_systems) {
        // Only systems of colour type 0 are recoloured.
        if (s.system->colorGradient.type != 0)
            continue;
        for (engParticle* p = s.first; p; p = p->next) {
            const TBaseColor<int> c = GetParticleColor(p->age, *s.system);
            p->red = c.r;
            p->green = c.g;
            p->blue = c.b;
            p->alpha = c.a;
        }
    }
}

// ---- engParticleEmitterRef: quads and drawing -----------------------------------------

void engParticleEmitterRef::BuildQuad(const SystemState& s, engParticle& p) const
{
    const engParticleSystem& sys = *s.system;
    float fa = static_cast<float>(p.alpha) * m_alpha;
    // A non-finite product draws as transparent.
    int a = std::isfinite(fa) ? static_cast<int>(std::clamp(fa, -1.0f, 256.0f)) : 0;
    p.finalAlpha = std::clamp(a, 0, 255);

    const float sx = p.sizeX * m_scaleX;
    const float sy = p.sizeY * m_scaleY;
    vec2<int> size = s.image ? s.image->GetSize() : vec2<int>(0, 0);
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    float left, top, width, height;
    float uL = 0.0f, vT = 0.0f, uR = 1.0f, vB = 1.0f;
    if (!s.frames.empty()) {
        // An out-of-range frame falls back to the first rectangle.
        const int index = (p.frame >= 0 && p.frame < static_cast<int>(s.frames.size())) ? p.frame : 0;
        const SystemState::Frame& f = s.frames[static_cast<size_t>(index)];
        if (w > 0.0f && h > 0.0f) {
            uL = f.x / w;
            vT = f.y / h;
            uR = uL + f.w / w;
            vB = vT + f.h / h;
        }
        // The quad is centred on the frame, then shifted by the reference point.
        left = -static_cast<float>(sys.refPointX) - f.w / 2.0f;
        top = -static_cast<float>(sys.refPointY) - f.h / 2.0f;
        width = static_cast<float>(f.w);
        height = static_cast<float>(f.h);
    } else {
        left = -static_cast<float>(sys.refPointX) - w / 2.0f;
        top = -static_cast<float>(sys.refPointY) - h / 2.0f;
        width = w;
        height = h;
    }

    // Rotation and scale are applied around the particle, which is then moved by the system's draw
    // offset. The corners go top-left, top-right, bottom-right, bottom-left.
    const float r = (360.0f - p.rotation) * kDegToRad;
    const float c = std::cos(r), sn = std::sin(r);
    const float tx = p.x + static_cast<float>(sys.drawOffsetX);
    const float ty = p.y + static_cast<float>(sys.drawOffsetY);
    const float lx[4] = {left, left + width, left + width, left};
    const float ly[4] = {top, top, top + height, top + height};
    const float us[4] = {uL, uR, uR, uL};
    const float vs[4] = {vT, vT, vB, vB};
    for (int i = 0; i < 4; ++i) {
        p.quad.v[i].x = sx * c * lx[i] + sy * sn * ly[i] + tx;
        p.quad.v[i].y = -sx * sn * lx[i] + sy * c * ly[i] + ty;
        p.quad.v[i].u = us[i];
        p.quad.v[i].v = vs[i];
    }
    p.quad.handle = s.image ? s.image->GetHandle() : -1;
}

void engParticleEmitterRef::RebuildQuads()
{
    for (SystemState& s : m_systems)
        for (engParticle* p = s.first; p; p = p->next)
            BuildQuad(s, *p);
}

void engParticleEmitterRef::DrawStates(const float* matrix)
{
    if (!m_precached || !g_engine)
        return;
    engGraphics* graphics = engGraphics::Instance();
    for (SystemState& s : m_systems) {
        // Additive blending applies to intense systems only, and is reset after each system.
        if (s.system->intense)
            g_engine->SetBlendMode(kBlendAdditive);
        for (engParticle* p = s.first; p; p = p->next) {
            g_engine->SetDrawColor(p->red, p->green, p->blue, p->finalAlpha);
            if (matrix) {
                engQuad q;
                // A given matrix maps each quad into a temporary one, leaving the stored quad
                // untouched.
                graphics->DrawQuad(MapQuadAffine(q, matrix, p->quad));
            } else {
                graphics->DrawQuad(p->quad);
            }
        }
        g_engine->SetBlendMode(kBlendNormal);
    }
}

void engParticleEmitterRef::Draw()
{
    DrawStates(nullptr);
}

void engParticleEmitterRef::Draw(const float matrix[6])
{
    // Draws through the given 6-value affine matrix.
    DrawStates(matrix);
}
