// The scenery is faceted on purpose: each triangle keeps its own vertices
// and face normal, so a crown or a boulder shows its planes in the sun the
// way hand-made low-poly scenery does, the per-vertex lighting is exactly
// per-face, and a lumpy shape needs no care at seams. Every triangle is
// turned to face away from an inside point given with it, so the builders
// below never have to think about winding.
#include "platform/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace hr {

namespace {

constexpr float kPi = 3.14159265358979f;

// A small integer hash (the same on every machine), 0 … 1.
float unit(std::uint32_t a, std::uint32_t b = 0) {
    // Unsigned arithmetic wraps by definition, so the multiplications may overflow freely. The
    // shifts fold the high bits back into the low ones, since the result is taken from the low
    // bits.
    std::uint32_t x = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca6bu;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // 24 bits fit a float exactly, so nothing is rounded before the division. Both ends can occur:
    // 0xffffff gives exactly 1, so code that turns a draw into an integer has to allow for it.
    return static_cast<float>(x & 0xffffffu) / static_cast<float>(0xffffff);
}

// The draws of one shape, in order: the same seed gives the same sequence.
class Draws {
public:
    // A draw is the hash of the seed and a running number, so a draw added or removed in a builder
    // shifts the ones after it and changes the shapes existing seeds give.
    explicit Draws(std::uint32_t seed) : seed_(seed) {}
    float next() { return unit(seed_, count_++); }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t seed_;
    std::uint32_t count_ = 0;
};

// Collects loose triangles into one mesh. Positions, normals, uvs and colours grow in step, three
// entries to a triangle, with no vertex shared between facets.
class Faceted {
public:
    explicit Faceted(const char* name) { mesh_.name = name; }

    // `inside` has to lie behind the triangle's plane. For a convex shape any interior point will
    // do; a hollow part needs a point of its own, as the coin's rim does.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Vec3 colour) {
        Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // The cross product's length is twice the area. A triangle with no area has no direction
        // to face, and dividing by its length would put NaN into the normals, so it is dropped.
        if (len < 1e-9f)
            return;
        n /= len;
        // A negative product means the normal points back toward `inside`. Swapping two corners
        // reverses the winding, and the normal is negated with it so that both still agree.
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        for (const Vec3& p : {a, b, c}) {
            mesh_.positions.push_back(p);
            mesh_.normals.push_back(n);
            mesh_.uvs.push_back({p.x + p.z, p.y});
            mesh_.colors.push_back(colour);
        }
        // The three corners were just appended, so they are the last three entries: with 9
        // positions stored, the indices are 6, 7 and 8.
        const auto first = static_cast<std::uint32_t>(mesh_.positions.size() - 3);
        mesh_.indices.insert(mesh_.indices.end(), {first, first + 1, first + 2});
    }
    // The corners must follow the outline, as the split runs from a to c. Each half finds its own
    // normal and winding, so a quad that is not quite flat shows a crease.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, Vec3 colour) {
        triangle(a, b, c, inside, colour);
        triangle(a, c, d, inside, colour);
    }
    // The mesh is moved out, so this is the last call on a Faceted.
    MeshPtr finish() { return finishMesh(std::move(mesh_), false); }

private:
    Mesh mesh_;
};

// Two directions square to `axis` and to each other.
void frameAround(Vec3 axis, Vec3& side, Vec3& other) {
    // `axis` must have length 1. Crossing two nearly parallel vectors gives almost nothing to
    // normalize, so an axis close to vertical, such as a straight trunk's, takes kRight as its
    // helper.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? kUp : kRight;
    side = glm::normalize(glm::cross(helper, axis));
    other = glm::cross(axis, side);
}

