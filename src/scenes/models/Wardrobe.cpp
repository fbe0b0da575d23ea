/*
 * Turns a small index into colours and render materials. Two constant tables hold the horse coats
 * and the rider outfits; the name and colour getters and the material makers read the same rows
 * through one clamping lookup, so a picture and a model asked for by one index agree. Saddles,
 * hair, hooves and wings have their colours written in their functions instead. Nothing is kept
 * between calls, so they may come in any order.
 */
#include "scenes/models/Wardrobe.h"

#include <array>

namespace hr::models {

namespace {

// A row of the coat table, filled by position. The name points at a string literal, so the pointer
// coatName returns stays valid for the whole run.
struct Coat {
    const char* name;
    Vec3 base;
    Pattern pattern;
    Vec3 second;
    float scale;
    unsigned markings;
};

// Bands count from 1 but bits from 0, so band n takes bit n - 1: the front socks give 1, the hind
// socks 2 and the blaze 4. Bay's kBlaze | kHind is therefore 6.
constexpr unsigned kFront = 1u << (kFrontSocksBand - 1);
constexpr unsigned kHind = 1u << (kHindSocksBand - 1);
constexpr unsigned kBlaze = 1u << (kBlazeBand - 1);

// A row's position is its horse index. tackOf picks out 6 (Pinto) and 7 (Pegasus) by number, so
// moving a row changes which coat goes with which tack.
constexpr std::array<Coat, kCoatCount> kCoats = {{
    {"Bay", {0.45f, 0.28f, 0.15f}, Pattern::Noise, {0.35f, 0.2f, 0.1f}, 4.0f, kBlaze | kHind},
    {"Black", {0.08f, 0.07f, 0.07f}, Pattern::Noise, {0.15f, 0.13f, 0.12f}, 4.0f, kFront | kBlaze},
    {"White", {0.92f, 0.9f, 0.86f}, Pattern::Noise, {0.84f, 0.82f, 0.78f}, 4.0f, 0},
    {"Chestnut",
     {0.62f, 0.3f, 0.12f},
     Pattern::Noise,
     {0.55f, 0.25f, 0.1f},
     4.0f,
     kFront | kHind | kBlaze},
    {"Dapple", {0.6f, 0.6f, 0.62f}, Pattern::Spots, {0.4f, 0.4f, 0.42f}, 6.0f, kHind},
    {"Palomino", {0.85f, 0.7f, 0.4f}, Pattern::Noise, {0.78f, 0.62f, 0.32f}, 4.0f, kBlaze},
    {"Pinto", {0.95f, 0.95f, 0.93f}, Pattern::Spots, {0.35f, 0.2f, 0.1f}, 3.0f, kFront},
    {"Pegasus", {0.96f, 0.96f, 1.0f}, Pattern::Noise, {0.85f, 0.88f, 0.98f}, 4.0f, 0},
}};

// Rows are filled by position and many neighbours are Vec3, so swapping two members here would
// still compile and quietly exchange their colours. trim is the second colour of the jacket's
// pattern; peak is both the helmet's second colour and the colour of the peak itself.
struct Outfit {
    const char* name;
    Vec3 jacket, trim;
    Pattern pattern;
    Vec3 helmet, peak;
    Pattern helmetPattern;
    Vec3 breeches, boots, skin, hair;
    bool ponytail;
};

constexpr Vec3 kCream{0.92f, 0.9f, 0.82f};
constexpr Vec3 kBlackBoot{0.07f, 0.06f, 0.06f};
constexpr Vec3 kBrownBoot{0.3f, 0.17f, 0.08f};

constexpr std::array<Outfit, kOutfitCount> kOutfits = {{
    {"Sam",
     {0.15f, 0.3f, 0.6f},
     {0.15f, 0.3f, 0.6f},
     Pattern::Solid,
     {0.1f, 0.1f, 0.12f},
     {0.15f, 0.3f, 0.6f},
     Pattern::Solid,
     kCream,
     kBlackBoot,
     {0.85f, 0.65f, 0.5f},
     {0.3f, 0.2f, 0.12f},
     false},
    {"Ruby",
     {0.75f, 0.12f, 0.1f},
     {0.95f, 0.9f, 0.8f},
     Pattern::Stripes,
     {0.75f, 0.12f, 0.1f},
     {0.95f, 0.9f, 0.8f},
     Pattern::Stripes,
     kCream,
     kBlackBoot,
     {0.85f, 0.65f, 0.5f},
     {0.5f, 0.18f, 0.08f},
     true},
    {"Jade",
     {0.1f, 0.55f, 0.25f},
     {0.9f, 0.85f, 0.2f},
     Pattern::Checker,
     {0.9f, 0.85f, 0.2f},
     {0.1f, 0.55f, 0.25f},
     Pattern::Solid,
     {0.85f, 0.82f, 0.7f},
     kBrownBoot,
     {0.6f, 0.42f, 0.3f},
     {0.08f, 0.06f, 0.05f},
     false},
    {"Sunny",
     {0.9f, 0.75f, 0.15f},
     {0.2f, 0.2f, 0.2f},
     Pattern::Stripes,
     {0.2f, 0.2f, 0.2f},
     {0.9f, 0.75f, 0.15f},
     Pattern::Checker,
     {0.95f, 0.95f, 0.92f},
     kBrownBoot,
     {0.95f, 0.78f, 0.65f},
     {0.9f, 0.75f, 0.4f},
     true},
    {"Violet",
     {0.45f, 0.2f, 0.6f},
     {0.95f, 0.95f, 0.95f},
     Pattern::Spots,
     {0.95f, 0.95f, 0.95f},
     {0.45f, 0.2f, 0.6f},
     Pattern::Spots,
     {0.25f, 0.22f, 0.3f},
     kBlackBoot,
     {0.4f, 0.28f, 0.2f},
     {0.1f, 0.07f, 0.06f},
     true},
    {"Skye",
     {0.95f, 0.95f, 0.95f},
     {0.1f, 0.3f, 0.75f},
     Pattern::Checker,
     {0.1f, 0.3f, 0.75f},
     {0.95f, 0.95f, 0.95f},
     Pattern::Stripes,
     {0.2f, 0.28f, 0.45f},
     kBlackBoot,
     {0.8f, 0.6f, 0.45f},
     {0.75f, 0.55f, 0.3f},
     false},
    {"Raven",
     {0.1f, 0.1f, 0.12f},
     {0.85f, 0.1f, 0.1f},
     Pattern::Stripes,
     {0.85f, 0.1f, 0.1f},
     {0.1f, 0.1f, 0.12f},
     Pattern::Solid,
     {0.12f, 0.12f, 0.14f},
     kBrownBoot,
     {0.7f, 0.5f, 0.38f},
     {0.05f, 0.05f, 0.06f},
     false},
}};

// The limit comes from the table's own size, so it follows when rows are added. The result refers
// into the table, which must therefore outlive it, and the table needs at least one row.
template <class T, std::size_t N>
const T& entry(const std::array<T, N>& table, int index) {
    // The sign is tested before the cast, as a negative int would become a huge size_t and pick
    // the last row. With eight coats, -3 reads row 0, 5 reads row 5 and 12 reads row 7.
    const std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index);
    return table[i < N ? i : N - 1];
}

}  // namespace

