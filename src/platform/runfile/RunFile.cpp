/*
 * Packs a recorded run into a compact, checksummed string of bytes and turns such bytes back into
 * a run, or into a reason for refusing them. Encoding writes the payload first, then wraps it in
 * magic, version, length and checksum; decoding checks that wrapping before it parses a single
 * field. Writer and Reader are a matched pair, and both sides must visit the fields in the same
 * order, because nothing in the payload names them. Frames and track poses are stored as
 * differences from the one before, so a reader has to rebuild them from the start. The reader
 * keeps its first error, and a partly read run is dropped.
 */
#include "platform/runfile/RunFile.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/engine/Portable.h"

namespace hr::runs {

namespace {

constexpr char kMagic[4] = {'H', 'R', 'R', 'N'};
// Ten bytes in all; the checksum at the end covers the payload but not these.
constexpr std::size_t kHeaderBytes = 4 + 2 + 4;  // magic, format version, payload length
constexpr std::size_t kChecksumBytes = 4;
// Bounds on what a file may claim, far beyond any real run, so that a few
// hostile bytes cannot ask for gigabytes: 4 million frames is 19 hours at 60
// frames a second.
constexpr std::uint64_t kMaxFrames = 1u << 22;
// Bounds the bytes of one text and also the number of saved settings.
constexpr std::uint64_t kMaxString = 1u << 16;
// At 1024 steps to the unit this is 32768 grid steps either way, which a float holds exactly.
constexpr float kMaxControl = 32.0f;
constexpr double kMaxPosition = 1.0e7;  // world units; centimetres stay inside 32 bits
constexpr float kMaxFrameSeconds = 1.0f;

// Frame header bits.
constexpr std::uint8_t kDtChanged = 1u << 0;
constexpr std::uint8_t kScaleChanged = 1u << 1;
constexpr std::uint8_t kVerticalChanged = 1u << 2;
constexpr std::uint8_t kHorizontalChanged = 1u << 3;
constexpr std::uint8_t kJump = 1u << 4;
constexpr std::uint8_t kBrake = 1u << 5;
// The flags above fill bits 0 to 5, so the repeat code has the top two bits of the byte.
constexpr unsigned kRepeatShift = 6;
constexpr unsigned kRepeatInline = 3;
// Event kind byte: the kind, and whether it came between frames.
constexpr std::uint8_t kBeforeFrame =
    0x80;  // repeat codes 0 … 2 mean 1 … 3 frames; 3: a count follows

// Entry i is the remainder of the single byte i after eight shifts, low bit first, so that crc32
// can take a whole byte per step.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();

// CRC-32 (the common polynomial): catches a damaged or hand-edited file.
std::uint32_t crc32(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes count. With the final inversion, empty input
    // gives 0 and the text "123456789" gives 0xCBF43926.
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. The right shift of v spreads its sign over all 64 bits.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// Undoes zigzag: 3 has its low bit set, so 1 is flipped by all ones and gives -2.
std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Nearest grid step, halves away from zero: 0.3 is 307.2 steps and gives 307. The value must be
// finite and small enough for 32 bits, which quantizeControl sees to before it calls this.
std::int32_t gridUnits(float value) {
    return static_cast<std::int32_t>(std::lround(value / kControlStep));
}

// Track values in centimetres (or centi-degrees), held inside the range a file may hold.
std::int32_t centi(double value) {
    // A NaN or an infinity has no integer to round to, so it is stored as 0.
    if (!std::isfinite(value))
        return 0;
    // At the limit, 1.0e7 units become 1,000,000,000 hundredths, which still fits a signed 32-bit
    // integer.
    const double clamped = std::fmax(-kMaxPosition, std::fmin(kMaxPosition, value));
    return static_cast<std::int32_t>(std::lround(clamped * 100.0));
}

// Appends values to a byte string. It does no checking of its own; the ranges and the order of
// fields are up to the callers.
class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Lowest byte first whatever the machine's own byte order; bits above the requested bytes are
    // dropped.
    void fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f32(float v) { fixed(hr::bitCast<std::uint32_t>(v), 4); }
    void f64(double v) { fixed(hr::bitCast<std::uint64_t>(v), 8); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Zero still takes one byte, which the smallest item sizes passed to Reader::count rely
    // on.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    void svarint(std::int64_t v) { varint(zigzag(v)); }
    void text(std::string_view s) {
        varint(s.size());
        out_.append(s);
    }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Walks a view of the bytes without owning them, so they must outlive it. A failure doesn't throw:
// reads that fail return 0 and the error stays set, so callers may read several fields in a row
// and check once, before they use the values.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t left() const { return in_.size() - at_; }
    // The first reason is kept, since later failures are usually just its consequences.
    void fail(std::string why) {
        if (error_.empty())
            error_ = std::move(why);
    }

    std::uint64_t fixed(int bytes) {
        // Checked before any byte is taken, so at_ can't pass the end and left() can't wrap round.
        if (left() < static_cast<std::size_t>(bytes)) {
            fail("ends in the middle of a record");
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_++])) << (8 * i);
        return v;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(fixed(1)); }
    float f32() { return hr::bitCast<float>(static_cast<std::uint32_t>(fixed(4))); }
    double f64() { return hr::bitCast<double>(fixed(8)); }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, for shifts 0 to 63; a tenth byte that still asks for more is an
        // error.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            if (failed())
                return 0;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
        }
        fail("holds a number that is too long");
        return 0;
    }
    std::int64_t svarint() { return unzigzag(varint()); }
    // A count of items that each take at least `minBytes`, checked against what is left.
    std::uint64_t count(std::uint64_t limit, std::size_t minBytes, const char* what) {
        const std::uint64_t n = varint();
        // The limit is tested first, which also keeps the product from overflowing. A failure
        // returns 0, so the caller's loop or substring takes nothing.
        if (!failed() && (n > limit || n * minBytes > left()))
            fail(std::string("claims more ") + what + " than it holds");
        return failed() ? 0 : n;
    }
    std::string text() {
        const std::uint64_t n = count(kMaxString, 1, "text");
        std::string s(in_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        return s;
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    std::string error_;
};

// Each group of equal frames becomes a head byte, an optional repeat count and then the changed
// values, in the order of the flag bits. readFrames must take them in that same order.
void writeFrames(Writer& w, const std::vector<ControlFrame>& frames) {
    w.varint(frames.size());
    // The first frame is coded against a default one (dt 0, time scale 1, controls 0), and
    // readFrames starts from the same defaults. Changing those defaults in ControlFrame therefore
    // changes what existing files mean.
    ControlFrame prev;
    std::size_t i = 0;
    while (i < frames.size()) {
        const ControlFrame& f = frames[i];
        std::size_t repeat = 1;
        while (i + repeat < frames.size() && frames[i + repeat] == f) ++repeat;
        // Times are compared and subtracted as raw bits, so they come back exactly; close positive
        // floats have close bit patterns, which keeps the difference short.
        const auto dtBits = hr::bitCast<std::uint32_t>(f.dt);
        const auto scaleBits = hr::bitCast<std::uint32_t>(f.timeScale);
        const auto prevDt = hr::bitCast<std::uint32_t>(prev.dt);
        const auto prevScale = hr::bitCast<std::uint32_t>(prev.timeScale);
        std::uint8_t head = 0;
        if (dtBits != prevDt)
            head |= kDtChanged;
        if (scaleBits != prevScale)
            head |= kScaleChanged;
        // Compared in grid steps, because the steps are what is stored: a change too small to
        // reach another step is not written.
        if (gridUnits(f.vertical) != gridUnits(prev.vertical))
            head |= kVerticalChanged;
        if (gridUnits(f.horizontal) != gridUnits(prev.horizontal))
            head |= kHorizontalChanged;
        if (f.jump)
            head |= kJump;
        if (f.brake)
            head |= kBrake;
        // Three equal frames give code 2 and no count. Four give code 3 and a count of 0, ten give
        // code 3 and a count of 6.
        const std::size_t code = repeat <= kRepeatInline ? repeat - 1 : kRepeatInline;
        w.u8(static_cast<std::uint8_t>(head | (code << kRepeatShift)));
        if (code == kRepeatInline)
            w.varint(repeat - kRepeatInline - 1);
        if (head & kDtChanged)
            w.svarint(std::int64_t(dtBits) - std::int64_t(prevDt));
        if (head & kScaleChanged)
            w.svarint(std::int64_t(scaleBits) - std::int64_t(prevScale));
        if (head & kVerticalChanged)
            w.svarint(gridUnits(f.vertical) - gridUnits(prev.vertical));
        if (head & kHorizontalChanged)
            w.svarint(gridUnits(f.horizontal) - gridUnits(prev.horizontal));
        prev = f;
        i += repeat;
    }
}

// A stored difference, refused when larger than any value it could step between.
std::int64_t delta(Reader& r, std::int64_t limit) {
    const std::int64_t d = r.svarint();
    if (d > limit || d < -limit) {
        r.fail("holds a step out of range");
        return 0;
    }
    return d;
}

// The sum is done in 64 bits so that a step below 0 or past 32 bits shows up instead of wrapping.
// After a failure the returned bits mean nothing, and readFrames drops them.
std::uint32_t applyBitsDelta(Reader& r, std::uint32_t prev) {
    const std::int64_t v = std::int64_t(prev) + delta(r, 0xFFFFFFFFll);
    if (v < 0 || v > 0xFFFFFFFFll)
        r.fail("holds a frame value out of range");
    return static_cast<std::uint32_t>(v);
}

// Goes back to whole steps before adding, so rounding can't build up over a long run.
float applyGridDelta(Reader& r, float prev) {
    const std::int64_t units = std::int64_t(gridUnits(prev)) + delta(r, 1ll << 20);
    const float v = static_cast<float>(units) * kControlStep;
    // Written as a negated test so that a NaN would be refused too.
    if (!(std::fabs(v) <= kMaxControl))
        r.fail("holds a control value out of range");
    return v;
}

void readFrames(Reader& r, std::vector<ControlFrame>& frames) {
    // Not read through count(): a few bytes can stand for thousands of equal frames, so the bytes
    // left say nothing about how many there are. The fixed limit bounds the memory instead.
    const std::uint64_t total = r.varint();
    if (total > kMaxFrames)
        r.fail("claims more frames than any run has");
    ControlFrame prev;
    while (!r.failed() && frames.size() < total) {
        const std::uint8_t head = r.u8();
        std::uint64_t repeat = (head >> kRepeatShift) + 1u;
        if ((head >> kRepeatShift) == kRepeatInline)
            repeat = r.varint() + kRepeatInline + 1;
        // Values whose flag is clear carry over from the frame before; jump and brake are set
        // afresh from the head byte.
        ControlFrame f = prev;
        if (head & kDtChanged)
            f.dt = hr::bitCast<float>(applyBitsDelta(r, hr::bitCast<std::uint32_t>(prev.dt)));
        if (head & kScaleChanged)
            f.timeScale =
                hr::bitCast<float>(applyBitsDelta(r, hr::bitCast<std::uint32_t>(prev.timeScale)));
        if (head & kVerticalChanged)
            f.vertical = applyGridDelta(r, prev.vertical);
        if (head & kHorizontalChanged)
            f.horizontal = applyGridDelta(r, prev.horizontal);
        f.jump = (head & kJump) != 0;
        f.brake = (head & kBrake) != 0;
        // Must come before the range checks and the insert, since the values of a failed read are
        // meaningless.
        if (r.failed())
            return;
        // The bits may spell any float, so this is where NaN, infinite, negative and oversized
        // times are turned away.
        if (!(f.dt >= 0.0f && f.dt <= kMaxFrameSeconds) ||
            !(f.timeScale >= 0.0f && f.timeScale <= 100.0f))
            return r.fail("holds a frame time out of range");
        // Subtracting from the total avoids overflow with a huge repeat, and testing before the
        // insert stops a false count from claiming memory.
        if (repeat > total - frames.size())
            return r.fail("holds more frames than it claims");
        frames.insert(frames.end(), static_cast<std::size_t>(repeat), f);
        prev = f;
    }
}

// Each pose is stored as four differences in hundredths, the first one from zero. They are taken
// between rounded values, so rounding errors don't add up along the track.
void writeTrack(Writer& w, const std::vector<Pose>& track) {
    w.varint(track.size());
    std::int32_t prev[4] = {0, 0, 0, 0};
    for (const Pose& p : track) {
        const std::int32_t now[4] = {centi(p.x), centi(p.y), centi(p.z), centi(p.yaw)};
        for (int k = 0; k < 4; ++k) {
            w.svarint(std::int64_t(now[k]) - prev[k]);
            prev[k] = now[k];
        }
    }
}

void readTrack(Reader& r, std::vector<Pose>& track) {
    // Four numbers of at least one byte each make up a pose.
    const std::uint64_t n = r.count(kMaxFrames, 4, "track poses");
    std::int64_t at[4] = {0, 0, 0, 0};
    for (std::uint64_t i = 0; i < n && !r.failed(); ++i) {
        // The sums stay in 64 bits and are range-checked on each pass, so a long chain of large
        // steps can't overflow.
        for (auto& v : at) v += delta(r, 4'000'000'000ll);
        for (auto v : at)
            if (std::fabs(double(v)) / 100.0 > kMaxPosition)
                return r.fail("holds a track pose out of range");
        track.push_back({at[0] / 100.0, at[1] / 100.0, at[2] / 100.0, at[3] / 100.0});
    }
}

// Rounds and divides just as writeTrack and readTrack do between them, so the doubles match bit
// for bit: 1.237 becomes 124 and then 1.24.
Pose storedPose(const Pose& p) {
    auto grid = [](double v) {
        return centi(v) / 100.0;
    };
    return {grid(p.x), grid(p.y), grid(p.z), grid(p.yaw)};
}

}  // namespace

// A value already on the grid comes back unchanged, so applying this twice is harmless. NaN and
// infinities become 0, and the rest is held within 32 either way: 0.3 becomes 307/1024, or
// 0.2998046875.
float quantizeControl(float value) {
    if (!std::isfinite(value))
        return 0.0f;
    const float clamped = std::fmax(-kMaxControl, std::fmin(kMaxControl, value));
    return static_cast<float>(gridUnits(clamped)) * kControlStep;
}

// The frames and controls should already be on the grid, and the track put through trackPose, if
// the decoded run is to equal this one. Any change to the fields or their order needs the same
// change in decode and a new kFormatVersion.
std::string encode(const Recording& run) {
    Writer w;
    w.text(run.gameVersion);
    w.fixed(run.seed, 4);
    w.svarint(run.horse);
    w.svarint(run.rider);
    w.svarint(run.level);
    w.u8(run.mobile ? 1 : 0);
    w.f64(run.clock.time);
    w.f64(run.clock.realtime);
    w.fixed(run.clock.frameCount, 8);
    w.f64(run.clock.fixedRemainder);
    w.text(run.randomState);
    w.varint(run.prefs.size());
    for (const Pref& p : run.prefs) {
        w.text(p.key);
        w.u8(p.isFloat ? 1 : 0);
        if (p.isFloat)
            w.f32(p.floatValue);
        else
            w.fixed(static_cast<std::uint32_t>(p.intValue), 4);
    }
    writeFrames(w, run.frames);
    w.varint(run.events.size());
    std::uint32_t lastFrame = 0;
    for (const Event& e : run.events) {
        // An unsigned difference, so the events must be in frame order. Several events on one
        // frame store 0 after the first.
        w.varint(e.frame - lastFrame);
        lastFrame = e.frame;
        // The kind uses the low seven bits and the top bit says whether the event came before the
        // frame, so kinds must stay below 128.
        w.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(e.kind) |
                                       (e.beforeFrame ? kBeforeFrame : 0)));
        w.svarint(e.arg);
    }
    writeTrack(w, run.track);
    const Outcome& o = run.outcome;
    w.fixed(static_cast<std::uint32_t>(o.coins), 4);
    w.f32(o.score);
    w.f32(o.distance);
    for (float v : o.position) w.f32(v);
    for (float v : o.rotation) w.f32(v);

    // The payload is finished first because its length goes in front of it and its checksum
    // behind.
    const std::string& payload = w.bytes();
    Writer file;
    for (char c : kMagic) file.u8(static_cast<std::uint8_t>(c));
    file.fixed(kFormatVersion, 2);
    file.fixed(payload.size(), 4);
    file.bytes() += payload;
    file.fixed(crc32(payload), 4);
    // bytes() returns a reference, so without the move the whole file would be copied.
    return std::move(file.bytes());
}