// A lumpy ellipsoid: radii `size`, each vertex pushed in or out by up to
// `lumps` of its radius by a few waves of random direction and phase.
void blob(Faceted& f, Vec3 centre, Vec3 size, float lumps, Draws& d, Vec3 colour, float shadeBelow,
          int segments = 7, int rings = 5) {
    // Waves and phases are drawn before any point is computed. `point` itself draws nothing, so
    // neighbouring cells that ask for the same corner get the same place and no gaps open. A wave
    // vector is 2 to 3.5 long, so its sine runs through 4 to 7 radians across the blob: broad
    // swells, not fine noise.
    Vec3 waves[3];
    float phase[3];
    for (int k = 0; k < 3; ++k) {
        waves[k] = glm::normalize(Vec3{d.between(-1, 1), d.between(-1, 1), d.between(-1, 1)} +
                                  Vec3{0.001f}) *
                   d.between(2.0f, 3.5f);
        phase[k] = d.between(0.0f, 2.0f * kPi);
    }
    const float turn = d.between(0.0f, 2.0f * kPi);
    auto point = [&](int r, int s) {
        // Ring 0 is the bottom pole and ring `rings` the top one, because y is minus the cosine of
        // phi.
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        const float theta =
            turn + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 dir{std::sin(phi) * std::sin(theta), -std::cos(phi),
                       std::sin(phi) * std::cos(theta)};
        float push = 0.0f;
        for (int k = 0; k < 3; ++k) push += std::sin(glm::dot(dir, waves[k]) + phase[k]);
        // Three sines add up to -3 … 3, so the radius is scaled by 1 - lumps … 1 + lumps: 0.7 to
        // 1.3 for lumps 0.3. With lumps below 1 the surface cannot pass through the centre, which
        // therefore serves as the inside point.
        return centre + dir * size * (1.0f + lumps * push / 3.0f);
    };
    std::uint32_t face = 0;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1),
                       e = point(r + 1, s);
            // Lighter toward the top, darker beneath, each facet a little off.
            const float height = static_cast<float>(r) / static_cast<float>(rings);
            // With shadeBelow 0.62 and 5 rings the lowest row gets 0.62 and the highest 0.62 +
            // 0.38 * 0.8 = 0.924, times 0.88 … 1.12. The speckle hashes the cell's number instead
            // of using `d`, so it takes no draw, and blobs with equal segments and rings share its
            // pattern.
            const float tone = (shadeBelow + (1.0f - shadeBelow) * height) *
                               (0.88f + 0.24f * unit(face++, static_cast<std::uint32_t>(s)));
            const Vec3 tint = colour * tone;
            // At the bottom a and b meet in the pole, at the top c and e do, so one triangle of
            // those cells is left out. 7 segments and 5 rings make 2 * 7 * 4 = 56 triangles.
            if (r > 0)
                f.triangle(a, b, c, centre, tint);
            if (r + 1 < rings)
                f.triangle(a, c, e, centre, tint);
        }
}

// A frustum from `from` (radius r0) to `to` (radius r1), capped.
void limb(Faceted& f, Vec3 from, Vec3 to, float r0, float r1, Vec3 colour, int segments = 6) {
    // `from` and `to` must differ, or there is no direction to normalize.
    const Vec3 axis = glm::normalize(to - from);
    Vec3 side, other;
    frameAround(axis, side, other);
    // A frustum is convex, so its midpoint lies behind the sides and both caps.
    const Vec3 inside = (from + to) * 0.5f;
    auto ring = [&](Vec3 c, float r, int s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return c + (side * std::cos(a) + other * std::sin(a)) * r;
    };
    for (int s = 0; s < segments; ++s) {
        // The shade depends on the side's number alone, so it takes no draw and limbs repeat the
        // same light and dark sides.
        const float tone = 0.85f + 0.3f * unit(static_cast<std::uint32_t>(s), 91u);
        // With r1 = 0 both upper corners fall on `to`. The quad's second half then has no area and
        // `triangle` drops it, leaving a pointed limb.
        f.quad(ring(from, r0, s), ring(from, r0, s + 1), ring(to, r1, s + 1), ring(to, r1, s),
               inside, colour * tone);
        f.triangle(from, ring(from, r0, s), ring(from, r0, s + 1), inside, colour * 0.7f);
        // A pointed end needs no cap.
        if (r1 > 0.0f)
            f.triangle(to, ring(to, r1, s), ring(to, r1, s + 1), inside, colour);
    }
}

