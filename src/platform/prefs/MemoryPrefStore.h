// A preference store that lives and dies with the process: for unit tests of
// game components and for headless runs that must leave no file behind.
#pragma once

#include <utility>

#include "platform/prefs/PrefStore.h"

namespace hr {

class MemoryPrefStore final : public PrefStore {
public:
    MemoryPrefStore() = default;
    // Starts from given contents, e.g. the preference values of a scenario.
    explicit MemoryPrefStore(PrefMap initial) : map_(std::move(initial)) {}

    // The one-argument reads of PrefStore stay visible beside the overrides.
    using PrefStore::getFloat;
    using PrefStore::getInt;
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override {
        return map_.findInt(key).value_or(defaultValue);
    }
    void setInt(std::string_view key, std::int32_t value) override { map_.setInt(key, value); }
    float getFloat(std::string_view key, float defaultValue) const override {
        return map_.findFloat(key).value_or(defaultValue);
    }
    void setFloat(std::string_view key, float value) override { map_.setFloat(key, value); }
    bool hasKey(std::string_view key) const override { return map_.contains(key); }
    // Nothing to persist to.
    void flush() override {}
    PrefMap snapshot() const override { return map_; }

private:
    PrefMap map_;
};

}  // namespace hr
