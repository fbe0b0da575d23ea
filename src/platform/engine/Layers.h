// Named layers of scene objects (0 … 31) and masks over them.
#pragma once

#include <cstdint>
#include <string_view>

namespace hr {

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

namespace Layers {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kUi = 5;
inline constexpr int kTerrain = 8;
inline constexpr int kPlayer = 9;
inline constexpr int kCourse = 10;

// -1 for a name that is not a layer.
inline int nameToLayer(std::string_view name) {
    if (name == "Default")
        return kDefault;
    if (name == "Ignore Raycast")
        return kIgnoreRaycast;
    if (name == "UI")
        return kUi;
    if (name == "Terrain")
        return kTerrain;
    if (name == "Player")
        return kPlayer;
    if (name == "Course")
        return kCourse;
    return -1;
}
inline LayerMask mask(int layer) {
    return layer < 0 ? 0u : (1u << layer);
}
inline LayerMask mask(std::string_view name) {
    return mask(nameToLayer(name));
}
}  // namespace Layers

}  // namespace hr
