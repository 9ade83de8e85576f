// The settings store: values and their types, persistence, and what happens when the file or the
// folder lets us down.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "SettingsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;
using namespace ak::test;

namespace {

// Pasted into an SQL text, the quote would end the string and the rest would run as a statement.
// It serves as both key and value, so both paths into the database are covered.
const std::string kTricky = "'); DROP TABLE settings; --";
// The explicit length is needed: built from the literal alone, the string would stop at the NUL
// and be just "a".
const std::string kWithNul = std::string("a\0b", 3);

// A few values of every sort, written and then checked (from memory or after reopening).
void writeSample(SettingsStore& s) {
    // The store must be open, since a write to one that is not reports false and would fail these
    // checks.
    EXPECT_TRUE(s.setInt("Currency", 1000000));
    // The two ends of the int range must pass unchanged. A stored integer beyond them reads as
    // absent, as a later test shows.
    EXPECT_TRUE(s.setInt("min", INT_MIN));
    EXPECT_TRUE(s.setInt("max", INT_MAX));
    // Zero, and the empty text below, look the same as the built-in defaults, so expectSample asks
    // hasKey as well and passes a different default.
    EXPECT_TRUE(s.setInt("zero", 0));
    EXPECT_TRUE(s.setString("Kota", "satu"));
    EXPECT_TRUE(s.setString("empty", ""));
    // The escapes are UTF-8 characters of three and four bytes, which must come back byte for
    // byte.
    EXPECT_TRUE(s.setString("unicode", "Rp 1.000 \xE2\x82\xAC \xF0\x9F\x9A\x8C"));
    EXPECT_TRUE(s.setString(kTricky, kTricky));
    EXPECT_TRUE(s.setString(kWithNul, kWithNul));
    EXPECT_TRUE(s.setInt("", 7));
}

// Takes any store that should hold the sample, so one set of checks covers both memory and a
// reopened file.
void expectSample(const SettingsStore& s) {
    EXPECT_EQ(s.getInt("Currency"), 1000000);
    EXPECT_EQ(s.getInt("min"), INT_MIN);
    EXPECT_EQ(s.getInt("max"), INT_MAX);
    EXPECT_TRUE(s.hasKey("zero"));
    // The default of 5 gives a lost key away: it would read as 5, where the stored value is 0.
    EXPECT_EQ(s.getInt("zero", 5), 0);
    EXPECT_EQ(s.getString("Kota"), "satu");
    EXPECT_TRUE(s.hasKey("empty"));
    EXPECT_EQ(s.getString("empty", "x"), "");
    EXPECT_EQ(s.getString("unicode"), "Rp 1.000 \xE2\x82\xAC \xF0\x9F\x9A\x8C");
    EXPECT_EQ(s.getString(kTricky), kTricky);
    EXPECT_EQ(s.getString(kWithNul), kWithNul);
    EXPECT_FALSE(s.hasKey("a"));  // the NUL is part of the key
    EXPECT_EQ(s.getInt(""), 7);
}

}  // namespace

// Everything here happens on one open store. Whether the file agrees is left to
// ValuesSurviveReopening.
TEST(SettingsStore, TypeRulesAndDefaults) {
    ScratchDir dir;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.data()));
    EXPECT_FALSE(s.hasKey("CarID"));
    EXPECT_EQ(s.getInt("CarID"), 0);
    EXPECT_EQ(s.getInt("CarID", -3), -3);
    EXPECT_EQ(s.getString("Setir"), "");
    EXPECT_EQ(s.getString("Setir", "Kiri"), "Kiri");

    writeSample(s);
    expectSample(s);

    // The other type reads as the default, but the key is there.
    EXPECT_EQ(s.getString("Currency", "none"), "none");
    EXPECT_EQ(s.getInt("Kota", -1), -1);
    // Empty text is not turned into 0: it is text, so the caller's default comes back.
    EXPECT_EQ(s.getInt("empty", 9), 9);
    // A write of the other type replaces the value and its type.
    EXPECT_TRUE(s.setString("Currency", "lots"));
    EXPECT_EQ(s.getInt("Currency", -1), -1);
    EXPECT_EQ(s.getString("Currency"), "lots");
    EXPECT_TRUE(s.setInt("Kota", 3));
    EXPECT_EQ(s.getString("Kota", "?"), "?");
    EXPECT_EQ(s.getInt("Kota"), 3);
    // A numeric-looking string stays a string.
    EXPECT_TRUE(s.setString("Tiket", "200000"));
    // Text is not parsed on reading, so the number is out of reach for getInt until it is written
    // with setInt.
    EXPECT_EQ(s.getInt("Tiket", -1), -1);

    EXPECT_TRUE(s.deleteKey("Kota"));
    EXPECT_FALSE(s.hasKey("Kota"));
    EXPECT_EQ(s.getInt("Kota", 4), 4);
    // Deleting a key that does not exist counts as success, so callers need not ask hasKey first.
    EXPECT_TRUE(s.deleteKey("never-there"));
    EXPECT_TRUE(s.deleteAll());
    EXPECT_FALSE(s.hasKey("Currency"));
    EXPECT_FALSE(s.hasKey(kTricky));
    // The store must stay usable after a wipe, without being opened again.
    EXPECT_TRUE(s.setInt("Currency", 5));
    EXPECT_EQ(s.getInt("Currency"), 5);
}

