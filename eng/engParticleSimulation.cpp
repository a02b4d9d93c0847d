// The arithmetic of a running effect: the fixed-rate step, emission over the
// shapes, birth and the per-step rules of every live particle, and the
// colour rules.
#include <algorithm>
#include <cmath>

#include "eng/engImage.h"
#include "eng/engParticles.h"
#include "platform/engine/Platform.h"

namespace {

// Degree-to-radian factor, shared by the motion, shape and spawn code below.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// Particles made by one shape burst are held to this many.
constexpr int kMaxBurst = 100000;

float Rand()
{
    return Platform::rand_float();
}

int RandInt()
{
    return Platform::rand_int(0, 0x7fffffff);
}

// A particle count from a real number: truncated toward zero, never below
// 0 and never above kMaxBurst (NaN gives 0).
int Count(double v)
{
    // A negated comparison, so NaN, which fails every comparison, falls into the zero case
    // together with zero and negative values.
    if (!(v > 0.0))
        return 0;
    if (v >= kMaxBurst)
        return kMaxBurst;
    return static_cast<int>(v);
}

int FloorToInt(float v)
{
    return TruncateToInt(std::floor(v));
}

// Maps an age in [0, 1) onto the 500 baked gradient entries. Without colour repeat the index is
// clamped into 0..499. With colour repeat it is multiplied by repeat + 1 and wrapped modulo 499,
// so the colour cycles. Example: age 0.9 gives floor(449.1) = 449; with repeat 1 that is 898 % 499
// = 399. Wrapped indices stay in 0..498.
int GradientIndex(float age, int repeat, bool colour)
{
    constexpr int kLast = engParticleSystem::kGradientSize - 1;
    int64_t i = static_cast<int64_t>(FloorToInt(age * static_cast<float>(kLast)));
    if (colour && repeat > 0) {
        i = (i * (static_cast<int64_t>(repeat) + 1)) % kLast;
        if (i < 0)
            i += kLast;
        return static_cast<int>(i);
    }
    return static_cast<int>(std::clamp<int64_t>(i, 0, kLast));
}

}  // namespace

// ---- Colour rules --------------------------------------------------------------------

int engParticleEmitterRef::GetParticleAlpha(float age, const engParticleSystem& system) const
{
    // The alpha gradient's repeat is passed with colour false, so it is ignored and the index is
    // only clamped.
    const int i = GradientIndex(age, system.alphaGradient.repeat, false);
    // Without a description the emitter visibility is 0, which makes the alpha 0.
    const float visibility = m_description ? m_description->channels[engParticleEmitter::kVisibility].Value(m_frame)
                                           : 0.0f;
    // Both visibilities are percentages, hence 0.0001. Example: gradient 200, emitter visibility
    // 100, system visibility 50 gives 200 * 100 * 0.0001 * 50 = 100.
    const int a = TruncateToInt(static_cast<float>(system.alphaGradient.Get(i)) * visibility * 0.0001f *
                             system.visibility.Value(m_frame));
    return std::clamp(a, 0, 255);
}

TBaseColor<int> engParticleEmitterRef::GetParticleColor(float age, const engParticleSystem& system) const
{
    const int i = GradientIndex(age, system.colorGradient.repeat, true);
    // Tint strength is a percentage turned into a 0..1 blend weight.
    const float ts =
        m_description ? m_description->channels[engParticleEmitter::kTintStrength].Value(m_frame) * 0.01f : 0.0f;
    const TBaseColor3<int> g = system.colorGradient.Get(i);
    TBaseColor<int> out(g.r, g.g, g.b, 0);
    // Blends linearly from the gradient colour toward the emitter's tint. Example: tint red 255,
    // gradient red 0, strength 50 gives 127 after truncation. At strength 0 or below the gradient
    // colour is kept unchanged.
    if (ts > 0.0f) {
        out.r = TruncateToInt(m_tint.r * ts + g.r * (1.0f - ts));
        out.g = TruncateToInt(m_tint.g * ts + g.g * (1.0f - ts));
        out.b = TruncateToInt(m_tint.b * ts + g.b * (1.0f - ts));
    }
    const int ia = GradientIndex(age, system.alphaGradient.repeat, false);
    const float visibility = m_description ? m_description->channels[engParticleEmitter::kVisibility].Value(m_frame)
                                           : 0.0f;
    // The same alpha rule as GetParticleAlpha, so colour and alpha agree when both are asked for.
    out.a = TruncateToInt(static_cast<float>(system.alphaGradient.Get(ia)) * visibility * 0.0001f *
                       system.visibility.Value(m_frame));
    out.r = std::clamp(out.r, 0, 255);
    out.g = std::clamp(out.g, 0, 255);
    out.b = std::clamp(out.b, 0, 255);
    out.a = std::clamp(out.a, 0, 255);
    return out;
}

