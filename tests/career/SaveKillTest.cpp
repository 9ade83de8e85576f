// The game's own saving, killed with SIGKILL at random moments a thousand times. The child plays
// what the player does (fares and fuel through the wallet, the garage's purchase, the options
// and route panels, a livery, now and then the reset) with the game's own calls; the parent keeps
// the same story on a plain map, so the expected balance never comes from the code under test.
// After each kill: the store opens without finding damage, the file and its backup pass SQLite's
// integrity check, and the file holds every reported action plus at most part of the next one.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "career/Keuangan.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/SettingsTestSupport.h"

namespace ak::test {
namespace {

using Value = std::variant<int, std::string>;
using State = std::map<std::string, Value>;
using Write = std::function<void(State&)>;

// A player's action: the game's calls (run in the child) and, in order, the writes they make.
struct Action {
    std::string name;
    std::function<void()> game;
    std::vector<Write> writes;
};

// As the garage knows them (MenuManager: "Car<N>" = 3 means owned, the first bus is free).
constexpr int kOwned = 3;
constexpr int kPrices[] = {0, 1000000, 1250000, 1500000, 2000000, 2500000};
constexpr int kBuses = static_cast<int>(std::size(kPrices));
const char* const kCities[][2] = {{"Kota Satu", "satu"},   {"Kota Dua", "dua"},   {"Kota Tiga", "tiga"},
                                  {"Kota Empat", "empat"}, {"Kota Lima", "lima"}, {"Kota Enam", "enam"},
                                  {"Kota Tujuh", "tujuh"}};
const int kFares[] = {200000, 300000, 300000, 400000, 500000, 600000, 700000};
const char* const kOptions[][5] = {{"Setir", "Tombol", "Tilt", "Kiri", "Kanan"},
                                   {"Graphic", "Low", "Medium", "High", "Medium"},
                                   {"Traffic", "Low", "Medium", "High", "Low"}};

std::string carKey(int i) {
    return "Car" + std::to_string(i);
}

int saturated(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int balanceOf(const State& s) {
    auto it = s.find("Currency");
    return it != s.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : 0;
}

Write put(std::string key, Value v) {
    return [key = std::move(key), v = std::move(v)](State& s) { s[key] = v; };
}
Write credit(int amount) {
    return [amount](State& s) { s["Currency"] = saturated(int64_t(balanceOf(s)) + amount); };
}

SettingsStore& store() {
    return *Keuangan::store();
}

// What a start of the menu writes (MenuManager::start): the wallet's load, which resets a store
// that never saw a game, then the first bus and the first destination when they are missing.
Action menuStart(State& m) {
    Action a{"menu start",
             [] {
                 Keuangan::LoadCurrency();
                 SettingsStore& s = store();
                 if (s.getInt("FirstRun") != kOwned) {
                     s.setInt(carKey(0), kOwned);
                     s.setInt("FirstRun", kOwned);
                 }
                 if (!s.hasKey("Tujuan")) {
                     s.setString("Tujuan", kCities[0][0]);
                     s.setString("Kota", kCities[0][1]);
                 }
             },
             {}};
    // The writes follow the same tests on the state as it changes.
    State t = m;
    auto add = [&](Write w) {
        w(t);
        a.writes.push_back(std::move(w));
    };
    if (!t.contains("Currency")) {
        add([](State& s) { s.clear(); });
        add(put("Currency", Keuangan::kStartingCurrency));
    }
    if (auto it = t.find("FirstRun"); it == t.end() || it->second != Value(kOwned)) {
        add(put(carKey(0), kOwned));
        add(put("FirstRun", kOwned));
    }
    if (!t.contains("Tujuan")) {
        add(put("Tujuan", std::string(kCities[0][0])));
        add(put("Kota", std::string(kCities[0][1])));
    }
    return a;
}

// One action picked from what the player could do in state m.
Action nextAction(const State& m, std::mt19937& rng) {
    const unsigned pick = rng() % 100;
    if (pick < 8) {  // a whole drive: the fares stop by stop, the fuel, the route bonus at the finish
        std::vector<int> amounts;
        for (int stop = 0, stops = 2 + static_cast<int>(rng() % 5); stop < stops; ++stop)
            amounts.push_back(1000 * static_cast<int>(50 + rng() % 300));
        amounts.push_back(-1000 * static_cast<int>(20 + rng() % 200));
        amounts.push_back(kFares[rng() % std::size(kFares)]);
        Action a{"drive",
                 [amounts] {
                     for (int v : amounts) v >= 0 ? Keuangan::AddCurrency(v) : Keuangan::DeductCurrency(-v);
                 },
                 {}};
        for (int v : amounts) a.writes.push_back(credit(v));
        return a;
    }
    if (pick < 30) {  // a fare, the route bonus (OngkosManager::Ongkos, GameManager::TotalTerima)
        const int amount = 1000 * static_cast<int>(50 + rng() % 700);
        return {"credit", [amount] { Keuangan::AddCurrency(amount); }, {credit(amount)}};
    }
    if (pick < 50) {  // fuel, a fine (GameManager::TotalBayar)
        const int amount = 1000 * static_cast<int>(10 + rng() % 400);
        return {"debit", [amount] { Keuangan::DeductCurrency(amount); }, {credit(-amount)}};
    }
    if (pick < 65) {  // the garage: buy the bus on show when affordable (MenuManager::BuyCar), else pick it
        const int id = static_cast<int>(rng() % kBuses);
        auto owned = m.find(carKey(id));
        const bool own = owned != m.end() && owned->second == Value(kOwned);
        if (!own && kPrices[id] <= balanceOf(m)) {
            return {"buy " + carKey(id),
                    [id] {
                        SettingsStore::Batch purchase(store());
                        store().setInt(carKey(id), kOwned);
                        Keuangan::DeductCurrency(kPrices[id]);
                    },
                    {put(carKey(id), kOwned), credit(-kPrices[id])}};
        }
        return {"select", [id] { store().setInt("CarID", id); }, {put("CarID", id)}};
    }
    if (pick < 80) {  // the options panel (MenuManager::setOption)
        const auto& o = kOptions[rng() % std::size(kOptions)];
        const std::string value = o[1 + rng() % 4];
        const std::string key = o[0];
        return {"option", [key, value] { store().setString(key, value); }, {put(key, value)}};
    }
    if (pick < 92) {  // the route panel (MenuManager::chooseDestination)
        const size_t c = rng() % std::size(kCities);
        return {"destination",
                [c] {
                    SettingsStore::Batch route(store());
                    store().setInt("Tiket", kFares[c]);
                    store().setString("Tujuan", kCities[c][0]);
                    store().setString("Kota", kCities[c][1]);
                },
                {put("Tiket", kFares[c]), put("Tujuan", std::string(kCities[c][0])),
                 put("Kota", std::string(kCities[c][1]))}};
    }
    if (pick < 99) {  // a livery from the gallery (MenuManager::PasangBody): longer values, the file grows
        const std::string path = "/storage/emulated/0/DCIM/Camera/IMG_" + std::to_string(rng()) +
                                 std::string(40 + rng() % 200, 'x') + ".jpg";
        return {"livery",
                [path] {
                    store().setString("gambarBody", path);
                    store().setString("gambarKaca", path);
                },
                {put("gambarBody", path), put("gambarKaca", path)}};
    }
    // The reset button (Keuangan::ClearData): every key goes, then the starting balance.
    return {"reset",
            [] { Keuangan::ClearData(); },
            {[](State& s) { s.clear(); }, put("Currency", Keuangan::kStartingCurrency)}};
}

// The rows of the file, read with SQLite alone.
State storedRows(const fs::path& file, std::string& error) {
    State rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (sqlite3_column_type(st, 1) == SQLITE_INTEGER)
                rows[key] = sqlite3_column_int(st, 1);
            else
                rows[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

std::string describe(const State& s) {
    std::ostringstream out;
    for (const auto& [k, v] : s) {
        out << k << '=';
        if (const int* i = std::get_if<int>(&v))
            out << *i;
        else
            out << '"' << std::get<std::string>(v).substr(0, 24) << '"';
        out << ' ';
    }
    return out.str();
}

// Child side: plays the actions with the game's calls, reports each one once all its writes are
// committed, and waits to be killed when it runs out.
[[noreturn]] void play(const fs::path& dir, const std::vector<Action>& actions, int reportFd) {
    log::Capture capture;
    SettingsStore s;
    if (!s.open(dir)) _exit(3);
    Keuangan::bind(&s);
    Keuangan::currency = 0;  // a fresh process knows nothing until the wallet loads
    for (int i = 0; i < static_cast<int>(actions.size()); ++i) {
        actions[static_cast<size_t>(i)].game();
        // A refused write is logged as an error: nothing may then be reported as saved.
        if (capture.count(log::Level::Error) > 0) _exit(4);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(5);
    }
    for (;;) pause();
}

TEST(SaveKill, TheGamesSavesSurviveSigkillWithTheWalletExact) {
    ScratchDir dir;
    std::mt19937 rng(20261230);
    State model;  // what the file holds, as verified after the last kill
    // `make killtest` runs a thousand rounds; the suite a short form.
    const char* asked = std::getenv("AK_KILL_ROUNDS");
    const int kRounds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 100;
    constexpr int kActions = 3000;  // more than a child gets through before it is killed
    int partial = 0, freeBus = 0, ranOut = 0, totalReported = 0, resets = 0, purchases = 0, drives = 0,
        lost = 0;
    const auto started = std::chrono::steady_clock::now();

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Action> actions;
        actions.reserve(kActions);
        State walk = model;
        actions.push_back(menuStart(walk));
        for (const Write& w : actions.back().writes) w(walk);
        while (actions.size() < kActions) {
            actions.push_back(nextAction(walk, rng));
            for (const Write& w : actions.back().writes) w(walk);
        }

        // Even rounds: from the fork on, in opening, in the backup's refresh, in the first writes.
        // Odd rounds: in the thick of the writes, each waiting for its fsync, a few a millisecond.
        const bool midStream = round % 2 == 1;
        const KillRound k = killMidway([&](int fd) { play(dir.data(), actions, fd); }, midStream,
                                       std::chrono::microseconds(rng() % (midStream ? 12000 : 6000)));
        ASSERT_EQ(k.error, "");
        const int last = k.last;
        const int done = last + 1;  // actions reported complete
        totalReported += done;
        if (done == kActions) ++ranOut;

        {
            log::Capture capture;
            SettingsStore s;
            ASSERT_TRUE(s.open(dir.data()));
            ASSERT_EQ(capture.count(log::Level::Warning) + capture.count(log::Level::Error), 0)
                << capture.entries().front().text;
        }
        ASSERT_EQ(integrityOf(dir.db()), "ok");
        ASSERT_EQ(integrityOf(dir.data() / "settings.db.bak"), "ok");
        std::string error;
        const State stored = storedRows(dir.db(), error);
        ASSERT_EQ(error, "");

        // Every reported action is in; the one in flight may be there in part, in its own order.
        State expected = model;
        for (int i = 0; i < done; ++i)
            for (const Write& w : actions[static_cast<size_t>(i)].writes) w(expected);
        bool matched = stored == expected;
        if (!matched && done < kActions) {
            const Action& next = actions[static_cast<size_t>(done)];
            // Whole first: a write that changes nothing (the free first bus's payment of 0) would
            // otherwise pass for a partial action.
            State whole = expected;
            for (const Write& w : next.writes) w(whole);
            matched = stored == whole;
            for (size_t w = 0; w < next.writes.size() && !matched; ++w) {
                next.writes[w](expected);
                matched = stored == expected;
                if (matched && w + 1 < next.writes.size()) {
                    ++partial;
                    if (next.name.rfind("buy", 0) == 0) {
                        ++freeBus;
                        ADD_FAILURE() << "a bus without its payment after " << done << " reported actions ("
                                      << next.name << ")\nstored:   " << describe(stored);
                    }
                }
            }
        }
        if (!matched) {
            ++lost;
            ADD_FAILURE() << "lost or foreign changes after " << done << " reported actions (next: "
                          << (done < kActions ? actions[static_cast<size_t>(done)].name : "none")
                          << ")\nstored:   " << describe(stored) << "\nexpected: " << describe(expected);
        }
        for (int i = 0; i < done; ++i) {
            resets += actions[static_cast<size_t>(i)].name == "reset";
            purchases += actions[static_cast<size_t>(i)].name.rfind("buy", 0) == 0;
            drives += actions[static_cast<size_t>(i)].name == "drive";
        }
        model = stored;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The children did real work between kills, resets and purchases among it. Each mid-stream
    // round waited for a report; how many more a child gets through depends on the machine's load.
    EXPECT_GE(totalReported, kRounds / 2);
    EXPECT_GT(purchases, 0);
    EXPECT_GT(drives, 0);
    EXPECT_GT(resets, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(filesStartingWith(dir.data(), "settings.db.corrupt").size(), 0u);
    RecordProperty("reportedActions", totalReported);
    RecordProperty("partialInFlight", partial);
    RecordProperty("busOwnedBeforePaid", freeBus);
    RecordProperty("childRanOut", ranOut);
    RecordProperty("milliseconds", static_cast<int>(seconds * 1000));
    std::printf(
        "killtest: %d rounds, %d lost, in %.1f s: %d actions reported (%d drives, %d purchases, %d resets); "
        "%d kills inside an action (%d between a bus and its payment), %d children ran out\n",
        kRounds, lost, seconds, totalReported, drives, purchases, resets, partial, freeBus, ranOut);
}

}  // namespace
}  // namespace ak::test