// A cone from a jagged base ring of `radius` at `baseY` to its tip `height` above.
void cone(Faceted& f, float baseY, float radius, float height, Draws& d, Vec3 colour) {
    constexpr int kSides = 8;
    const Vec3 tip{d.between(-0.1f, 0.1f), baseY + height, d.between(-0.1f, 0.1f)};
    const Vec3 base{0.0f, baseY, 0.0f};
    const Vec3 inside{0.0f, baseY + height * 0.3f, 0.0f};
    // The corners are drawn once and stored because two neighbouring sides and the underside use
    // each of them. Drawing again per side would tear the cone open.
    Vec3 ring[kSides];
    const float turn = d.between(0.0f, kPi);
    for (int s = 0; s < kSides; ++s) {
        const float a = turn + 2.0f * kPi * static_cast<float>(s) / kSides;
        const float r = radius * d.between(0.85f, 1.1f);
        // Corners hang up to 0.25 below baseY while the centre of the underside stays at baseY, so
        // the hem is ragged and the underside slightly hollow.
        ring[s] = {std::cos(a) * r, baseY - d.between(0.0f, 0.25f), std::sin(a) * r};
    }
    for (int s = 0; s < kSides; ++s) {
        const Vec3& a = ring[s];
        // The remainder joins the last corner to the first.
        const Vec3& b = ring[(s + 1) % kSides];
        f.triangle(a, b, tip, inside, colour * d.between(0.85f, 1.12f));
        f.triangle(a, b, base, inside, colour * 0.6f);
    }
}

void broadleaf(Faceted& f, Draws& d, const TreeColours& c) {
    const float trunk = d.between(1.6f, 2.6f);
    const float radius = d.between(1.3f, 1.9f);
    // The trunk runs on into the crown, so no gap shows between them. For trunk 2 and radius 1.6
    // it ends at 2.8, while the crown spans about 2 to 5.2.
    limb(f, {0, 0, 0}, {d.between(-0.2f, 0.2f), trunk + radius * 0.5f, d.between(-0.2f, 0.2f)},
         d.between(0.22f, 0.32f), 0.14f, c.bark);
    const Vec3 middle{0.0f, trunk + radius, 0.0f};
    blob(f, middle, Vec3{radius}, 0.18f, d, c.leaves, 0.62f);
    // Two or three lumps; four come only from a draw of exactly 1.
    const int lumps = 2 + static_cast<int>(d.next() * 2.0f);
    for (int i = 0; i < lumps; ++i) {
        const float a = d.between(0.0f, 2.0f * kPi);
        const float r = radius * d.between(0.55f, 0.8f);
        // The lump's centre is 0.7 of the radius out to the side, where it overlaps the main
        // crown. With its own radius of 0.55 to 0.8 it reaches 1.25 to 1.5 crown radii from the
        // trunk's line, before lumpiness.
        const Vec3 at = middle + Vec3{std::cos(a) * radius * 0.7f, d.between(-0.3f, 0.6f) * radius,
                                      std::sin(a) * radius * 0.7f};
        blob(f, at, Vec3{r}, 0.15f, d, c.leaves * d.between(0.9f, 1.1f), 0.6f, 6, 4);
    }
}

void conifer(Faceted& f, Draws& d, const TreeColours& c) {
    const float trunk = d.between(0.8f, 1.3f);
    // The extra unit of trunk disappears inside the lowest cone, which is at least 1.5 * 1.3 =
    // 1.95 high.
    limb(f, {0, 0, 0}, {0, trunk + 1.0f, 0}, 0.22f, 0.16f, c.bark);
    const int tiers = 3 + static_cast<int>(d.next() * 2.0f);
    float radius = d.between(1.5f, 2.1f);
    float y = trunk;
    const Vec3 needles = c.leaves * Vec3{0.75f, 0.85f, 0.9f};  // darker, bluer than leaves
    for (int i = 0; i < tiers; ++i) {
        const float height = radius * d.between(1.3f, 1.6f);
        cone(f, y, radius, height, d, needles * (0.85f + 0.1f * static_cast<float>(i)));
        // The next cone starts halfway up this one, so the tiers overlap. From radius 2 and height
        // 3 it starts 1.5 higher with a radius near 1.5, where this cone has narrowed to about 1:
        // that overhang makes the step in the outline.
        y += height * 0.5f;
        radius *= d.between(0.68f, 0.78f);
    }
}