// ---- The step ------------------------------------------------------------------------

void engParticleEmitterRef::Step()
{
    // Does nothing for a released emitter, whose Precache fails, or for one without a description.
    if (!Precache() || !m_description)
        return;
    // The frame advances before any channel is read, so the first step after Start reads frame 1.
    ++m_frame;
    const engParticleEmitter& d = *m_description;
    // Reaching the lifetime starts a 20-step fade. StopEmitting sets the counter to 1 and the
    // length to 21, and the fade below is applied in this same step.
    if (state == kPlaying && d.lifetime > 0 && m_frame >= d.lifetime)
        StopEmitting(20);

    float fade = 1.0f;
    // The fade falls linearly from 1 - 1/21 to 0 over the stop length. After that the emitter
    // stops fully only once every particle has died.
    if (state == kStopping) {
        if (m_stopCounter < m_stopLength) {
            fade = 1.0f - static_cast<float>(m_stopCounter) / static_cast<float>(m_stopLength);
        } else {
            fade = 0.0f;
            if (m_liveCount == 0) {
                Stop();
                return;
            }
        }
        ++m_stopCounter;
    }

    using E = engParticleEmitter;
    // Channel values are scaled once per step and shared by UpdateParticles and Emit, so every
    // particle of every system sees the same factors.
    StepFactors f;
    f.zoom = d.channels[E::kZoom].Value(m_frame) * 0.01f;
    f.motion = d.channels[E::kMotionRand].Value(m_frame);
    f.weight = d.channels[E::kWeight].Value(m_frame) * 3.3333334e-5f;
    f.velocity = d.channels[E::kVelocity].Value(m_frame) * 1.6666666e-4f;
    f.size = d.channels[E::kSize].Value(m_frame) * 7.3333336e-5f;
    f.spin = d.channels[E::kSpin].Value(m_frame);
    f.life = d.channels[E::kLife].Value(m_frame) * 0.01f * 2.0f;
    f.number = d.channels[E::kNumber].Value(m_frame) * 0.031f;

    for (SystemState& s : m_systems) {
        // Live particles are moved before new ones are emitted, so particles born this step are
        // not aged or moved until the next step.
        UpdateParticles(s, f, fade);
        Emit(s, f, fade);
        s.peakCount = std::max(s.peakCount, s.count);
    }
    m_peakLiveCount = std::max(m_peakLiveCount, m_liveCount);
    // The next step spreads its emission along the segment from here to the position it finds
    // then.
    previousPosition = position;
    // Update rebuilds the quads after this step.
    m_quadsDirty = 1;
}