const char* coatName(int horse) {
    return entry(kCoats, horse).name;
}

Vec3 coatColour(int horse) {
    return entry(kCoats, horse).base;
}

MaterialPtr makeCoat(int horse) {
    const Coat& c = entry(kCoats, horse);
    MaterialPtr m = makeMaterial(c.base, c.pattern, c.second, c.scale);
    // The name and the marking bits are not among makeMaterial's arguments here, so they are set
    // on the new material before it is handed out.
    m->name = c.name;
    m->markings = c.markings;
    return m;
}

MaterialPtr makeSaddle(int saddle) {
    switch (saddle) {
        case 1:
            return makeMaterial({0.85f, 0.75f, 0.95f}, Pattern::Checker, {0.55f, 0.45f, 0.8f});
        case 2:
            return makeMaterial({0.15f, 0.25f, 0.55f}, Pattern::Stripes, {0.9f, 0.9f, 0.9f});
        // Saddle 0 has no case of its own and is built here.
        default:
            return makeMaterial({0.5f, 0.1f, 0.08f}, Pattern::Stripes, {0.8f, 0.7f, 0.3f});
    }
}

MaterialPtr makeHair(int hair) {
    if (hair == 1)
        return makeMaterial({0.97f, 0.97f, 1.0f}, Pattern::Stripes, {0.85f, 0.85f, 0.95f});
    return makeMaterial({0.12f, 0.09f, 0.07f});
}

MaterialPtr makeHoof() {
    return makeMaterial({0.15f, 0.15f, 0.15f});
}

MaterialPtr makeWing() {
    return makeMaterial({0.95f, 0.95f, 1.0f}, Pattern::Stripes, {0.85f, 0.87f, 0.95f}, 6.0f);
}

HorseTack tackOf(int horse) {
    // The level's dressing: horse 6 keeps the model's own mane (hair 0).
    if (horse == 6)
        return {2, 0};
    // The braces hold saddle, then hair: saddle 1 with the pale striped hair.
    if (horse == 7)
        return {1, 1};
    return {0, 0};
}

const char* riderName(int rider) {
    return entry(kOutfits, rider).name;
}

Vec3 jacketColour(int rider) {
    return entry(kOutfits, rider).jacket;
}

RiderMaterials makeOutfit(int rider) {
    const Outfit& o = entry(kOutfits, rider);
    RiderMaterials m;
    m.jacket = makeMaterial(o.jacket, o.pattern, o.trim, 3.0f);
    m.helmet = makeMaterial(o.helmet, o.helmetPattern, o.peak, 4.0f);
    m.peak = makeMaterial(o.peak);
    m.breeches = makeMaterial(o.breeches);
    m.boots = makeMaterial(o.boots);
    // Gloves have no column in the table: they are the boots' colour brightened by 1.4, so a red
    // of 0.3 becomes 0.42.
    m.gloves = makeMaterial(o.boots * 1.4f);
    m.skin = makeMaterial(o.skin);
    m.hair = makeMaterial(o.hair);
    m.ponytail = o.ponytail;
    return m;
}

}  // namespace hr::models
