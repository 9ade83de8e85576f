// What the game keeps between runs: every stored key once, with its type and its default, and
// typed readers that report a stored value of the wrong type once instead of misreading it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/LogOnce.h"

namespace ak {

class SettingsStore;

class SavedGame {
public:
    struct IntKey {
        std::string_view name;
        int fallback;
    };
    struct TextKey {
        std::string_view name;
        std::string_view fallback;
    };

    // The wallet's balance; only Keuangan writes it.
    static constexpr IntKey Currency{"Currency", 0};
    // The chosen vehicle, an index into the garage's and the driving scene's lists.
    static constexpr IntKey CarID{"CarID", 0};
    // kOwned once vehicle 0 has been granted.
    static constexpr IntKey FirstRun{"FirstRun", 0};
    // The chosen route's fare.
    static constexpr IntKey Tiket{"Tiket", 0};
    // The chosen destination's display name.
    static constexpr TextKey Tujuan{"Tujuan", ""};
    // The chosen route's code; empty drives the first route.
    static constexpr TextKey Kota{"Kota", ""};
    // Present once the driving tutorial has been shown.
    static constexpr TextKey pertama{"pertama", ""};
    static constexpr std::string_view kTutorialShown = "Ya";
    // Steering: "Tombol", "Tilt", "Kiri" or "Kanan"; empty steers like "Kiri".
    static constexpr TextKey Setir{"Setir", ""};
    // "Low", "Medium" or "High"; empty is its own level.
    static constexpr TextKey Graphic{"Graphic", ""};
    static constexpr TextKey Traffic{"Traffic", ""};
    // The hour a drive starts at: "morning" (or empty), "noon", "evening", "night" or "clock"
    // (the device's own hour).
    static constexpr TextKey StartTime{"StartTime", ""};
    // Real minutes a whole game day lasts; absent is the game's default.
    static constexpr IntKey DayLength{"DayLength", 0};
    // The livery picture's path on the device, for the body and for the glass.
    static constexpr TextKey gambarBody{"gambarBody", ""};
    static constexpr TextKey gambarKaca{"gambarKaca", ""};
    // Vehicle N is owned when "Car" + N holds kOwned.
    static constexpr int kOwned = 3;
    static std::string carKey(int index);

    // For a reader asked every frame with nowhere to remember what it logged: the other type
    // reads as the default without a word (the driving-scene manager reports it once).
    static std::string peek(const SettingsStore* store, const TextKey& key);

    // `who` opens every line this reader logs. A missing store reads every key as its default
    // and keeps no change.
    SavedGame(SettingsStore* store, std::string who);

    SettingsStore* store() const { return store_; }
    bool has(std::string_view key) const;
    bool holdsInt(std::string_view key) const;

    // Absent or of the other type: empty; the other type is logged once, as read "as absent".
    std::optional<int> find(std::string_view key) const;
    std::optional<int> find(const IntKey& key) const { return find(key.name); }
    std::optional<std::string> find(const TextKey& key, bool* wrongType = nullptr) const;
    // Absent or of the other type: the key's default; the other type is logged once.
    int get(const IntKey& key) const;
    std::string get(const TextKey& key) const;
    bool owned(int index) const;

    void set(const IntKey& key, int value) const;
    void set(const TextKey& key, std::string_view value) const;
    void setOwned(int index) const;

private:
    std::optional<int> findInt(std::string_view key, const char* readAs) const;

    SettingsStore* store_;
    std::string who_;
    LogOnce log_;
};

}  // namespace ak