void engParticleEmitterRef::UpdateParticles(SystemState& s, const StepFactors& f, float fade)
{
    const engParticleSystem& sys = *s.system;
    engParticleManager* pool = engParticleManager::Instance();
    const int frameRects = static_cast<int>(s.frames.size());
    engParticle* previous = nullptr;
    engParticle* p = s.first;
    while (p) {
        // The successor is saved first, because GiveParticle overwrites the record's next link.
        engParticle* next = p->next;
        --p->life;
        if (p->life <= 0) {
            // A single particle is given a fresh life in place instead of dying, except while
            // stopping. With stopping it is removed like any other particle, which ends it after
            // StopEmitting's extra life.
            if (sys.singleParticle && state != kStopping) {
                // Reborn in place.
                p->life = FloorToInt(sys.life.Value(m_frame) * f.life);
                // A zero life would kill the particle again on the next step, so it gets a very
                // long one.
                if (p->life == 0)
                    p->life = 1000000;
                p->age = 0.0f;
                p->ageStep = 1.0f / static_cast<float>(p->life);
            } else {
                if (previous)
                    previous->next = next;
                else
                    s.first = next;
                // Keeps the tail pointer valid when the removed particle was the last one, so
                // appending in SpawnParticle still works.
                if (s.last == p)
                    s.last = previous;
                pool->GiveParticle(p);
                --s.count;
                --m_liveCount;
                p = next;
                continue;
            }
        } else {
            // Age grows by 1/life per step, so it nears 1 as life nears 0.
            p->age += p->ageStep;
        }

        if (sys.animated) {
            ++p->frameTick;
            // The frame advances every 20 - animSpeed steps; animSpeed 15 gives one frame every 5
            // steps. Past the last frame rectangle it wraps to 0. With no rectangles, frameRects -
            // 1 is -1, so the frame is always 0.
            if (p->frameTick >= 20 - sys.animSpeed) {
                ++p->frame;
                p->frameTick = 0;
            }
            if (p->frame > frameRects - 1)
                p->frame = 0;
        }

        if (!sys.singleParticle) {
            const float k = p->motionRandom * f.motion * 3.3333334e-5f * sys.motionRand.OverLife(p->age) * f.zoom;
            // Small random kicks are skipped. A kick points within plus or minus 180 degrees
            // around the current direction.
            if (std::fabs(k) > 0.1f) {
                const float theta = (Rand() * 360.0f + p->direction - 180.0f) * kDegToRad;
                p->velocityX += std::cos(theta) * k;
                p->velocityY += std::sin(theta) * k;
            }
            // Weight accumulates across steps and is added only to y, giving a steady pull that
            // grows over the particle's life.
            p->weightAccumulator += p->weight * sys.weight.OverLife(p->age) * 0.01f * f.weight;
            const float v = sys.velocity.OverLife(p->age) * 0.01f;
            const float dx = p->velocityX * v * f.velocity;
            const float dy = p->velocityY * v * f.velocity;
            p->x += m_scaleX * dx * f.zoom;
            p->y += m_scaleY * (dy + p->weightAccumulator) * f.zoom;
            // The direction of the step's own motion, keeping the sign of
            // dy; a particle that did not move keeps its direction.
            if (dx != 0.0f || dy != 0.0f)
                p->direction = std::atan2(dy, dx) * kRadToDeg;
        } else {
            // A single particle sits on the emitter and rereads the current size and spin values
            // every step, instead of keeping the values from its birth.
            p->x = position.x;
            p->y = position.y;
            p->baseSizeX = sys.sizeX.Value(m_frame);
            p->baseSizeY = sys.uniformSize ? p->baseSizeX : sys.sizeY.Value(m_frame);
            p->spin = sys.spin.Value(m_frame);
        }

        // The y size also follows the sizeX over-life curve.
        const float scale = sys.sizeX.OverLife(p->age) * 0.01f;
        p->sizeY = p->baseSizeY * scale * f.size * f.zoom;
        p->sizeX = p->baseSizeX * scale * f.size * f.zoom;

        // Aligned particles with keepAlign face their direction of motion each step. All others
        // accumulate their spin.
        if (sys.angleType == engParticleSystem::kAngleAlign && sys.keepAlign)
            p->rotation = sys.specifiedAngle + p->direction;
        else
            p->rotation += p->spin * sys.spin.OverLife(p->age) * 3.3333334e-5f * f.spin;

        // Only colour type 0 recolours every step. Other types keep the colour picked at birth.
        if (sys.colorGradient.type == 0) {
            const TBaseColor<int> c = GetParticleColor(p->age, sys);
            p->red = c.r;
            p->green = c.g;
            p->blue = c.b;
            p->alpha = c.a;
        }
        if (sys.alphaGradient.type == 0 || sys.alphaGradient.type == 1)
            p->alpha = GetParticleAlpha(p->age, sys);
        // Only single particles are faded here. Other systems fade out because emission has
        // stopped.
        if (sys.singleParticle)
            p->alpha = TruncateToInt(static_cast<float>(p->alpha) * fade);
        p->alpha = std::clamp(p->alpha, 0, 255);

        previous = p;
        p = next;
    }
}

