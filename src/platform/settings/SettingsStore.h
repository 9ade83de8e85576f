// The persistent key-value store of the game's settings: 32-bit integers and strings, read from
// memory, every change written through at once to an SQLite file (settings.db) in the data folder.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace ak {

// Reads never touch the disk. A change returns true once it is committed to the file, false when
// it lives in memory only (no file, read-only folder, full disk); such changes are retried with
// the next change and written as soon as the file accepts them again.
//
// A damaged file is moved aside (settings.db.corrupt-<time>) and the store starts again from the
// backup (settings.db.bak, refreshed at every open that finds the file sound) or empty; a
// missing or empty settings.db next to a backup is restored too, so starting over means deleting
// both. When the file cannot be read or the backup cannot be put in its place, the backup's
// values are read and the store goes on in memory, leaving every file as it was.
// While open, the file is locked to this process. Nothing throws. Main thread only.
class SettingsStore {
public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_DATA_HOME/antarkota, else $HOME/.local/share/antarkota (empty if there is no home).
    static std::filesystem::path defaultDataDir();

    // Creates the folder when needed and loads the stored values into memory (replacing what is
    // in memory). False when changes cannot be saved there; whatever could be read is still
    // loaded, and the store goes on in memory.
    bool open(const std::filesystem::path& dataDir);
    void close();
    // True while changes reach the file.
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& filePath() const { return path_; }

    // A key that holds the other type reads as the default.
    int getInt(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    bool hasKey(std::string_view key) const;
    // What a key holds. A value the file keeps in a form the store cannot hold (beyond 32 bits, a
    // fraction, empty) was left out at opening, so it reads as absent.
    enum class Kind { Absent, Int, String };
    Kind kindOf(std::string_view key) const;

    bool setInt(std::string_view key, int value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Changes made while a batch is alive reach the file together, in one transaction, when the
    // last batch ends: a purchase is never stored as the bus without its payment. Inside a batch
    // the setters report success for the memory copy; the batch's end says whether it was saved.
    class Batch {
    public:
        explicit Batch(SettingsStore& store) : store_(store) { ++store_.batchDepth_; }
        ~Batch() { end(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Saves now; false when the file refused (the changes stay in memory, as for any write).
        bool end();

    private:
        SettingsStore& store_;
        bool ended_ = false;
        bool saved_ = true;
    };

private:
    using Value = std::variant<int, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    enum class OpenResult { Writable, ReadOnly, Damaged, Failed };
    // Stuck: the backup is sound but cannot be put in place (a full disk, a read-only folder).
    enum class Restore { Done, Nothing, Stuck };

    bool change(std::string_view key);
    bool flush();
    int writeKey(const std::string& key);
    OpenResult openFile(Map& loaded, std::string& why);
    bool readOnlyLoad(const std::filesystem::path& file, Map& loaded, std::string& why);
    bool readCopy(const std::filesystem::path& file, Map& loaded, std::string& why);
    bool prepareStatements(std::string& why);
    void closeDb();
    void refreshBackup();
    Restore restoreBackup();
    bool readBackup(Map& loaded, std::string& why);
    bool backupHoldsData();
    bool keepBackupInMemory(std::string_view why);
    bool moveAside(const std::filesystem::path& file, std::string_view why);

    Map values_;
    std::filesystem::path dir_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    // Changes the file has not taken yet (the memory copy is the truth for these keys).
    std::set<std::string, std::less<>> unsaved_;
    bool unsavedWipe_ = false;
    bool failing_ = false;
    int batchDepth_ = 0;
};

}  // namespace ak
