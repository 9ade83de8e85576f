// A disk that fills up and a data folder that turns read-only, for real: each in a forked child
// with mounts of its own (a small tmpfs, a read-only bind), so nothing reaches the host.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <functional>
#include <map>
#include <string>

#include "SettingsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;
using namespace ak::test;

namespace {

// The prefix is 32 characters, so with 1500 more a value is over 1532. Each livery write then
// takes real journal space, and the round number appended by the test makes the values differ.
const std::string kLivery = "/storage/emulated/0/DCIM/Camera/" + std::string(1500, 'x');

// What every case stores before the trouble starts.
void writeHistory(SettingsStore& s) {
    // The results are not looked at here: historyProblems reads the values back later. Setir is
    // not among those it reads; the tests use it for a later change and for the reset.
    s.setInt("Currency", 1234567);
    s.setInt("Car1", 3);
    s.setString("Setir", "Tilt");
    // The letter wraps after 26, so old0 and old26 both hold a hundred 'a' and old27 a hundred
    // 'b'. historyProblems rebuilds the strings with the same formula, so the two must change
    // together.
    for (int i = 0; i < 30; ++i) s.setString("old" + std::to_string(i), std::string(100, 'a' + i % 26));
}

// Problems are gathered as text because this also runs in forked children, which report to the
// test through the string they return. An empty result means the history is intact. The currency
// is passed in since it differs from case to case.
std::string historyProblems(const SettingsStore& s, int currency) {
    std::string out;
    if (s.getInt("Currency") != currency) out += "Currency is " + std::to_string(s.getInt("Currency")) + "; ";
    if (s.getInt("Car1") != 3) out += "the bought bus is gone; ";
    for (int i = 0; i < 30; ++i)
        if (s.getString("old" + std::to_string(i)) != std::string(100, 'a' + i % 26))
            out += "old" + std::to_string(i) + " is not what was stored; ";
    return out;
}

}  // namespace