void engParticleEmitterRef::Emit(SystemState& s, const StepFactors& f, float fade)
{
    const engParticleSystem& sys = *s.system;
    // Single-particle systems never emit, and nothing is emitted while stopping.
    if (sys.singleParticle || state == kStopping)
        return;
    // Fractional counts carry over between steps. Example: adding 0.4 per step gives 0.4, 0.8,
    // 1.2, so one particle is emitted on the third step and 0.2 is kept. A total of exactly 1.0
    // waits for the next step.
    s.accumulator += sys.number.Value(m_frame) * f.number * 0.033333335f * fade *
                     engParticleManager::Instance()->GetDensity();
    if (!(s.accumulator > 1.0f)) {
        // A NaN or negative-infinite total would otherwise never pass the test again, so it is
        // reset.
        if (!std::isfinite(s.accumulator))
            s.accumulator = 0.0f;
        return;
    }
    const float whole = std::floor(s.accumulator);
    s.accumulator -= whole;
    const int k = Count(whole);
    if (sys.maxNumber <= 0) {
        EmitParticles(s, k);
    } else {
        // Caps the burst to the room left under maxNumber. Example: max 50 with 48 alive and k 5
        // allows 2. When the system is at or over the cap, nothing is emitted.
        const int allowed = std::min(k, sys.maxNumber - s.count);
        if (allowed > 0)
            EmitParticles(s, allowed);
    }
}

void engParticleEmitterRef::EmitParticles(SystemState& s, int count)
{
    const vec2<float> from = previousPosition;
    const vec2<float> to = position;
    // A still emitter emits every particle at its position.
    if (from == to) {
        for (int i = 0; i < count; ++i)
            EmitShape(s, to);
        return;
    }
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / d, uy = dy / d;
    // A moving emitter spreads its particles evenly from the previous position toward the current
    // one, so fast motion leaves no gaps. Example: count 4 over distance 10 places them at 0, 2.5,
    // 5 and 7.5.
    for (int i = 0; i < count; ++i) {
        const float along = static_cast<float>(i) * d / static_cast<float>(count);
        EmitShape(s, vec2<float>(from.x + ux * along, from.y + uy * along));
    }
}

