// The screens a house ad can serve; the service receives the decimal value.
#pragma once

#include <string>

namespace Brivex {

enum class PlacementID : int {
    MainMenu = 1,
    Pause = 2,
    LevelFinish = 3,
    Exit = 4,
};

inline std::string placementValue(PlacementID placement) {
    return std::to_string(static_cast<int>(placement));
}

}  // namespace Brivex