void flatTop(Faceted& f, Draws& d, const TreeColours& c) {
    const float trunk = d.between(2.8f, 3.8f);
    // This is the trunk's upper end, not just its sideways offset; the crown and branches are
    // placed from it.
    const Vec3 lean{d.between(-0.8f, 0.8f), trunk, d.between(-0.8f, 0.8f)};
    limb(f, {0, 0, 0}, lean, 0.24f, 0.15f, c.bark);
    // Two branches fork off below the crown.
    for (int i = 0; i < 2; ++i) {
        const float a = d.between(0.0f, 2.0f * kPi);
        // The trunk starts at the origin, so scaling its end point gives a point on its centre
        // line and the branch grows out of the wood.
        const Vec3 from = lean * d.between(0.55f, 0.75f);
        const Vec3 to = lean + Vec3{std::cos(a) * 1.2f, 0.3f, std::sin(a) * 1.2f};
        limb(f, from, to, 0.12f, 0.07f, c.bark, 5);
    }
    const float width = d.between(2.2f, 3.0f);
    // The crown's centre is 0.15 above the branch tips, which puts them among the leaves.
    const Vec3 top = lean + Vec3{0.0f, 0.45f, 0.0f};
    blob(f, top, {width, width * 0.22f, width * d.between(0.8f, 1.0f)}, 0.2f, d, c.leaves, 0.55f, 8,
         4);
    const float a = d.between(0.0f, 2.0f * kPi);
    // A smaller, lighter pad set off to one side breaks the oval outline: it reaches 0.6 + 0.55 =
    // 1.15 widths out along x.
    blob(f, top + Vec3{std::cos(a) * width * 0.6f, 0.2f, std::sin(a) * width * 0.6f},
         {width * 0.55f, width * 0.16f, width * 0.5f}, 0.2f, d, c.leaves * 1.08f, 0.55f, 6, 3);
}

void bare(Faceted& f, Draws& d, const TreeColours& c) {
    const float trunk = d.between(3.0f, 4.5f);
    const Vec3 top{d.between(-0.4f, 0.4f), trunk, d.between(-0.4f, 0.4f)};
    const Vec3 grey = c.bark * 1.25f;  // sun-bleached wood
    limb(f, {0, 0, 0}, top, 0.26f, 0.08f, grey);
    const int branches = 3 + static_cast<int>(d.next() * 2.0f);
    for (int i = 0; i < branches; ++i) {
        const float a = d.between(0.0f, 2.0f * kPi);
        // As in `flatTop`, a scaled end point lies on the trunk's line, here 45 to 85 percent of
        // the way up.
        const Vec3 from = top * d.between(0.45f, 0.85f);
        const float reach = d.between(0.9f, 1.7f);
        const Vec3 to =
            from + Vec3{std::cos(a) * reach, d.between(0.6f, 1.4f), std::sin(a) * reach};
        limb(f, from, to, 0.1f, 0.03f, grey, 5);
    }
}

}  // namespace

MeshPtr makeTree(TreeKind kind, std::uint32_t seed, const TreeColours& colours) {
    Faceted f("tree");
    // Adding the kind gives the four kinds different draws for one seed. The odd factor keeps
    // distinct seeds distinct even when the product wraps.
    Draws d(seed * 7919u + static_cast<std::uint32_t>(kind));
    switch (kind) {
        case TreeKind::Broadleaf:
            broadleaf(f, d, colours);
            break;
        case TreeKind::Conifer:
            conifer(f, d, colours);
            break;
        case TreeKind::FlatTop:
            flatTop(f, d, colours);
            break;
        case TreeKind::Bare:
            bare(f, d, colours);
            break;
    }
    return f.finish();
}

MeshPtr makeRock(std::uint32_t seed, Vec3 colour) {
    Faceted f("rock");
    Draws d(seed * 104729u + 17u);
    // A braced list is evaluated left to right, so the order of these draws is fixed. With size.y
    // 0.4 the centre sits at 0.22, the top near 0.62 and the lowest point near -0.18, before
    // lumpiness.
    const Vec3 size{d.between(0.45f, 0.6f), d.between(0.28f, 0.42f), d.between(0.4f, 0.55f)};
    // The lower part is sunk: only the top of the lumpy shape shows.
    blob(f, {0.0f, size.y * 0.55f, 0.0f}, size, 0.3f, d, colour, 0.75f, 7, 4);
    return f.finish();
}

