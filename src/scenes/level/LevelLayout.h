// The layout of a level environment as text (assets/courses/level0N.txt; the
// format is described at the top of level01.txt): the look of the place and
// the course segments, each with what stands on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace hr::levelscene {

enum class HurdleKind {
    Forward,  // the horse falls forward (DieAnim)
    Left,     // the horse falls to the left (DieAnimLeft)
    Bars,     // the hurdle's own bars (Die_oncollision_hurdles)
};

// Which trees and rocks stand beside the course.
enum class Scenery {
    Meadow,  // round broadleaf trees and conifers, grey boulders
    Valley,  // flat-topped and dead trees on a dry plain, reddish rocks
};

struct LevelLayout {
    struct Hurdle {
        float z = 0.0f;  // along the segment, from its start
        HurdleKind kind = HurdleKind::Forward;
        std::string tag = "hurdle";  // which clean-up trigger clears it
    };
    struct CoinRow {
        float z = 0.0f;
        int count = 1;
        float spacing = 2.0f;
        float x = 0.0f;
    };
    struct Spot {
        float x = 0.0f;
        float z = 0.0f;
    };
    struct Segment {
        std::string name;
        float startZ = 0.0f;
        float length = 100.0f;
        float rise = 0.0f;         // ground height gained from its start to its end
        std::vector<float> steps;  // where its Env_Instantiator triggers stand
        std::vector<Hurdle> hurdles;
        std::vector<CoinRow> coins;
        std::vector<Spot> grass;
        std::vector<float> finishes;
        int trees = 0;  // scattered beside the course
        int rocks = 0;

        // Ground height above the segment's origin at z along it.
        float heightAt(float z) const { return length > 0.0f ? rise * z / length : 0.0f; }
    };

    std::string environment;
    float width = 30.0f;  // of the ground, centred on x = 0
    Vec3 skyTop{0.25f, 0.5f, 0.9f};
    Vec3 skyHorizon{0.75f, 0.85f, 0.95f};
    Vec3 fogColor{0.7f, 0.75f, 0.8f};
    float fogStart = 30.0f;
    float fogEnd = 170.0f;
    Vec3 ground{0.3f, 0.55f, 0.2f};
    Vec3 groundSecond{0.25f, 0.45f, 0.15f};
    Vec3 track{0.55f, 0.42f, 0.28f};  // the lane the horse rides
    Vec3 trackSecond{0.45f, 0.34f, 0.22f};
    Vec3 foliage{0.15f, 0.45f, 0.15f};
    float cloudCover = 0.0f;  // share of the sky, 0 … 1
    Vec3 cloudColor{1.0f, 1.0f, 1.0f};
    Vec3 ambient{0.45f, 0.5f, 0.55f};  // the light of the sky on shaded sides
    Scenery scenery = Scenery::Meadow;
    std::vector<Segment> segments;
};

struct LevelLayoutResult {
    LevelLayout layout;
    // One line per problem, "line N: …"; a bad line costs that item only.
    std::vector<std::string> errors;
};

LevelLayoutResult parseLevelLayout(std::string_view text);
// Reads and parses a layout file; a file that cannot be read is one error.
LevelLayoutResult loadLevelLayout(const std::string& path);

}  // namespace hr::levelscene
