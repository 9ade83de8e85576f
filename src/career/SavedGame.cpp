// The store itself reads a key of the other type as its default without a word; these readers
// say so once per key, since such a value is a damaged save the player would otherwise not see.
#include "career/SavedGame.h"

#include <utility>

#include "platform/settings/SettingsStore.h"

namespace ak {

// Index 2 gives "Car2"; the index is not range-checked, so the caller must pass a real vehicle
// number.
std::string SavedGame::carKey(int index) {
    return "Car" + std::to_string(index);
}

std::string SavedGame::peek(const SettingsStore* store, const TextKey& key) {
    return store ? store->getString(key.name, key.fallback) : std::string(key.fallback);
}

// The store is kept as a bare pointer and not owned, so it must outlive this reader.
SavedGame::SavedGame(SettingsStore* store, std::string who) : store_(store), who_(std::move(who)) {}

bool SavedGame::has(std::string_view key) const {
    return store_ && store_->hasKey(key);
}

bool SavedGame::holdsInt(std::string_view key) const {
    return store_ && store_->kindOf(key) == SettingsStore::Kind::Int;
}

// Checks the kind before reading, because getInt alone would return a default for text and hide
// the damage. Text and absence both come back empty; readAs only words the warning, so it must
// match what the caller then uses.
std::optional<int> SavedGame::findInt(std::string_view key, const char* readAs) const {
    if (!store_) return std::nullopt;
    switch (store_->kindOf(key)) {
        case SettingsStore::Kind::Int:
            return store_->getInt(key);
        case SettingsStore::Kind::String:
            log_.warning(key, "{}: the stored \"{}\" is not a number; it is read as {}", who_, key, readAs);
            break;
        case SettingsStore::Kind::Absent:
            break;
    }
    return std::nullopt;
}

std::optional<int> SavedGame::find(std::string_view key) const {
    return findInt(key, "absent");
}

std::optional<std::string> SavedGame::find(const TextKey& key, bool* wrongType) const {
    // Cleared before any return, so the caller can tell a damaged value from an absent one
    // although both come back empty.
    if (wrongType) *wrongType = false;
    if (!store_) return std::nullopt;
    switch (store_->kindOf(key.name)) {
        case SettingsStore::Kind::String:
            return store_->getString(key.name);
        case SettingsStore::Kind::Int:
            log_.warning(key.name, "{}: the stored \"{}\" is not text; it is read as absent", who_, key.name);
            if (wrongType) *wrongType = true;
            break;
        case SettingsStore::Kind::Absent:
            break;
    }
    return std::nullopt;
}

int SavedGame::get(const IntKey& key) const {
    // The fallback goes in as text so that the log names the value really used: a key with
    // fallback 0 is logged as read as 0.
    return findInt(key.name, std::to_string(key.fallback).c_str()).value_or(key.fallback);
}

std::string SavedGame::get(const TextKey& key) const {
    return find(key).value_or(std::string(key.fallback));
}

bool SavedGame::owned(int index) const {
    // Absent or mistyped counts as 0, and a number other than kOwned (3) also means not owned.
    return find(carKey(index)).value_or(0) == kOwned;
}

void SavedGame::set(const IntKey& key, int value) const {
    if (store_) store_->setInt(key.name, value);
}

void SavedGame::set(const TextKey& key, std::string_view value) const {
    if (store_) store_->setString(key.name, value);
}

void SavedGame::setOwned(int index) const {
    if (store_) store_->setInt(carKey(index), kOwned);
}

}  // namespace ak