MeshPtr makeTuft(std::uint32_t seed, float height, Vec3 colour) {
    Faceted f("tuft");
    Draws d(seed * 2654435761u + 5u);
    // 9 to 13 blades, or 14 for a draw of exactly 1.
    const int blades = 9 + static_cast<int>(d.next() * 5.0f);
    for (int i = 0; i < blades; ++i) {
        const float a = d.between(0.0f, 2.0f * kPi);
        const float r = d.between(0.0f, 0.22f);
        const Vec3 root{std::cos(a) * r, 0.0f, std::sin(a) * r};
        const float lean = d.between(0.1f, 0.35f) * height;
        // Root and lean share the angle `a`, so blades spread outward from the middle. `height`
        // must not be 0: root and tip would coincide and `limb` would have no axis.
        const Vec3 tip =
            root + Vec3{std::cos(a) * lean, height * d.between(0.6f, 1.1f), std::sin(a) * lean};
        // Three sides and a pointed tip keep a blade to 6 triangles, three of them closing its
        // base.
        limb(f, root, tip, 0.035f, 0.0f, colour * d.between(0.8f, 1.2f), 3);
    }
    return f.finish();
}

MeshPtr makeCoinDisc(float radius, float thickness, int segments, bool sunkFaces) {
    Faceted f("coin");
    segments = std::max(segments, 6);
    const float half = thickness * 0.5f;
    const float inner = radius * 0.74f;
    // How far a sunk face lies from the middle plane. For thickness 0.2 the rim stands at 0.1 and
    // the face at 0.045.
    const float recess = half * 0.45f;
    // White, so the vertex colours only shade the parts and the hue is left to the material.
    const Vec3 gold{1.0f};
    auto at = [&](float r, int s, float z) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return Vec3{std::cos(a) * r, std::sin(a) * r, z};
    };
    const Vec3 centre{0.0f};
    for (int s = 0; s < segments; ++s) {
        for (float side : {-1.0f, 1.0f}) {
            // Flat faces take 8 triangles per segment including the edge, sunk ones 12: 160
            // against 240 at 20 segments.
            if (!sunkFaces) {
                const float z = side * half;
                f.triangle(Vec3{0.0f, 0.0f, z}, at(inner, s, z), at(inner, s + 1, z), centre,
                           gold * 0.92f);
                f.quad(at(inner, s, z), at(inner, s + 1, z), at(radius, s + 1, z), at(radius, s, z),
                       centre, gold);
                continue;
            }
            const Vec3 face{0.0f, 0.0f, side * recess};
            // The sunk face, the rim's slope up to it and the rim's flat top.
            f.triangle(face, at(inner, s, side * recess), at(inner, s + 1, side * recess), centre,
                       gold * 0.92f);
            // The slope faces the coin's axis, so seen from the centre it would be turned the
            // wrong way. Its inside point lies in the middle plane farther out than the slope, on
            // the rim's side of it.
            f.quad(at(inner, s, side * recess), at(inner, s + 1, side * recess),
                   at(inner * 1.08f, s + 1, side * half), at(inner * 1.08f, s, side * half),
                   at(inner * 1.6f, s, 0.0f), gold);
            f.quad(at(inner * 1.08f, s, side * half), at(inner * 1.08f, s + 1, side * half),
                   at(radius, s + 1, side * half), at(radius, s, side * half), centre, gold);
        }
        f.quad(at(radius, s, -half), at(radius, s + 1, -half), at(radius, s + 1, half),
               at(radius, s, half), centre, gold * 0.85f);
    }
    return f.finish();
}