void engParticleEmitterRef::EmitShape(SystemState& s, const vec2<float>& point)
{
    const engParticleEmitter& d = *m_description;
    using E = engParticleEmitter;
    // The rotation and scale matrix is rebuilt lazily, only after SetAngle or SetScale marked it
    // dirty.
    if (m_transformDirty) {
        m_transformDirty = 0;
        const float a = m_angle * kDegToRad;
        const float c = std::cos(a), sn = std::sin(a);
        m_transform[0][0] = m_scaleX * c;
        m_transform[0][1] = m_scaleY * sn;
        m_transform[0][2] = 0.0f;
        m_transform[1][0] = -m_scaleX * sn;
        m_transform[1][1] = m_scaleY * c;
        m_transform[1][2] = 0.0f;
        m_transform[2][0] = 0.0f;
        m_transform[2][1] = 0.0f;
        m_transform[2][2] = 1.0f;
    }
    // Maps a shape-local point through the matrix and adds the emission point. The offset is added
    // to the particle's direction in SpawnParticle.
    auto spawn = [&](float lx, float ly, float offset) {
        const vec2<float> at(point.x + m_transform[0][0] * lx + m_transform[0][1] * ly + m_transform[0][2],
                             point.y + m_transform[1][0] * lx + m_transform[1][1] * ly + m_transform[1][2]);
        SpawnParticle(s, at, offset);
    };

    const float chX = d.channels[E::kX].Value(m_frame);
    const float chY = d.channels[E::kY].Value(m_frame);
    // With useShapeChannels set, the X and Y channels give the size, and a circle's or ellipse's
    // radius is the full channel value. Otherwise the radii are half of shapeWidth and
    // shapeHeight.
    const float W = useShapeChannels ? chX : shapeWidth;
    const float H = useShapeChannels ? chY : shapeHeight;
    const float L = W;
    const float R = useShapeChannels ? chX : shapeWidth * 0.5f;
    const float RX = R;
    const float RY = useShapeChannels ? chY : shapeHeight * 0.5f;
    const float density = engParticleManager::Instance()->GetDensity();
    const float A = d.channels[E::kAngle].Value(m_frame);
    const float e = m_angle;
    // in and out choose inward-facing spawns, outward-facing spawns, or both, at each shape point.
    const bool in = d.in != 0, out = d.out != 0;
    auto inOut = [&](float lx, float ly, float inOffset, float outOffset) {
        if (in)
            spawn(lx, ly, inOffset);
        if (out)
            spawn(lx, ly, outOffset);
    };
    // A point on the ellipse at angle theta, with directions at right angles to the angle (theta -
    // 90 and theta - 270), corrected by the emitter angle.
    auto ring = [&](float theta, float rx, float ry) {
        const float t = theta * kDegToRad;
        inOut(rx * std::cos(t), ry * std::sin(t), theta - 90.0f - e, theta - 270.0f - e);
    };

    if (!d.emitAtPoints) {
        switch (d.shape) {
        case E::kShapePoint:
            spawn(0.0f, 0.0f, -e);
            break;
        case E::kShapeLine: {
            // Example: length 200 at density 1 gives Count(6) = 6 random points along the line.
            const int n = Count(L * density * 0.025f + 1.0f);
            for (int i = 0; i < n; ++i)
                inOut(Rand() * L - L / 2.0f, 0.0f, -e, -180.0f - e);
            break;
        }
        case E::kShapeCircle: {
            // Example: radius 100 at density 1 gives 6 random points on the ring, starting from
            // the Angle channel.
            const int n = Count(std::floor(R * density * 0.05f + 1.0f));
            for (int i = 0; i < n; ++i)
                ring(A + Rand() * 360.0f, R, R);
            break;
        }
        case E::kShapeArea: {
            const double cells = double(W) * density * H;
            // The count grows with the natural log of the area. Example: 100 by 100 at density 1
            // gives ln(10000) = 9.2, so 9 points. An area of 1 or less gives none.
            const int n = cells > 1.0 ? Count(std::log(cells)) : 0;
            for (int i = 0; i < n; ++i) {
                const float r1 = Rand();
                const float r2 = Rand();
                spawn(r1 * W - W / 2.0f, r2 * H - H / 2.0f, -e);
            }
            break;
        }
        case E::kShapeEllipse: {
            // Effectively 1 plus the truncated product. Example: radius 100 at density 1 gives 1 -
            // (-5) = 6.
            const int n = Count(1.0 - double(TruncateToInt(RX * density * -0.05f)));
            for (int i = 0; i < n; ++i)
                ring(A + Rand() * 360.0f, RX, RY);
            break;
        }
        case E::kShapeAreaHollow: {
            // Example: width 200 at density 1 gives 1 - trunc(-2.5) = 3 points on each horizontal
            // edge. nv is found the same way for each vertical edge.
            const int nh = Count(1.0 - double(TruncateToInt(W * density * -0.0125f)));
            const int nv = Count(1.0 - double(TruncateToInt(H * density * -0.0125f)));
            for (int i = 0; i < nh; ++i)
                inOut(Rand() * W - W / 2.0f, -H / 2.0f, -180.0f - e, -e);
            for (int i = 0; i < nh; ++i)
                inOut(Rand() * W - W / 2.0f, H / 2.0f, -e, -180.0f - e);
            for (int i = 0; i < nv; ++i)
                inOut(-W / 2.0f, Rand() * H - H / 2.0f, -270.0f - e, -90.0f - e);
            for (int i = 0; i < nv; ++i)
                inOut(W / 2.0f, Rand() * H - H / 2.0f, -90.0f - e, -270.0f - e);
            break;
        }
        default:  // image: nothing
            break;
        }
        return;
    }

    // Fixed emission points. N counts points along the shape, and M counts rows for the area
    // shapes.
    const int N = d.points;
    const int M = d.pointsBy;
    switch (d.shape) {
    case E::kShapePoint:
        spawn(0.0f, 0.0f, -e);
        break;
    case E::kShapeLine:
        for (int k = 0; k < N; ++k)
            inOut(L / N * k - L / 2.0f, 0.0f, -e, -180.0f - e);
        break;
    case E::kShapeCircle:
        // N angles evenly spaced over 360 degrees, starting at the Angle channel.
        for (int k = 0; k < N; ++k)
            ring(A + k * 360.0f / N, R, R);
        break;
    case E::kShapeEllipse:
        for (int k = 0; k < N; ++k)
            ring(A + k * 360.0f / N, RX, RY);
        break;
    case E::kShapeArea:
        // An N by M grid starting at the lower-left corner, covering the area without its far
        // edges.
        for (int j = 0; j < M; ++j)
            for (int i = 0; i < N; ++i)
                spawn(W / N * i - W / 2.0f, H / M * j - H / 2.0f, -e);
        break;
    case E::kShapeAreaHollow: {
        // Each edge is split into N + 1 or M + 1 gaps, so the corners are left out. Example: W 100
        // with N 3 gives 25 spacing and points at -25, 0 and 25. The second and fourth loops walk
        // their edges in reverse, so the points go round the rectangle in order.
        const float sh = W / static_cast<float>(N + 1);
        const float sv = H / static_cast<float>(M + 1);
        for (int i = 1; i <= N; ++i)
            inOut(i * sh - W / 2.0f, -H / 2.0f, -180.0f - e, -e);
        for (int i = 1; i <= N; ++i)
            inOut(W / 2.0f - i * sh, H / 2.0f, -e, -180.0f - e);
        for (int i = 1; i <= M; ++i)
            inOut(W / 2.0f, i * sv - H / 2.0f, -90.0f - e, -270.0f - e);
        for (int i = 1; i <= M; ++i)
            inOut(-W / 2.0f, H / 2.0f - i * sv, -270.0f - e, -90.0f - e);
        break;
    }
    default:
        break;
    }
}

