// The game's persistent preference store: a flat map from a case-sensitive
// text key to a 32-bit integer or a 32-bit float. Game components reach it only
// through this interface; the desktop build backs it with FilePrefStore, tests
// and file-less headless runs with MemoryPrefStore, and a phone build would put
// the platform's own store behind it.
//
// Threading: every call is for the main thread. Calls are cheap (a hash lookup
// in memory, no I/O), so components may read and write keys on every frame.
//
// Types: a key holds one type at a time. A write replaces both value and type.
// A read that asks for the other type than the one stored yields the default,
// as if the key were absent; hasKey() still reports the key.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/prefs/PrefMap.h"

namespace hr {

class PrefStore {
public:
    virtual ~PrefStore() = default;

    // The stored integer, or `defaultValue` when the key is absent or holds a float.
    virtual std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const = 0;
    std::int32_t getInt(std::string_view key) const { return getInt(key, 0); }

    // Stores at once: a read later in the same frame, or in the next scene, sees it.
    virtual void setInt(std::string_view key, std::int32_t value) = 0;

    // The stored float, or `defaultValue` when the key is absent or holds an integer.
    virtual float getFloat(std::string_view key, float defaultValue) const = 0;
    float getFloat(std::string_view key) const { return getFloat(key, 0.0f); }

    virtual void setFloat(std::string_view key, float value) = 0;

    // Whether any value, of either type, is stored under the key.
    virtual bool hasKey(std::string_view key) const = 0;

    // Asks for the whole store to reach permanent storage now. Never blocks the
    // frame on disk I/O: a file-backed store hands the write to its background
    // writer at once, skipping the usual coalescing delay.
    virtual void flush() = 0;

    // A copy of every key and value, for --dump-state and scenario checks.
    virtual PrefMap snapshot() const = 0;
};

}  // namespace hr