MeshPtr makeRod(float radius, float length, int axis, int segments) {
    segments = std::max(segments, 3);
    Mesh m;
    m.name = "rod";
    // Used for positions and normals alike, so the lighting turns with the shape. An axis other
    // than 0 or 2 leaves the rod along y.
    auto place = [axis](Vec3 p) {  // built along y, then turned onto its axis
        if (axis == 0)
            return Vec3{p.y, p.z, p.x};
        if (axis == 2)
            return Vec3{p.x, p.z, p.y};
        return p;
    };
    const float half = length * 0.5f;
    auto add = [&](Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(place(p));
        m.normals.push_back(place(n));
        m.uvs.push_back(uv);
    };
    // A ring has one vertex more than it has segments: the last repeats the first one's place with
    // u = 1 instead of 0, or the pattern would run backward across the closing segment.
    for (int end = 0; end < 2; ++end)
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n{std::sin(2.0f * kPi * u), 0.0f, std::cos(2.0f * kPi * u)};
            add(n * radius + Vec3{0.0f, end == 0 ? -half : half, 0.0f}, n,
                {u, static_cast<float>(end)});
        }
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {s, s + 1, ring + s + 1, s, ring + s + 1, ring + s});
    // The caps get vertices of their own because their normals point along the rod; sharing the
    // side's would shade the edge as if it were rounded.
    for (int end = 0; end < 2; ++end) {
        const float y = end == 0 ? -half : half;
        const Vec3 n{0.0f, end == 0 ? -1.0f : 1.0f, 0.0f};
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        // The cap's uv is constant, so it takes a single spot of the pattern, from v = 0 or v = 1.
        add({0.0f, y, 0.0f}, n, {0.5f, static_cast<float>(end)});
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            add(Vec3{std::sin(a), 0.0f, std::cos(a)} * radius + Vec3{0.0f, y, 0.0f}, n,
                {0.5f, static_cast<float>(end)});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = centre + 1 + s;
            // The two ends look opposite ways, so the same walk round the rim needs opposite
            // corner orders.
            if (end == 0)
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
    // Turning y onto z swaps two coordinates, a mirror that reverses every
    // triangle's winding (onto x is a rotation): swap two corners back.
    if (axis == 2)
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    return finishMesh(std::move(m), false);
}

MeshPtr makeColouredGround(const std::vector<float>& columns, const std::vector<float>& rows,
                           const std::function<Vec3(float x, float z)>& colour, float uvPerUnit) {
    Mesh m;
    m.name = "ground";
    // Without two columns and two rows there is no cell to fill, and the mesh stays empty.
    if (columns.size() < 2 || rows.size() < 2)
        return finishMesh(std::move(m), false);
    // Vertices are stored row by row, which the index arithmetic below relies on. `colour` is
    // asked once per vertex and blended between, so a patch cannot be sharper than the grid.
    for (float z : rows)
        for (float x : columns) {
            m.positions.push_back({x, 0.0f, z});
            m.normals.push_back(kUp);
            m.uvs.push_back(Vec2{x, z} * uvPerUnit);
            m.colors.push_back(colour(x, z));
        }
    const auto across = static_cast<std::uint32_t>(columns.size());
    for (std::uint32_t iz = 0; iz + 1 < rows.size(); ++iz)
        for (std::uint32_t ix = 0; ix + 1 < across; ++ix) {
            const std::uint32_t a = iz * across + ix;
            // With 3 columns, the second cell of the first row has a = 1 and gives 1, 4, 5 and 1,
            // 5, 2. Both triangles face up only while columns and rows ascend.
            m.indices.insert(m.indices.end(),
                             {a, a + across, a + across + 1, a, a + across + 1, a + 1});
        }
    return finishMesh(std::move(m), false);
}

float patchNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    // Converting a negative float straight to unsigned is undefined, so it goes through a signed
    // integer first. Minus one then wraps to the largest value, and adding 1 gives 0, so cells on
    // both sides of the origin agree on their shared corners.
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx));
    const auto iz = static_cast<std::uint32_t>(static_cast<std::int32_t>(fz));
    auto corner = [&](std::uint32_t dx, std::uint32_t dz) {
        return unit((ix + dx) * 73856093u ^ (iz + dz) * 19349663u, seed);
    };
    // The slope is 0 at both ends, so no crease shows at cell borders. At 0.25 it gives 0.15625:
    // between corners 0.2 and 0.6 the noise is then 0.2625.
    auto ease = [](float t) {
        return t * t * (3.0f - 2.0f * t);
    };
    const float u = ease(x - fx), v = ease(z - fz);
    const float near = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * u;
    const float far = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * u;
    return near + (far - near) * v;
}

}  // namespace hr