void engParticleEmitterRef::SpawnParticle(SystemState& s, const vec2<float>& point, float offset)
{
    engParticle* p = engParticleManager::Instance()->TakeParticle();
    // When the pool is exhausted, the particle is simply not made.
    if (!p)
        return;
    const engParticleSystem& sys = *s.system;
    const engParticleEmitter& d = *m_description;
    using E = engParticleEmitter;

    // Life in steps is 2 * system life * emitter life / 100. Example: system life 50 and emitter
    // life 100 give 100 steps.
    p->life = FloorToInt(2.0f * sys.life.Value(m_frame) * (d.channels[E::kLife].Value(m_frame) * 0.01f));
    if (sys.singleParticle && p->life == 0)
        p->life = 100000;
    const int frameRects = static_cast<int>(s.frames.size());
    // A random start frame is used only when there are at least two frame rectangles.
    p->frame = (sys.randomStartFrame && frameRects >= 2) ? RandInt() % frameRects : 0;
    p->frameTick = 0;
    p->x = point.x;
    p->y = point.y;
    p->age = 0.0f;
    // A non-single particle with life 0 gets age step 1 and is removed on its first update.
    p->ageStep = p->life > 0 ? 1.0f / static_cast<float>(p->life) : 1.0f;

    p->baseSizeX = sys.sizeX.Value(m_frame);
    p->baseSizeY = sys.uniformSize ? p->baseSizeX : sys.sizeY.Value(m_frame);
    p->weight = sys.weight.RandomValue(m_frame);
    p->spin = sys.spin.RandomValue(m_frame);
    p->motionRandom = sys.motionRand.RandomValue(m_frame);

    // The direction is the random emission range plus 360 minus the emission angle, plus the shape
    // offset.
    p->direction = d.channels[E::kEmissionRange].RandomValue(m_frame) +
                   (360.0f - d.channels[E::kEmissionAngle].Value(m_frame) + offset);
    // Speed combines the random system velocity, its over-life value at birth, and the emitter
    // velocity channel, each taken as a percentage.
    const float speed = sys.velocity.RandomValue(m_frame) * sys.velocity.OverLife(0.0f) * 0.01f *
                        d.channels[E::kVelocity].Value(m_frame) * 0.01f;
    const float dir = p->direction * kDegToRad;
    p->velocityX = std::cos(dir) * speed;
    p->velocityY = std::sin(dir) * speed;
    p->weightAccumulator = 0.0f;

    // Starting colour at a life position picked by the colour type.
    const auto& keys = sys.colorGradient.keys;
    // Colour type 1 starts at a random time scaled by the last key's time, and type 2 starts at
    // the time of a random key. Other types start at age 0.
    float t = 0.0f;
    if (sys.colorGradient.type == 1 && !keys.empty())
        t = Rand() * keys.back().time;
    else if (sys.colorGradient.type == 2 && !keys.empty())
        t = keys[static_cast<size_t>(RandInt()) % keys.size()].time;
    const TBaseColor<int> c = GetParticleColor(t, sys);
    p->red = c.r;
    p->green = c.g;
    p->blue = c.b;
    p->alpha = c.a;
    if (sys.alphaGradient.type == 0 || sys.alphaGradient.type == 1)
        p->alpha = GetParticleAlpha(0.0f, sys);
    p->alpha = TruncateToInt(static_cast<float>(p->alpha) * m_alpha);

    // Align faces the direction of travel, random picks a value in a range starting at
    // angleOffset, and specify uses the fixed angle.
    switch (sys.angleType) {
    case engParticleSystem::kAngleAlign:
        p->rotation = sys.specifiedAngle + p->direction;
        break;
    case engParticleSystem::kAngleRandom:
        p->rotation = static_cast<float>(sys.angleRange) * Rand() + static_cast<float>(sys.angleOffset);
        break;
    default:
        p->rotation = sys.specifiedAngle;
        break;
    }
    // Counters the emitter angle. BuildQuad later turns by 360 - rotation.
    p->rotation += 360.0f - m_angle;

    // The same product UpdateParticles forms from f.size, f.zoom and the over-life scale, here
    // taken at age 0. The size at birth therefore matches the first step's size.
    const float sizeFactor = sys.sizeX.OverLife(0.0f) * 0.01f * d.channels[E::kSize].Value(m_frame) * 0.01f *
                             d.channels[E::kZoom].Value(m_frame) * 0.01f * 0.0073333336f;
    p->sizeX = p->baseSizeX * sizeFactor;
    p->sizeY = p->baseSizeY * sizeFactor;

    p->quad = engQuad();
    p->quad.handle = s.image ? s.image->GetHandle() : -1;
    p->finalAlpha = 0;

    // Appended at the tail, so each list stays in birth order.
    p->next = nullptr;
    if (s.last)
        s.last->next = p;
    else
        s.first = p;
    s.last = p;
    ++s.count;
    ++m_liveCount;
}