// Runs the same story twice in one child, on a new tmpfs each time. Once the space comes back
// while the store is open, and once the store closes while the disk is still full.
TEST(SettingsStoreMounts, FullDiskKeepsTheGameOnMemoryAndDamagesNothingStored) {
    ScratchDir dir;
    const std::string failures = inChild([&]() -> std::string {
        // Must come before the first mount, so that the tmpfs stays in the child. Where the system
        // does not allow it, the reason travels back behind "SKIP " and the parent skips.
        if (std::string why = privateMounts(); !why.empty()) return "SKIP " + why;
        std::string out;
        auto check = [&](bool ok, const std::string& what) {
            if (!ok) out += what + "; ";
        };
        for (const bool recovers : {true, false}) {
            const std::string name =
                recovers ? "space comes back while the game runs: " : "the game quits full: ";
            const fs::path disk = dir.root() / (recovers ? "disk-recovers" : "disk-quits");
            // 320 KiB holds the history and its backup, yet leaves so little over that the filler
            // and a few writes use it up.
            if (std::string why = mountTmpfs(disk, 320 * 1024); !why.empty()) return "SKIP " + why;
            const fs::path data = disk / "antarkota";
            const fs::path filler = disk / "other-files";
            {
                // The inner scope destroys this store before the next one opens the same folder.
                SettingsStore s;
                if (!s.open(data)) return name + "cannot open on the empty tmpfs";
                writeHistory(s);
            }
            {
                SettingsStore s;
                s.open(data);
            }  // backs the history up
            // The filler goes in after the history and the backup, because both must already be
            // whole on the disk. The 40 KiB cut from it below are what lets some writes through
            // first.
            check(fillDisk(filler), name + "the tmpfs never filled up");
            // Room for a handful of the game's writes, each a page or two of the journal.
            fs::resize_file(filler, fs::file_size(filler) - 40 * 1024);

            // Capturing starts after the setup, so the counts below cover just the session on the
            // full disk.
            log::Capture capture;
            SettingsStore s;
            check(s.open(data), name + "opening on a nearly full disk failed");
            // A fare and a livery at a time, as the game writes them, until the disk says no.
            int refused = -1, savedCurrency = 1234567;
            std::string savedLivery;
            // A round runs both writes even if the first is refused. If round 12 saves the fare
            // but not the livery, savedCurrency is 1234579, savedLivery ends in 11 and refused is
            // 12, while memory holds the values of round 12.
            for (int i = 1; i <= 400 && refused < 0; ++i) {
                if (s.setInt("Currency", 1234567 + i))
                    savedCurrency = 1234567 + i;
                else
                    refused = i;
                if (s.setString("gambarBody", kLivery + std::to_string(i)))
                    savedLivery = kLivery + std::to_string(i);
                else
                    refused = i;
            }
            // -1 would mean that 400 rounds all fitted, and 1 that nothing was saved in this
            // session. Either way the checks on what was saved before the refusal would prove
            // little.
            check(refused > 1, name + "no write was refused, or the first one was");
            // The last of the ten leaves 200009 in memory, which is the value looked for below.
            for (int i = 0; i < 10; ++i)
                check(!s.setInt("Tiket", 200000 + i), name + "a write on a full disk reported saved");
            check(!s.deleteKey("old0"), name + "a delete on a full disk reported saved");
            // The game plays on with what it has in memory.
            check(s.getInt("Tiket") == 200009 && !s.hasKey("old0") &&
                      s.getInt("Currency") == 1234567 + refused &&
                      s.getString("gambarBody") == kLivery + std::to_string(refused),
                  name + "memory lost a change");
            // At least a dozen changes have been refused by now, but the store may report the
            // trouble just once, at the first refusal.
            check(capture.countContaining("cannot save") == 1,
                  name + "not exactly one line about the full disk");
            check(capture.count(log::Level::Error) == 1, name + "more error lines than that one");

            if (recovers) {
                fs::remove(filler);
                // One small write has to take the whole backlog with it; the reopened store below
                // shows whether it did.
                check(s.setString("Setir", "Kiri"), name + "a write once space is back not saved");
                check(capture.countContaining("works again") == 1, name + "the recovery is not logged");
                const int currency = s.getInt("Currency");
                check(currency == 1234567 + refused, name + "memory lost the refused fare");
                s.close();
                SettingsStore again;
                check(again.open(data), name + "reopening failed");
                // Everything that waited in memory went in with the first write that fitted.
                check(again.getInt("Tiket") == 200009 && !again.hasKey("old0") &&
                          again.getString("Setir") == "Kiri" && again.getInt("Currency") == currency &&
                          again.getString("gambarBody") == kLivery + std::to_string(refused),
                      name + "what waited in memory was not saved");
            } else {
                // The filler is still in place, so closing cannot save the backlog and has to say
                // so. Removing the filler first would make this a different case.
                s.close();
                check(capture.contains("lost at exit"), name + "quitting with unsaved changes is not logged");
                fs::remove(filler);
                SettingsStore again;
                check(again.open(data), name + "reopening failed");
                // Exactly what was committed before the disk filled, nothing of what was refused.
                out += [&] {
                    // The lambda is called on the spot, so that the case name is put in front once
                    // and only when there is something to report.
                    std::string problems = historyProblems(again, savedCurrency);
                    if (again.getString("gambarBody") != savedLivery)
                        problems += "the last saved livery is not there; ";
                    // Tiket was first written after the disk had filled, so finding it would mean
                    // that a write reported as refused had reached the file.
                    if (again.hasKey("Tiket")) problems += "a refused write turned up; ";
                    return problems.empty() ? std::string() : name + problems;
                }();
            }
            // A full disk must not be mistaken for damage, which would move a good file aside.
            check(filesStartingWith(data, "settings.db.corrupt").empty(),
                  name + "a file was taken for damaged");
            check(integrityOf(data / "settings.db") == "ok", name + "the file is damaged");
            check(integrityOf(data / "settings.db.bak") == "ok", name + "the backup is damaged");
            // MNT_DETACH takes the mount out of the tree at once, even if something in it is still
            // in use. The next round mounts a folder of another name.
            umount2(disk.c_str(), MNT_DETACH);
        }
        return out;
    });
    // rfind with position 0 is a test for the prefix, and substr(5) drops "SKIP " to leave the
    // reason. The skip has to happen here, as the child cannot skip a test of the parent.
    if (failures.rfind("SKIP", 0) == 0) GTEST_SKIP() << failures.substr(5);
    EXPECT_EQ(failures, "");
}