TEST(SettingsStore, ValuesSurviveReopening) {
    ScratchDir dir;
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        writeSample(s);
        // These three keys are written more than once, so the file must end up with the last
        // state: gone deleted, twice at 2, and retyped as a number although it began as text.
        EXPECT_TRUE(s.setInt("gone", 1));
        EXPECT_TRUE(s.deleteKey("gone"));
        EXPECT_TRUE(s.setInt("twice", 1));
        EXPECT_TRUE(s.setInt("twice", 2));
        EXPECT_TRUE(s.setString("retyped", "text first"));
        EXPECT_TRUE(s.setInt("retyped", 8));
    }
    // The store is closed by now, and these helpers look at the file itself. A wrong type in the
    // file would not show through a store that still answers from memory.
    EXPECT_EQ(integrityOf(dir.db()), "ok");
    EXPECT_EQ(storedTypeOf(dir.db(), "max"), "integer");
    EXPECT_EQ(storedTypeOf(dir.db(), "Kota"), "text");
    EXPECT_EQ(storedTypeOf(dir.db(), "retyped"), "integer");
    EXPECT_EQ(storedTypeOf(dir.db(), "gone"), "absent");
    // The injection-looking key went in as data: the table is still there and holds it.
    EXPECT_EQ(storedTypeOf(dir.db(), kTricky), "text");
    {
        SettingsStore s;
        log::Capture capture;
        ASSERT_TRUE(s.open(dir.data()));
        // A file that was closed properly must open without a complaint, so a warning in the log
        // stays meaningful.
        EXPECT_EQ(capture.count(log::Level::Warning) + capture.count(log::Level::Error), 0);
        expectSample(s);
        EXPECT_FALSE(s.hasKey("gone"));
        EXPECT_EQ(s.getInt("twice"), 2);
        // The wipe and the write after it must reach the file in this order, or the new value
        // would be wiped too.
        EXPECT_TRUE(s.deleteAll());
        EXPECT_TRUE(s.setString("after", "wipe"));
    }
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.data()));
    EXPECT_FALSE(s.hasKey("Currency"));
    EXPECT_FALSE(s.hasKey(kTricky));
    EXPECT_EQ(s.getString("after"), "wipe");
    // Opening again replaces whatever was in memory.
    EXPECT_TRUE(s.setInt("x", 1));
    // A second store on a folder of its own, which open has to create. It must not see what the
    // first one holds, so nothing may be shared between stores.
    SettingsStore other;
    ASSERT_TRUE(other.open(dir.data() / "elsewhere"));
    EXPECT_FALSE(other.hasKey("after"));
}

// A value too large to save must not block the others. On a full disk the backlog waits for the
// next write that fits; here the later writes must be saved although this value is not.
TEST(SettingsStore, OversizedValueStaysInMemoryAndHoldsNothingBack) {
    ScratchDir dir;
    {
        log::Capture capture;
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        // 2 << 20 is 2097152 bytes, or 2 MiB.
        const std::string huge(2 << 20, 'x');
        EXPECT_FALSE(s.setString("gambarBody", huge));
        EXPECT_EQ(s.getString("gambarBody"), huge);
        // The single line belongs to the oversized value. The two writes that follow must add no
        // error, so the count is checked before them and they must report success.
        EXPECT_EQ(capture.count(log::Level::Error), 1);
        EXPECT_TRUE(s.setInt("Currency", 5));
        EXPECT_TRUE(s.setString("Kota", "dua"));
    }
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.data()));
    // The key is missing altogether rather than cut short, because the value was kept in memory
    // and went with the store.
    EXPECT_FALSE(s.hasKey("gambarBody"));
    EXPECT_EQ(s.getInt("Currency"), 5);
    EXPECT_EQ(s.getString("Kota"), "dua");
}

