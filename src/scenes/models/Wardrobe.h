// The looks of the eight horses and seven riders, by index: one table that
// the level dresses the ridden horse from and the menu's carousels show, so
// the horse and rider chosen in the menu are the ones that ride.
//
// Every call makes new materials: a level owns its arrays and may change
// them without touching the menu's.
#pragma once

#include "platform/render/Material.h"

namespace hr::models {

inline constexpr int kCoatCount = 8;
inline constexpr int kSaddleCount = 3;
inline constexpr int kHairCount = 2;
inline constexpr int kOutfitCount = 7;

// The horse's marking bands (Material.h): the lower front legs, the lower
// hind legs and the blaze down the face. A coat shows the ones it has in
// white, so the eight horses differ by more than colour.
inline constexpr int kFrontSocksBand = 1;
inline constexpr int kHindSocksBand = 2;
inline constexpr int kBlazeBand = 3;

// Out-of-range indexes read as the nearest entry.
const char* coatName(int horse);
Vec3 coatColour(int horse);  // the coat's main colour, for the pictures
MaterialPtr makeCoat(int horse);
MaterialPtr makeSaddle(int saddle);
MaterialPtr makeHair(int hair);
MaterialPtr makeHoof();
MaterialPtr makeWing();

// What the level puts on horse n besides its coat: the saddle and the mane.
struct HorseTack {
    int saddle = 0;
    int hair = 0;
};
HorseTack tackOf(int horse);

// A rider's clothes, each rider in their own colours and cut.
struct RiderMaterials {
    MaterialPtr jacket, helmet, peak, breeches, boots, gloves, skin, hair;
    bool ponytail = false;
};

const char* riderName(int rider);
Vec3 jacketColour(int rider);
RiderMaterials makeOutfit(int rider);

}  // namespace hr::models
