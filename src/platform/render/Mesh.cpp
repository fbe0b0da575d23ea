/*
 * Builds the vertex and index lists of basic shapes, heightfields and lofts. Each builder fills a
 * local Mesh and passes it to finishMesh(), which drops bad triangles, evens out the attribute
 * arrays, finds the bounds and wraps the result as const. Shapes with exact normals ask it to keep
 * them; terrain and lofts have theirs computed from the triangles. Sphere, cylinder and capsule
 * share joinRings(), plane and terrain share gridTriangles(), and a loft stitches its own rings
 * because they repeat no seam vertex. withCoarser() and withMarkingBand() change a copy, since a
 * finished mesh is shared.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Material.h"

namespace hr {

namespace {

constexpr float kPi = 3.14159265358979f;

std::uint32_t indexOf(std::size_t i) {
    return static_cast<std::uint32_t>(i);
}

void addVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

void addTriangle(Mesh& m, std::size_t a, std::size_t b, std::size_t c) {
    m.indices.insert(m.indices.end(), {indexOf(a), indexOf(b), indexOf(c)});
}

// Joins ring r to ring r + 1 of a grid of rings of (segments + 1) vertices,
// each ring higher (greater y) than the one before and running toward +x from +z.
// With poles, the first and last rings are single points repeated, and the
// triangles that would have no area there are left out.
void joinRings(Mesh& m, std::size_t firstVertex, int rings, int segments, bool poles) {
    // The stride is segments + 1 because each ring ends with a copy of its first vertex. The copy
    // has the same position but u = 1 instead of 0, so the texture does not run backward across
    // the last strip.
    auto at = [&](int ring, int seg) {
        return firstVertex +
               static_cast<std::size_t>(ring) * static_cast<std::size_t>(segments + 1) +
               static_cast<std::size_t>(seg);
    };
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // At the bottom pole at(r, s) and at(r, s + 1) are the same point, and at the top pole
            // the two upper corners are. With 3 rings and 4 segments, each of the two bands keeps
            // one triangle per segment, 8 in all.
            if (!(poles && r == 0))
                addTriangle(m, at(r, s), at(r, s + 1), at(r + 1, s + 1));
            if (!(poles && r + 2 == rings))
                addTriangle(m, at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
}

Vec3 around(float theta) {
    return {std::sin(theta), 0.0f, std::cos(theta)};
}

// Grid in the x-z plane of (cellsX + 1) x (cellsZ + 1) vertices, row by row along +z.
void gridTriangles(Mesh& m, int cellsX, int cellsZ) {
    auto at = [&](int ix, int iz) {
        return static_cast<std::size_t>(iz) * static_cast<std::size_t>(cellsX + 1) +
               static_cast<std::size_t>(ix);
    };
    for (int iz = 0; iz < cellsZ; ++iz)
        for (int ix = 0; ix < cellsX; ++ix) {
            // Going +z first and then +x makes the cross product point to +y, so the grid faces
            // up. Swapping two corners would turn the ground over.
            addTriangle(m, at(ix, iz), at(ix, iz + 1), at(ix + 1, iz + 1));
            addTriangle(m, at(ix, iz), at(ix + 1, iz + 1), at(ix + 1, iz));
        }
}

}  // namespace

MeshPtr withCoarser(const MeshPtr& fine, MeshPtr coarse, float from) {
    // The copy duplicates the vertex data and keeps the normals and bounds already worked out, so
    // finishMesh() is not needed again. Holders of the fine mesh see no change.
    auto mesh = std::make_shared<Mesh>(*fine);
    mesh->coarser = std::move(coarse);
    mesh->coarserFrom = from;
    return mesh;
}

// The steps depend on their order: bad triangles go first, because the normal loop below indexes
// positions without checking. The mesh is taken by value, so callers can move theirs in. Normals
// are also computed when computeNormals is false but their count does not match the positions. A
// mesh with no vertices is still returned as a valid, empty one with zero bounds.
MeshPtr finishMesh(Mesh mesh, bool computeNormals) {
    const std::size_t n = mesh.positions.size();
    // A triangle that points past the vertices would make the GPU read out of
    // bounds; such triangles (and a trailing partial one) are dropped.
    std::vector<std::uint32_t> kept;
    kept.reserve(mesh.indices.size());
    // Testing t + 2 against the size avoids the unsigned wrap that size() - 2 would give on an
    // empty list. With 7 indices, t = 0 and t = 3 pass and the seventh index is dropped.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t* tri = &mesh.indices[t];
        if (tri[0] < n && tri[1] < n && tri[2] < n)
            kept.insert(kept.end(), tri, tri + 3);
    }
    mesh.indices = std::move(kept);
    // Missing uvs become (0, 0) and surplus ones are cut. Colours are padded with white only if
    // there are some already, so that an empty list keeps its meaning.
    mesh.uvs.resize(n, Vec2{0.0f});
    if (!mesh.colors.empty())
        mesh.colors.resize(n, Vec3{1.0f});
    if (computeNormals || mesh.normals.size() != n) {
        mesh.normals.assign(n, Vec3{0.0f});
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            // The cross product is left unnormalized: its length is twice the triangle's area,
            // which is what weights the sum toward larger faces.
            Vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a],
                                   mesh.positions[c] - mesh.positions[a]);
            mesh.normals[a] += face;
            mesh.normals[b] += face;
            mesh.normals[c] += face;
        }
        for (Vec3& v : mesh.normals) {
            float len = glm::length(v);
            // A vertex in no triangle, or one whose faces cancel out, has no direction to
            // normalize; it gets kUp instead of a division by zero.
            v = len > 1e-12f ? v / len : kUp;
        }
    }
    if (n > 0) {
        mesh.boundsMin = mesh.boundsMax = mesh.positions[0];
        for (const Vec3& p : mesh.positions) {
            mesh.boundsMin = glm::min(mesh.boundsMin, p);
            mesh.boundsMax = glm::max(mesh.boundsMax, p);
        }
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

MeshPtr makeBox(Vec3 size) {
    Mesh m;
    m.name = "box";
    const Vec3 half = size * 0.5f;
    const Vec3 normals[6] = {kRight, -kRight, kUp, -kUp, kForward, -kForward};
    // Each face gets four vertices of its own, 24 in all, because a corner shared between faces
    // could hold only one normal and the edges would look rounded.
    for (const Vec3& nrm : normals) {
        // u x v == n, so (0, 1, 2) winds outward.
        Vec3 up = std::abs(nrm.y) < 0.9f ? kUp : kForward;
        // The helper axis must not be parallel to the normal or this cross product would be zero,
        // hence kForward for the top and bottom. For the +x face, u comes out as -z and v as +y.
        Vec3 u = glm::normalize(glm::cross(up, nrm));
        Vec3 v = glm::cross(nrm, u);
        std::size_t first = m.positions.size();
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners)
            addVertex(m, (nrm + c.x * u + c.y * v) * half, nrm, (c + 1.0f) * 0.5f);
        addTriangle(m, first, first + 1, first + 2);
        addTriangle(m, first, first + 2, first + 3);
    }
    return finishMesh(std::move(m), false);
}

MeshPtr makeSphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Mesh m;
    m.name = "sphere";
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // from the bottom
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            // phi runs from 0 at the bottom to pi at the top: 0 gives (0, -1, 0), and pi / 2 gives
            // a point on the equator. The direction from the centre is also the exact normal, so
            // nothing has to be averaged.
            Vec3 nrm = around(theta) * std::sin(phi) + Vec3(0.0f, -std::cos(phi), 0.0f);
            addVertex(m, nrm * radius, nrm,
                      {static_cast<float>(s) / static_cast<float>(segments),
                       static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    joinRings(m, 0, rings + 1, segments, true);
    return finishMesh(std::move(m), false);
}

MeshPtr makeCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Mesh m;
    m.name = "cylinder";
    const float half = height * 0.5f;
    for (int r = 0; r < 2; ++r)
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            Vec3 nrm = around(2.0f * kPi * u);
            addVertex(m, nrm * radius + Vec3(0.0f, r == 0 ? -half : half, 0.0f), nrm,
                      {u, static_cast<float>(r)});
        }
    joinRings(m, 0, 2, segments, false);
    // The caps repeat the rim positions with vertical normals instead of sharing the side's
    // vertices, which keeps the edge sharp. The rim's closing copy at s == segments lets a + 1
    // stay valid for the last triangle.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? -half : half;
        Vec3 nrm = cap == 0 ? -kUp : kUp;
        std::size_t centre = m.positions.size();
        addVertex(m, {0.0f, y, 0.0f}, nrm, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            Vec3 dir = around(2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments));
            addVertex(m, dir * radius + Vec3(0.0f, y, 0.0f), nrm,
                      {0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.z});
        }
        for (int s = 0; s < segments; ++s) {
            std::size_t a = centre + 1 + static_cast<std::size_t>(s);
            // Increasing s runs from +z toward +x, which winds upward; the bottom cap swaps its
            // last two corners to face down.
            if (cap == 0)
                addTriangle(m, centre, a + 1, a);
            else
                addTriangle(m, centre, a, a + 1);
        }
    }
    return finishMesh(std::move(m), false);
}

MeshPtr makeCapsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    Mesh m;
    m.name = "capsule";
    // A height below two radii leaves no straight part, and the shape becomes a sphere of the
    // given radius, taller than asked.
    const float reach = std::max(height * 0.5f - radius, 0.0f);  // centre to a cap's centre
    const float total = 2.0f * (reach + radius);
    int rings = 0;
    for (int hemi = 0; hemi < 2; ++hemi)
        for (int k = 0; k <= capRings; ++k, ++rings) {
            // The lower half covers phi from 0 to pi / 2 and the upper from pi / 2 to pi, so the
            // equator is made twice, at -reach and +reach. joinRings() then forms the straight
            // side between those two rings, with no code of its own.
            float phi =
                0.5f * kPi *
                (static_cast<float>(k) / static_cast<float>(capRings) + static_cast<float>(hemi));
            float centreY = hemi == 0 ? -reach : reach;
            for (int s = 0; s <= segments; ++s) {
                float u = static_cast<float>(s) / static_cast<float>(segments);
                Vec3 nrm =
                    around(2.0f * kPi * u) * std::sin(phi) + Vec3(0.0f, -std::cos(phi), 0.0f);
                Vec3 p = nrm * radius + Vec3(0.0f, centreY, 0.0f);
                // v follows height, not ring number, so a pattern is not stretched along the side.
                // With radius 0.5 and height 2, the lower equator is at y = -0.5 and gets v =
                // 0.25.
                addVertex(m, p, nrm, {u, (p.y + total * 0.5f) / total});
            }
        }
    joinRings(m, 0, rings, segments, true);
    return finishMesh(std::move(m), false);
}

MeshPtr makePlane(Vec2 size, int cells, float uvRepeat) {
    return makePlane(size, cells, Vec2(uvRepeat));
}

MeshPtr makePlane(Vec2 size, int cells, Vec2 uvRepeat) {
    cells = std::max(cells, 1);
    Mesh m;
    m.name = "plane";
    for (int iz = 0; iz <= cells; ++iz)
        for (int ix = 0; ix <= cells; ++ix) {
            Vec2 t{static_cast<float>(ix) / static_cast<float>(cells),
                   static_cast<float>(iz) / static_cast<float>(cells)};
            addVertex(m, {(t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y}, kUp, t * uvRepeat);
        }
    gridTriangles(m, cells, cells);
    return finishMesh(std::move(m), false);
}

MeshPtr makeTerrain(const Heightfield& field, float uvRepeat) {
    Mesh m;
    m.name = "terrain";
    const bool valid = field.samplesX >= 2 && field.samplesZ >= 2 &&
                       field.heights.size() == static_cast<std::size_t>(field.samplesX) *
                                                   static_cast<std::size_t>(field.samplesZ);
    // A field with too few samples or a wrong number of heights yields an empty mesh, not null.
    // The check also guards the divisions by samples - 1 and the unchecked reads in at().
    if (!valid)
        return finishMesh(std::move(m), false);
    for (int iz = 0; iz < field.samplesZ; ++iz)
        for (int ix = 0; ix < field.samplesX; ++ix) {
            Vec2 t{static_cast<float>(ix) / static_cast<float>(field.samplesX - 1),
                   static_cast<float>(iz) / static_cast<float>(field.samplesZ - 1)};
            addVertex(m,
                      {static_cast<float>(ix) * field.cellSize.x, field.at(ix, iz),
                       static_cast<float>(iz) * field.cellSize.y},
                      kUp, t * uvRepeat);
        }
    gridTriangles(m, field.samplesX - 1, field.samplesZ - 1);
    return finishMesh(std::move(m), true);
}

MeshPtr makeQuad(Vec2 size) {
    Mesh m;
    m.name = "quad";
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Vec2& c : corners)
        addVertex(m, {(c.x - 0.5f) * size.x, (c.y - 0.5f) * size.y, 0.0f}, -kForward, c);
    // Corners 0, 2, 1 run clockwise seen from +z, so the cross product points to -z like the
    // normal.
    addTriangle(m, 0, 2, 1);
    addTriangle(m, 0, 3, 2);
    return finishMesh(std::move(m), false);
}

MeshPtr makeLoft(const std::vector<LoftSection>& sections, int segments) {
    Mesh m;
    m.name = "loft";
    segments = std::max(segments, 3);
    const std::size_t rings = sections.size();
    if (rings < 2)
        return finishMesh(std::move(m), true);
    float length = 0.0f, along = 0.0f;
    for (std::size_t i = 1; i < rings; ++i)
        length += glm::length(sections[i].centre - sections[i - 1].centre);
    for (std::size_t i = 0; i < rings; ++i) {
        const LoftSection& s = sections[i];
        const Vec3 ahead = sections[std::min(i + 1, rings - 1)].centre;
        const Vec3 behind = sections[i > 0 ? i - 1 : 0].centre;
        // The direction at a section is taken from its two neighbours, and at the ends from the
        // one there is. Coinciding centres fall back to kForward.
        Vec3 tangent = ahead - behind;
        tangent = glm::length(tangent) > 1e-6f ? glm::normalize(tangent) : kForward;
        // Square to the path, keeping "across" as near to x as the path lets it.
        Vec3 side = glm::cross(kUp, tangent);
        // On a vertical path, kUp and the tangent are parallel and give no side, so x is used
        // directly.
        side = glm::length(side) > 1e-4f ? glm::normalize(side) : kRight;
        const Vec3 up = glm::cross(tangent, side);
        if (i > 0)
            along += glm::length(s.centre - sections[i - 1].centre);
        // No closing vertex is added here: ring() wraps k around, so the first and last strips
        // share vertices and the computed normals stay smooth across the seam.
        for (int k = 0; k < segments; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(segments);
            const float a = 2.0f * kPi * u - 0.5f * kPi;  // from the underside
            const Vec3 p =
                s.centre + side * (std::cos(a) * s.halfWidth) + up * (std::sin(a) * s.halfHeight);
            addVertex(m, p, Vec3{0.0f}, {u, length > 0.0f ? along / length : 0.0f});
        }
    }
    auto ring = [&](std::size_t r, int k) {
        return r * static_cast<std::size_t>(segments) +
               static_cast<std::size_t>((k + segments) % segments);
    };
    for (std::size_t r = 0; r + 1 < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            addTriangle(m, ring(r, k), ring(r + 1, k), ring(r + 1, k + 1));
            addTriangle(m, ring(r, k), ring(r + 1, k + 1), ring(r, k + 1));
        }
    // The caps reuse the rim vertices, so shading rounds over the ends. Their winding matches that
    // of the sides, which lets the single test below turn everything together.
    for (std::size_t end : {std::size_t{0}, rings - 1}) {
        const std::size_t centre = m.positions.size();
        addVertex(m, sections[end].centre, Vec3{0.0f}, {0.5f, end == 0 ? 0.0f : 1.0f});
        for (int k = 0; k < segments; ++k)
            if (end == 0)
                addTriangle(m, centre, ring(end, k), ring(end, k + 1));
            else
                addTriangle(m, centre, ring(end, k + 1), ring(end, k));
    }
    // Which way round the rings go depends on the path; turn the triangles so
    // that they face out, judged on the middle of the shape.
    const std::size_t mid = rings / 2;
    // With two sections mid is 1 and has no ring after it, so ring 0 stands in. That reverses b -
    // a, and the factor -1 below makes up for it.
    const Vec3 a = m.positions[ring(mid, 0)],
               b = m.positions[ring(mid + 1 < rings ? mid + 1 : mid - 1, 0)];
    const Vec3 c = m.positions[ring(mid, 1)];
    const Vec3 face = glm::cross(b - a, c - a) * (mid + 1 < rings ? 1.0f : -1.0f);
    if (glm::dot(face, a - sections[mid].centre) < 0.0f)
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    return finishMesh(std::move(m), true);
}

MeshPtr withMarkingBand(const Mesh& mesh, int band, const std::function<bool(Vec2)>& inBand) {
    // Each band its own direction out of the unit square, so that the
    // blend from unmarked to one band never crosses another.
    static constexpr Vec2 kShift[kMarkingBands] = {{4, 0}, {0, 4}, {-4, 0}, {0, -4}};
    Mesh m = mesh;
    // A band out of range gives back an unmarked copy, and the check keeps kShift[band - 1] in
    // bounds.
    if (band < 1 || band > kMarkingBands)
        return finishMesh(std::move(m), false);
    for (Vec2& uv : m.uvs)
        if (inBand(uv))
            uv += kShift[band - 1];
    return finishMesh(std::move(m), false);
}

}  // namespace hr