// Before open the store works as a plain map. Changes take effect, but their result is false
// because there is no file behind them.
TEST(SettingsStore, MemoryOnlyUntilOpened) {
    SettingsStore s;
    EXPECT_FALSE(s.persistent());
    EXPECT_FALSE(s.setInt("Currency", 3));  // kept, but not saved anywhere
    EXPECT_EQ(s.getInt("Currency"), 3);
    EXPECT_FALSE(s.deleteAll());
    EXPECT_FALSE(s.hasKey("Currency"));
}

TEST(SettingsStore, DefaultDataDirFollowsTheEnvironment) {
    // Copies the value, since the pointer from getenv may not outlive the setenv calls below. The
    // optional keeps a variable that was unset apart from one that was set to nothing.
    auto saved = [](const char* n) {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    // Both variables are set at first, so the result shows that XDG_DATA_HOME wins over HOME.
    setenv("HOME", "/home/sopir", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/data/xdg/antarkota");
    setenv("XDG_DATA_HOME", "relative/xdg", 1);  // ignored, as the convention says
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/home/sopir/.local/share/antarkota");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::defaultDataDir(), "/home/sopir/.local/share/antarkota");
    // The environment belongs to the whole process, so it is put back for the tests that follow.
    // The checks above are EXPECTs, which carry on after a failure, so this loop is reached either
    // way.
    for (auto [name, value] : {std::pair{"XDG_DATA_HOME", xdg}, std::pair{"HOME", home}}) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
}

namespace {

// A sound database of ours with enough rows to span several pages, in one self-contained file.
void makeMultiPageStore(const fs::path& dataDir) {
    // The store is destroyed when the function returns, and that closes the file before a caller
    // edits its bytes.
    SettingsStore s;
    ASSERT_TRUE(s.open(dataDir));
    // 200 values of 100 characters are 20000 bytes before any overhead, which is more than four
    // pages of 4096.
    for (int i = 0; i < 200; ++i) s.setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
}

}  // namespace

// Each case leaves a main file that the store must not go on using: broken bytes, a header it
// cannot work with, or a sound database whose settings table is not ours. The outcome must be the
// same for them all.
TEST(SettingsStore, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    const struct {
        const char* name;
        std::function<void(const ScratchDir&)> damage;
    } cases[] = {
        {"garbage",
         [](const ScratchDir& d) {
             std::string bytes(8192, '\0');
             // A fixed pattern rather than random bytes, so a failure can be repeated: the first
             // byte is 13 and the second is (7919 + 13) % 251 = 151.
             for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
             writeBytes(d.db(), bytes);
         }},
        {"text", [](const ScratchDir& d) { writeBytes(d.db(), "Currency=1000000\n"); }},
        {"damaged page",
         [](const ScratchDir& d) {
             makeMultiPageStore(d.data());
             std::string bytes = readBytes(d.db());
             // The damage goes into the third page, so the file has to be longer than 16384 bytes.
             ASSERT_GT(bytes.size(), 4u * 4096u);
             // Overwrites bytes 8200 to 12287, the third page except for its first eight bytes.
             // The database header on the first page stays valid, so the damage shows only when
             // the contents are read.
             for (size_t i = 2 * 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             writeBytes(d.db(), bytes);
         }},
        {"unknown schema format",  // SQLite says SQLITE_ERROR, not damage; found by fuzz_settings
         [](const ScratchDir& d) {
             makeMultiPageStore(d.data());
             std::string bytes = readBytes(d.db());
             ASSERT_GT(bytes.size(), 48u);
             // Bytes 44 to 47 of an SQLite header hold the schema format as a big-endian number.
             // This makes it 6, while SQLite knows formats 1 to 4.
             bytes[44] = bytes[45] = bytes[46] = '\0';
             bytes[47] = '\x06';
             writeBytes(d.db(), bytes);
         }},
        {"write version from the future",  // SQLite opens it read-only though the disk would take writes
         [](const ScratchDir& d) {
             makeMultiPageStore(d.data());
             std::string bytes = readBytes(d.db());
             // Byte 18 of the header is the write version. With a value above 2 and a read version
             // it knows, SQLite still reads the file but refuses to write to it.
             bytes[18] = '\xbd';
             writeBytes(d.db(), bytes);
         }},
        {"settings as a view",
         [](const ScratchDir& d) {
             sqlite3* db = nullptr;
             sqlite3_open(d.db().c_str(), &db);
             // The view has the right name and the right columns, so reading from it works, but it
             // cannot take writes. Checking names alone would not tell it from the table.
             sqlite3_exec(db, "CREATE VIEW settings AS SELECT 'key1' AS key, 1 AS value", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"key that is not unique",
         [](const ScratchDir& d) {
             sqlite3* db = nullptr;
             sqlite3_open(d.db().c_str(), &db);
             // The comma after key makes TEXT a column of its own, and that one is the primary
             // key. The column named key is then free to repeat, which the store cannot accept.
             sqlite3_exec(db,
                          "CREATE TABLE settings (key, TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                          "INSERT INTO settings VALUES ('key1', 'x', 1)",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"foreign table",
         [](const ScratchDir& d) {
             sqlite3* db = nullptr;
             sqlite3_open(d.db().c_str(), &db);
             // Here the name is right, but there is neither a key nor a value column.
             sqlite3_exec(db, "CREATE TABLE settings (name TEXT, amount REAL)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // The folder must exist before the damage is done, because sqlite3_open creates a file but
        // not the folders above it.
        fs::create_directories(dir.data());
        c.damage(dir);
        // No backup: this checks the fresh start alone.
        fs::remove(dir.data() / "settings.db.bak");
        // Read after the damage, so it is what the file set aside must match byte for byte.
        const std::string damaged = readBytes(dir.db());

        log::Capture capture;
        SettingsStore s;
        EXPECT_TRUE(s.open(dir.data()));
        EXPECT_TRUE(capture.contains("moved the damaged")) << c.name;
        const auto aside = filesStartingWith(dir.data(), "settings.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readBytes(aside[0]) == damaged);  // kept as it was, for whoever wants to look
        // Several of the damaged files hold a key1, so finding it would mean that contents of the
        // rejected file had come into the fresh store.
        EXPECT_FALSE(s.hasKey("key1"));
        EXPECT_TRUE(s.setInt("Currency", 42));
        // Closing first makes sure that the next store gets its value from the new file.
        s.close();

        SettingsStore again;
        EXPECT_TRUE(again.open(dir.data()));
        EXPECT_EQ(again.getInt("Currency"), 42);
        again.close();
        EXPECT_EQ(integrityOf(dir.db()), "ok");
    }
}

// SQLite's names ignore case, and a schema row may hold its name as a blob: the store must see
// the table SQLite writes to, or every value is lost at the next start (found by fuzz_settings).
TEST(SettingsStore, TheTableIsFoundAsSQLiteFindsIt) {
    // writable_schema lets SQL edit SQLite's own list of tables. The first statement changes the
    // case of the name, the second keeps its letters but stores them as a blob.
    const char* spellings[] = {
        "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET name = 'SETTINGS' WHERE name = 'settings'",
        "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET name = CAST(name AS BLOB) WHERE name = "
        "'settings'",
    };
    for (const char* sql : spellings) {
        SCOPED_TRACE(sql);
        ScratchDir dir;
        {
            SettingsStore s;
            ASSERT_TRUE(s.open(dir.data()));
            ASSERT_TRUE(s.setInt("Currency", 700000));
        }
        // Without a backup the value can come from nowhere but the edited file, so a silent
        // restore cannot pass for success.
        fs::remove(dir.data() / "settings.db.bak");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.db().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        // The edit must leave a file that SQLite itself finds sound, or the test would be about
        // damage instead of the table's name.
        ASSERT_EQ(integrityOf(dir.db()), "ok");

        SettingsStore s;
        EXPECT_TRUE(s.open(dir.data()));
        EXPECT_EQ(s.getInt("Currency"), 700000);
        // Writes to the file found this way. After reopening, the old and the new value must both
        // be there, which shows that reading and writing reach the same table.
        EXPECT_TRUE(s.setInt("Fare", 3000));
        s.close();
        SettingsStore again;
        EXPECT_TRUE(again.open(dir.data()));
        EXPECT_EQ(again.getInt("Currency"), 700000);
        EXPECT_EQ(again.getInt("Fare"), 3000);
    }
}

// Goes through three losses in one folder: a damaged main file, a missing one, and both files bad.
// Each step starts from what the one before it left behind.
TEST(SettingsStore, DamagedFileFallsBackToTheBackup) {
    ScratchDir dir;
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        s.setInt("Currency", 700000);
        s.setString("Kota", "tiga");
    }
    {
        SettingsStore s;  // this open finds the file sound and backs it up
        ASSERT_TRUE(s.open(dir.data()));
        s.setInt("Currency", 650000);  // newer than the backup
    }
    EXPECT_EQ(integrityOf(dir.data() / "settings.db.bak"), "ok");
    // The backup must be complete as one file. With a journal beside it, a restore that took just
    // the main part could miss changes.
    EXPECT_FALSE(fs::exists(dir.data() / "settings.db.bak-wal"));

    writeBytes(dir.db(), std::string(4096, 'x'));
    {
        log::Capture capture;
        SettingsStore s;
        // True, since after the restore the store has a good file again and can save to it.
        EXPECT_TRUE(s.open(dir.data()));
        EXPECT_TRUE(capture.contains("moved the damaged"));
        EXPECT_TRUE(capture.contains("restored from the backup"));
        EXPECT_EQ(s.getInt("Currency"), 700000);  // the backup is as of the last sound open
        EXPECT_EQ(s.getString("Kota"), "tiga");
        EXPECT_EQ(filesStartingWith(dir.data(), "settings.db.corrupt-").size(), 1u);
        // Written after this open took its backup, so the next step can tell the two apart: the
        // backup says 700000, the lost file said 1.
        s.setInt("Currency", 1);
    }
    // A lost main file next to a backup is restored too; the backup was taken at the open
    // above, before Currency became 1.
    fs::remove(dir.db());
    {
        log::Capture capture;
        SettingsStore s;
        EXPECT_TRUE(s.open(dir.data()));
        EXPECT_TRUE(capture.contains("restored from the backup"));
        EXPECT_EQ(s.getInt("Currency"), 700000);
    }
    // Both gone bad: both set aside, and an empty store that works.
    writeBytes(dir.db(), std::string(4096, 'y'));
    // The different filler letters keep the two bad files distinct. With no good copy left, the
    // store has to start empty instead of failing to open.
    writeBytes(dir.data() / "settings.db.bak", std::string(4096, 'z'));
    {
        log::Capture capture;
        SettingsStore s;
        EXPECT_TRUE(s.open(dir.data()));
        EXPECT_TRUE(capture.contains("backup"));
        EXPECT_FALSE(s.hasKey("Currency"));
        EXPECT_TRUE(s.setInt("Currency", 2));
        // A bad backup is set aside under a prefix of its own, so it is not mixed up with main
        // files that were moved earlier.
        EXPECT_EQ(filesStartingWith(dir.data(), "settings.db.bak.corrupt-").size(), 1u);
    }
    SettingsStore s;
    EXPECT_TRUE(s.open(dir.data()));
    EXPECT_EQ(s.getInt("Currency"), 2);
}

// The main file lost in the ways a disk or a hand can lose it, next to a backup that is older
// than it: the player gets the backup's values rather than an empty game. A file that is only
// unreadable is left exactly where it is (and the game goes on in memory); one that is cut short
// is moved aside and the backup takes its place.
TEST(SettingsStore, UnusableMainFileFallsBackToTheBackup) {
    const struct {
        const char* name;
        // Runs with no store open, after the backup was taken and the main file moved on to
        // 650000.
        std::function<void(const ScratchDir&)> spoil;
        bool writable;  // the store takes the backup's place and saves again
    } cases[] = {
        {"zero length", [](const ScratchDir& d) { writeBytes(d.db(), ""); }, true},
        {"truncated mid-page",
         [](const ScratchDir& d) { fs::resize_file(d.db(), fs::file_size(d.db()) / 2 + 1000); }, true},
        {"truncated to its first page", [](const ScratchDir& d) { fs::resize_file(d.db(), 4096); }, true},
        {"replaced by a folder",
         [](const ScratchDir& d) {
             // The folder is given a file so that it is not empty: a plain remove fails on it, and
             // what it holds belongs to someone else.
             fs::remove(d.db());
             fs::create_directories(d.db());
             writeBytes(d.db() / "keep", "someone's");
         },
         false},
        {"unreadable", [](const ScratchDir& d) { fs::permissions(d.db(), fs::perms::none); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        {
            SettingsStore s;
            ASSERT_TRUE(s.open(dir.data()));
            for (int i = 0; i < 200; ++i)
                s.setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
            s.setInt("Currency", 700000);
            s.setString("Setir", "Tilt");
        }
        {
            // The backup made here says 700000 and the main file then says 650000, so the value
            // read later tells which of the two it came from.
            SettingsStore s;  // backs up the values above
            ASSERT_TRUE(s.open(dir.data()));
            s.setInt("Currency", 650000);
        }
        // The cuts need a long file. Ten pages, for instance, are 40960 bytes: half plus 1000 is
        // 21480, which is 1000 bytes into the sixth page.
        ASSERT_GT(fs::file_size(dir.db()), 8u * 4096u);
        c.spoil(dir);
        const std::string backup = readBytes(dir.data() / "settings.db.bak");
        const bool unreadable = std::string(c.name) == "unreadable";
        // The child may become another user, who needs the right to pass through the scratch
        // folder to reach the data folder.
        fs::permissions(dir.root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

        // Giving up root cannot be undone, so it is done in a child and the test itself keeps its
        // rights.
        const std::string failures = inChild([&]() -> std::string {
            // Root reads whatever the permissions say: an unreadable file needs an ordinary user.
            if (unreadable && geteuid() == 0) {
                std::error_code ec;
                // The files go to the new user, so the folder is usable and the main file's
                // missing permissions are the one obstacle: they bar its owner too.
                for (const auto& e : fs::directory_iterator(dir.data(), ec))
                    if (::chown(e.path().c_str(), 65534, 65534) != 0) return "SKIP";
                // The group is changed before the user, because a process that has already given
                // up root may no longer change its group.
                if (::chown(dir.data().c_str(), 65534, 65534) != 0 || setgid(65534) != 0 ||
                    setuid(65534) != 0)
                    return "SKIP";
            }
            std::string out;
            auto check = [&](bool ok, const std::string& what) {
                if (!ok) out += what + "; ";
            };
            log::Capture capture;
            SettingsStore s;
            check(s.open(dir.data()) == c.writable, "open says the wrong thing about saving");
            check(capture.contains("backup"), "no line about the backup");
            // 199 % 26 is 17, so key199 holds a hundred 'r'. As the last of the 200 rows, it shows
            // that the backup was read to its end.
            check(s.getInt("Currency") == 700000 && s.getString("Setir") == "Tilt" &&
                      s.getString("key199") == std::string(100, 'a' + 199 % 26),
                  "the backup's values are not the ones read");
            // Where the main file was left in place there is nothing to save to, so the change
            // must be refused, yet memory takes it in both kinds of case.
            check(s.setInt("Currency", 1) == c.writable, "a change is reported saved or not the wrong way");
            check(s.getInt("Currency") == 1, "the change is not in memory");
            return out;
        });
        // Counts as a failure, not a skip, and continue lets the other cases run.
        if (failures == "SKIP") {
            ADD_FAILURE() << "cannot drop root privileges for the unreadable file";
            continue;
        }
        EXPECT_EQ(failures, "");
        fs::permissions(dir.db(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        EXPECT_TRUE(readBytes(dir.data() / "settings.db.bak") == backup) << "the backup was overwritten";
        if (c.writable) {
            EXPECT_EQ(filesStartingWith(dir.data(), "settings.db.corrupt-").size(), 1u);
            EXPECT_EQ(integrityOf(dir.db()), "ok");
            SettingsStore s;
            ASSERT_TRUE(s.open(dir.data()));
            // The change made in the child was reported as saved, so it must be found by another
            // process as well.
            EXPECT_EQ(s.getInt("Currency"), 1);
        } else {
            EXPECT_EQ(filesStartingWith(dir.data(), "settings.db.corrupt-").size(), 0u);  // left as found
        }
    }
}

TEST(SettingsStore, ValuesOfOtherKindsInTheFileReadAsAbsent) {
    ScratchDir dir;
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        s.setInt("good", 1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(dir.db().c_str(), &db);
    // The rows go in through SQLite directly, since the store has no call that writes such values.
    // 4294967296 is 2 to the power of 32: cut down to 32 bits it would read as 0, so it must be
    // rejected rather than shortened.
    sqlite3_exec(db,
                 "INSERT INTO settings VALUES ('real', 1.5), ('blob', x'00ff'), ('null', NULL), "
                 "('huge', 4294967296)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    log::Capture capture;
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.data()));
    // One warning for each of the four odd rows. The sound row beside them is still loaded.
    EXPECT_EQ(capture.count(log::Level::Warning), 4);
    EXPECT_EQ(s.getInt("good"), 1);
    for (const char* key : {"real", "blob", "null", "huge"}) {
        EXPECT_FALSE(s.hasKey(key)) << key;
        EXPECT_EQ(s.getInt(key, -1), -1) << key;
    }
    EXPECT_TRUE(s.deleteKey("huge"));  // a delete reaches it all the same
    // Closed first, so that the helpers below look at a file the store has finished with.
    s.close();
    EXPECT_EQ(storedTypeOf(dir.db(), "real"), "real");  // left alone in the file
    EXPECT_EQ(storedTypeOf(dir.db(), "huge"), "absent");
}

TEST(SettingsStore, FolderThatCannotBeCreatedKeepsSettingsInMemory) {
    ScratchDir dir;
    // A regular file stands where a folder is needed, so creating the path fails for root as well
    // and no change of user is necessary.
    writeBytes(dir.root() / "file", "not a folder");
    log::Capture capture;
    SettingsStore s;
    EXPECT_FALSE(s.open(dir.root() / "file" / "antarkota"));
    EXPECT_EQ(capture.count(log::Level::Error), 1);
    EXPECT_FALSE(s.persistent());
    // Memory takes each of the five changes although none can be saved. The last one leaves 4.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(s.setInt("Currency", i));
    EXPECT_EQ(s.getInt("Currency"), 4);
    EXPECT_EQ(capture.count(log::Level::Error), 1);  // said once, at open
}

TEST(SettingsStore, ReadOnlyFolderKeepsChangesInMemoryAndTheFileIntact) {
    ScratchDir dir;
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        s.setInt("Currency", 123);
        s.setString("Setir", "Tilt");
    }
    const std::string before = readBytes(dir.db());
    fs::permissions(dir.root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Read and execute without write: files can be listed and opened, but none can be created, not
    // even the journal that SQLite would want beside the database.
    fs::permissions(dir.data(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const std::string failures = inChild([&]() -> std::string {
        // Root writes anywhere: become an ordinary user for this part.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "SKIP";
        std::string out;
        auto check = [&](bool ok, const char* what) {
            if (!ok) out += std::string(what) + "; ";
        };
        log::Capture capture;
        SettingsStore s;
        check(!s.open(dir.data()), "open reported success");
        // Exactly one line at open, and the same count is asked for again at the end, so the
        // refused writes and the wipe must stay silent.
        check(capture.count(log::Level::Error) == 1, "not one error line at open");
        check(s.getInt("Currency") == 123, "stored integer not read");
        check(s.getString("Setir") == "Tilt", "stored string not read");
        for (int i = 0; i < 10; ++i) check(!s.setInt("Currency", 200 + i), "write reported as saved");
        check(s.getInt("Currency") == 209, "memory lost the change");
        check(!s.deleteAll(), "wipe reported as saved");
        check(!s.hasKey("Setir"), "wipe not in memory");
        check(capture.count(log::Level::Error) == 1, "more log lines than one");
        return out;
    });
    if (failures == "SKIP") GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(failures, "");

    // Compared on the parent's side after the child has ended, so a late write at closing would
    // show up too.
    EXPECT_EQ(readBytes(dir.db()), before);
    // The folder must take writes again, or the open below would report false as it did in the
    // child.
    fs::permissions(dir.data(), fs::perms::owner_write, fs::perm_options::add);
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.data()));
    EXPECT_EQ(s.getInt("Currency"), 123);
    EXPECT_EQ(s.getString("Setir"), "Tilt");
}

TEST(SettingsStore, RefusedWritesStayInMemoryAndAreSavedWhenTheDiskRecovers) {
    // A file-size limit makes the disk refuse writes the way a full one does, in this child only.
    ScratchDir dir;
    const std::string failures = inChild([&]() -> std::string {
        // By default SIGXFSZ kills the process that goes over the limit. Ignored, the write fails
        // with an error instead, which the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        std::string out;
        auto check = [&](bool ok, const std::string& what) {
            if (!ok) out += what + "; ";
        };
        log::Capture capture;
        SettingsStore s;
        if (!s.open(dir.data())) return "open failed";
        s.setInt("Currency", 1000000);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit original = limit;
        // Lowers the soft limit to 65536 bytes a file and leaves the hard one alone, so the old
        // value can be restored later without special rights.
        limit.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);

        int firstRefused = -1;
        // About 21 values of 3000 bytes come to 64 KiB, and the overhead brings the limit nearer
        // still, so 200 tries are ample.
        for (int i = 0; i < 200 && firstRefused < 0; ++i) {
            if (!s.setString("big" + std::to_string(i), std::string(3000, 'a' + i % 26))) firstRefused = i;
        }
        // big0 must have been saved, or deleting it below would not be a change to the file. -1
        // would mean that the limit had no effect.
        check(firstRefused > 0, "no write was refused, or the first one was");
        for (int i = 0; i < 5; ++i)
            check(!s.setInt("Currency", 2000000 + i), "write past the limit reported saved");
        check(!s.deleteKey("big0"), "delete past the limit reported saved");
        check(s.getInt("Currency") == 2000004 && !s.hasKey("big0"), "memory lost a change");
        // The refused strings, fares and the delete share one line, as in the test with the full
        // disk.
        check(capture.countContaining("cannot save") == 1, "not exactly one line about the refused writes");

        setrlimit(RLIMIT_FSIZE, &original);
        // One successful write must bring the waiting fare and the waiting delete with it. The
        // parent checks this on the file.
        check(s.setString("Kota", "dua"), "write after recovery not saved");
        check(capture.countContaining("works again") == 1, "recovery not logged");
        s.close();
        std::signal(SIGXFSZ, SIG_DFL);
        return out;
    });
    EXPECT_EQ(failures, "");

    EXPECT_EQ(integrityOf(dir.db()), "ok");
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.data()));
    EXPECT_EQ(s.getInt("Currency"), 2000004);  // what memory held was saved on recovery
    EXPECT_FALSE(s.hasKey("big0"));
    EXPECT_TRUE(s.hasKey("big1"));
    EXPECT_EQ(s.getString("Kota"), "dua");
    // big1 holds 3000 'b', because 1 % 26 is 1. It was saved or waited in memory, and in both
    // cases must be complete.
    EXPECT_EQ(s.getString("big1"), std::string(3000, 'b'));
}

// A batch reaches the file whole or not at all: a process killed inside one leaves the file as
// it was, and one that ends its batch (nested ones included) leaves all of it.
TEST(SettingsStore, ABatchIsSavedWholeOrNotAtAll) {
    ScratchDir dir;
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        ASSERT_TRUE(s.setInt("Currency", 1000000));
    }
    const std::string killed = inChild([&] {
        SettingsStore s;
        if (!s.open(dir.data())) return std::string("open failed");
        // From here on the changes are held together, and they reach the file when this outermost
        // batch ends.
        SettingsStore::Batch purchase(s);
        s.setInt("Car2", 3);
        s.setInt("Currency", 200000);
        SettingsStore::Batch inner(s);
        s.setString("Tujuan", "Kota Dua");
        // Ending the inner batch must not save anything by itself, or Tujuan would be in the file
        // while the rest of the purchase was not.
        inner.end();
        // A kill runs no destructors, so neither the batch nor the store gets to finish its work
        // on the way out.
        raise(SIGKILL);  // before the outer batch ends
        return std::string("not killed");
    });
    // The text begins with the note about the signal because the child died before it could return
    // a message. An early return such as "open failed" would fail here.
    EXPECT_EQ(killed, " [child killed by signal 9]");
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        EXPECT_FALSE(s.hasKey("Car2"));
        EXPECT_FALSE(s.hasKey("Tujuan"));
        // The old amount goes with the missing car: the file shows the state before the purchase,
        // with no part of it applied.
        EXPECT_EQ(s.getInt("Currency"), 1000000);
    }
    const std::string ended = inChild([&] {
        SettingsStore s;
        if (!s.open(dir.data())) return std::string("open failed");
        SettingsStore::Batch purchase(s);
        s.setInt("Car2", 3);
        s.setInt("Currency", 200000);
        s.deleteKey("Tujuan");
        // A true result is a promise that the batch is in the file. The kill right after it tests
        // that promise, since close does not get to run.
        if (!purchase.end()) return std::string("batch not saved");
        raise(SIGKILL);
        return std::string("not killed");
    });
    EXPECT_EQ(ended, " [child killed by signal 9]");
    SettingsStore s;
    ASSERT_TRUE(s.open(dir.data()));
    EXPECT_EQ(s.getInt("Car2"), 3);
    EXPECT_EQ(s.getInt("Currency"), 200000);
    s.close();
    EXPECT_EQ(integrityOf(dir.db()), "ok");
}

TEST(SettingsStore, KindOfTellsNumbersTextAndAbsence) {
    // The store is not opened, as the kind of a value is known from memory alone.
    SettingsStore s;
    // Zero and empty text are what the getters also return for a missing key, so kindOf is what
    // can tell these apart from Absent.
    s.setInt("n", 0);
    s.setString("t", "");
    EXPECT_EQ(s.kindOf("n"), SettingsStore::Kind::Int);
    EXPECT_EQ(s.kindOf("t"), SettingsStore::Kind::String);
    EXPECT_EQ(s.kindOf("none"), SettingsStore::Kind::Absent);
    // A write of the other type changes the kind as well, so the old one must not be remembered.
    s.setString("n", "now text");
    EXPECT_EQ(s.kindOf("n"), SettingsStore::Kind::String);
    s.deleteKey("n");
    EXPECT_EQ(s.kindOf("n"), SettingsStore::Kind::Absent);
}