// Read-only for root too: a read-only bind mount of the data folder (the drop-root form is in
// SettingsStoreTest). The folder is prepared on the host, mounted read-only in the child, and
// checked byte for byte on the host afterwards.
TEST(SettingsStoreMounts, ReadOnlyMountKeepsTheGameOnMemoryAndTheFilesIntact) {
    const struct {
        const char* name;
        // Runs after the history and its backup are stored and before the folder is recorded, so
        // whatever it does counts as the state to be preserved.
        std::function<void(const ScratchDir&)> prepare;
        int currency;  // what the game must read
    } cases[] = {
        {"sound file", [](const ScratchDir&) {}, 1234567},
        {"a kill left the last changes in the journal",
         [](const ScratchDir& d) {
             const std::string r = inChild([&]() -> std::string {
                 SettingsStore s;
                 if (!s.open(d.data())) return "open failed";
                 s.setInt("Currency", 7654321);
                 // SIGKILL leaves no chance for the store's destructor to run, so the change stays
                 // in the journal instead of being folded into the main file.
                 raise(SIGKILL);
                 return "still alive";
             });
             ASSERT_NE(r.find("killed by signal 9"), std::string::npos) << r;
             // Without the journal file the case would be no different from the sound one.
             ASSERT_TRUE(fs::exists(d.data() / "settings.db-wal"));
         },
         7654321},
        {"damaged file beside its backup",
         [](const ScratchDir& d) { writeBytes(d.db(), std::string(8192, 'x')); }, 1234567},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        {
            SettingsStore s;
            ASSERT_TRUE(s.open(dir.data()));
            writeHistory(s);
        }
        {
            SettingsStore s;
            ASSERT_TRUE(s.open(dir.data()));
        }  // backs the history up
        c.prepare(dir);
        // Maps file names to contents, so the comparison at the end notices a file that was added
        // or removed as well as one that changed.
        std::map<std::string, std::string> before;
        for (const auto& e : fs::directory_iterator(dir.data()))
            before[e.path().filename().string()] = readBytes(e.path());

        const std::string failures = inChild([&]() -> std::string {
            if (std::string why = privateMounts(); !why.empty()) return "SKIP " + why;
            if (std::string why = bindReadOnly(dir.data()); !why.empty()) return "SKIP " + why;
            std::string out;
            auto check = [&](bool ok, const std::string& what) {
                if (!ok) out += what + "; ";
            };
            log::Capture capture;
            SettingsStore s;
            // False here means that nothing can be saved, not that nothing was read: the stored
            // values are checked right below.
            check(!s.open(dir.data()), "open reported success");
            // Damage may bring further lines, so the count is a minimum, but the last line must be
            // the error. The count is tested first, which keeps back() from being called on an
            // empty list.
            check(
                capture.count(log::Level::Error) >= 1 && capture.entries().back().level == log::Level::Error,
                "no error line at open");
            // The number of lines differs between the cases, so it is noted here and compared
            // after the refused writes.
            const int linesAtOpen = static_cast<int>(capture.entries().size());
            out += historyProblems(s, c.currency);
            for (int i = 0; i < 10; ++i) check(!s.setInt("Currency", 200 + i), "a write reported saved");
            check(!s.deleteKey("old1"), "a delete reported saved");
            check(s.getInt("Currency") == 209 && !s.hasKey("old1"), "memory lost a change");
            // The order matters: deleteAll must report false, and only then is memory asked
            // whether the key is gone.
            check(!s.deleteAll() && !s.hasKey("Setir"), "the reset is not in memory or reported saved");
            check(static_cast<int>(capture.entries().size()) == linesAtOpen, "more lines after the open");
            s.close();
            return out;
        });
        if (failures.rfind("SKIP", 0) == 0) GTEST_SKIP() << failures.substr(5);
        EXPECT_EQ(failures, "");

        std::map<std::string, std::string> after;
        for (const auto& e : fs::directory_iterator(dir.data()))
            after[e.path().filename().string()] = readBytes(e.path());
        // EXPECT_TRUE on the comparison keeps whole database files out of the failure message.
        EXPECT_TRUE(before == after) << "the read-only folder changed";
        // On the host the folder takes writes again, so open now succeeds. It must give the same
        // values as under the read-only mount, from the journal or the backup where the case needs
        // them.
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        EXPECT_EQ(historyProblems(s, c.currency), "");
    }
}
