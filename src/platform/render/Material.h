// The look of a surface: a base colour, an optional procedural pattern in a
// second colour, and whether light and fog reach it.
//
// Patterns are computed per pixel from the mesh's uvs, so a coat of spots or a
// striped saddle needs no picture file. Materials are shared between renderers
// (shared_ptr); the renderer batches by material pointer, so share one
// Material among renderers that look the same rather than copying it. Changing
// a shared material's fields changes every renderer that uses it, at once.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace hr {

enum class Pattern {
    Solid,    // base colour only
    Stripes,  // bands across v: base, second, base, …
    Spots,    // round patches of the second colour on the base
    Checker,  // squares alternating in u and v
    Noise,    // blotches blending base and second (grass, dirt, a dappled coat)
    // Hoofprints pressed into soft ground, toes toward +v: in some cells a
    // shoe's rim in the second colour, open at the heel, round a shallower
    // hollow half-way to it. A cell is 1 / patternScale uv units; a print
    // spans about a quarter of a cell.
    Hoofprints,
};

// Markings: bands of a mesh (see withMarkingBand in Mesh.h) that a material
// may paint in its marking colour instead of its pattern; a coat's socks on
// the legs' band, a blaze on the face's. Bit n - 1 stands for band n.
inline constexpr int kMarkingBands = 4;

struct Material {
    std::string name;
    Vec3 baseColor{0.8f, 0.8f, 0.8f};  // RGB 0 … 1, as shown on screen
    Pattern pattern = Pattern::Solid;
    Vec3 secondColor{0.2f, 0.2f, 0.2f};
    float patternScale = 4.0f;  // repeats of the pattern per uv unit
    // Drawn at its own colour: no light, no fog (the sky dome, glowing signs).
    bool unlit = false;
    // Below 1 the surface is see-through (a ghost, glass): drawn after every
    // opaque surface, farthest first, blended over them and writing no depth.
    float alpha = 1.0f;
    // Above 0 the sun glints on it (gold, wet paint): the sharpness of the
    // highlight, a Blinn-Phong exponent, about 8 (broad) … 64 (tight).
    float shininess = 0.0f;
    // Whether it darkens what lies beyond it from the sun. Translucent
    // surfaces never do.
    bool castsShadows = true;

    unsigned markings = 0;  // bands shown in markColor, bit n - 1 for band n
    Vec3 markColor{0.95f, 0.93f, 0.9f};

    bool translucent() const { return alpha < 1.0f; }
    bool marked(int band) const {
        return band >= 1 && band <= kMarkingBands && (markings >> (band - 1) & 1u) != 0;
    }
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr makeMaterial(Vec3 baseColor, Pattern pattern = Pattern::Solid,
                                Vec3 secondColor = Vec3{0.2f}, float patternScale = 4.0f) {
    auto m = std::make_shared<Material>();
    m->baseColor = baseColor;
    m->pattern = pattern;
    m->secondColor = secondColor;
    m->patternScale = patternScale;
    return m;
}

}  // namespace hr