// Tests run from the outside in, so that the reason given is the most telling one: magic, header
// size, version, length, checksum, then the contents.
DecodeResult decode(std::string_view bytes) {
    DecodeResult result;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        result.error = "not a recorded run";
        return result;
    }
    if (bytes.size() < kHeaderBytes) {
        result.error = "truncated: the header is cut short";
        return result;
    }
    Reader head(bytes.substr(4, kHeaderBytes - 4));
    const auto version = static_cast<std::uint16_t>(head.fixed(2));
    const std::uint64_t length = head.fixed(4);
    // Comes before the length and checksum tests, so a file of another format is reported as such
    // and not as damaged.
    if (version != kFormatVersion) {
        result.error = "recorded in file format version " + std::to_string(version) +
                       "; this game reads version " + std::to_string(kFormatVersion);
        return result;
    }
    // Computed in 64 bits, where the largest 32-bit length can't wrap.
    const std::uint64_t want = kHeaderBytes + length + kChecksumBytes;
    if (bytes.size() < want) {
        result.error =
            "truncated: " + std::to_string(bytes.size()) + " of " + std::to_string(want) + " bytes";
        return result;
    }
    if (bytes.size() > want) {
        result.error = "has " + std::to_string(bytes.size() - want) + " stray bytes at its end";
        return result;
    }
    const std::string_view payload = bytes.substr(kHeaderBytes, static_cast<std::size_t>(length));
    Reader tail(bytes.substr(kHeaderBytes + payload.size()));
    if (static_cast<std::uint32_t>(tail.fixed(4)) != crc32(payload)) {
        result.error = "damaged or edited: its checksum does not match";
        return result;
    }

    Reader r(payload);
    Recording run;
    run.gameVersion = r.text();
    run.seed = static_cast<std::uint32_t>(r.fixed(4));
    run.horse = static_cast<std::int32_t>(r.svarint());
    run.rider = static_cast<std::int32_t>(r.svarint());
    run.level = static_cast<std::int32_t>(r.svarint());
    run.mobile = r.u8() != 0;
    run.clock.time = r.f64();
    run.clock.realtime = r.f64();
    run.clock.frameCount = r.fixed(8);
    run.clock.fixedRemainder = r.f64();
    // The negation also refuses a NaN remainder, which fails both comparisons.
    if (!r.failed() && !(std::isfinite(run.clock.time) && std::isfinite(run.clock.realtime) &&
                         run.clock.fixedRemainder >= 0.0 && run.clock.fixedRemainder < 1.0))
        r.fail("holds a clock out of range");
    run.randomState = r.text();
    // The smallest setting is 6 bytes: an empty key's length, the type and a 4-byte value.
    const std::uint64_t prefs = r.count(kMaxString, 6, "saved settings");
    for (std::uint64_t i = 0; i < prefs && !r.failed(); ++i) {
        Pref p;
        p.key = r.text();
        const std::uint8_t type = r.u8();
        if (type > 1)
            r.fail("holds a saved setting of unknown type");
        p.isFloat = type == 1;
        if (p.isFloat)
            p.floatValue = r.f32();
        else
            p.intValue = static_cast<std::int32_t>(r.fixed(4));
        run.prefs.push_back(std::move(p));
    }
    readFrames(r, run.frames);
    // An event takes at least 3 bytes: frame step, kind and argument.
    const std::uint64_t events = r.count(kMaxFrames, 3, "events");
    std::uint64_t frame = 0;
    for (std::uint64_t i = 0; i < events && !r.failed(); ++i) {
        frame += r.varint();
        const std::uint8_t byte = r.u8();
        const std::uint8_t kind = byte & static_cast<std::uint8_t>(~kBeforeFrame);
        const std::int64_t arg = r.svarint();
        if (r.failed())
            break;
        // A frame equal to the number of frames is allowed, for an event that came after the last
        // one ran.
        if (frame > run.frames.size())
            r.fail("holds an event after its last frame");
        else if (kind == 0 || kind > kLastEventKind)
            r.fail("holds an event of unknown kind");
        else if (arg < INT32_MIN || arg > INT32_MAX)
            r.fail("holds an event value out of range");
        else
            run.events.push_back({static_cast<std::uint32_t>(frame), static_cast<EventKind>(kind),
                                  static_cast<std::int32_t>(arg), (byte & kBeforeFrame) != 0});
    }
    readTrack(r, run.track);
    Outcome& o = run.outcome;
    o.coins = static_cast<std::int32_t>(r.fixed(4));
    o.score = r.f32();
    o.distance = r.f32();
    for (float& v : o.position) v = r.f32();
    for (float& v : o.rotation) v = r.f32();
    // A payload must be used up exactly; leftover bytes mean that the reader and the file disagree
    // about the layout.
    if (!r.failed() && r.left() != 0)
        r.fail("holds " + std::to_string(r.left()) + " bytes after its end");
    if (r.failed()) {
        result.error = "damaged: it " + r.error();
        return result;
    }
    result.run = std::move(run);
    return result;
}

// The track is taken to start at 0 seconds with one pose per kTrackPeriod. Negative or NaN times
// give nullopt.
std::optional<Pose> poseAt(const std::vector<Pose>& track, double seconds) {
    if (track.empty() || !(seconds >= 0.0))
        return std::nullopt;
    const double at = seconds / kTrackPeriod;
    const auto i = static_cast<std::size_t>(at);
    // The last pose has no successor to blend with, so it is held for one more period: with three
    // poses, an index of 2 returns the last and 3 returns nullopt.
    if (i + 1 >= track.size())
        return i + 1 == track.size() ? std::optional<Pose>(track.back()) : std::nullopt;
    const double t = at - static_cast<double>(i);
    const Pose& a = track[i];
    const Pose& b = track[i + 1];
    double turn = b.yaw - a.yaw;  // the short way round
    // From 350 to 10 degrees the plain difference is -340; adding a full turn gives 20, so halfway
    // is 360. The result is not brought back below 360.
    turn -= 360.0 * std::round(turn / 360.0);
    return Pose{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.yaw + turn * t};
}

// Keeps the track on its stored grid, so a run read back equals the one written.
Pose trackPose(const Pose& p) {
    return storedPose(p);
}

}  // namespace hr::runs
