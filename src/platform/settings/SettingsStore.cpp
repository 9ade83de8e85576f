// SQLite behind the settings map. WAL with synchronous=FULL: a committed change survives a killed
// process and a power cut. The game writes only on player actions (a purchase, a fare, an
// option), so the fsync per change (about 0.2 ms here) is never in a frame's way.
#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <system_error>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace ak {
namespace {

constexpr const char* kFileName = "settings.db";
// Long enough to ride out a checkpoint of another connection, short enough not to freeze a frame.
constexpr int kBusyTimeoutMs = 250;
// Settings are names, codes and file paths. Anything near this size is a fault upstream, and
// written through it would fail on every retry and hold back every later change with it.
constexpr size_t kMaxEntryBytes = 1 << 20;

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    return fs::path(file.string() + std::string(suffix));
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::string messageOf(sqlite3* db, int rc) {
    return db != nullptr && sqlite3_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// SQLITE_OK when PRAGMA integrity_check says "ok", SQLITE_CORRUPT with the first problem otherwise.
int checkIntegrity(sqlite3* db, std::string& problem) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        problem = messageOf(db, rc);
        return rc;
    }
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        problem = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        rc = problem == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        for (char& c : problem) c = c == '\n' ? ' ' : c;  // one log line
        problem = rc == SQLITE_OK ? std::string() : "integrity check: " + problem;
    } else {
        problem = messageOf(db, rc);
    }
    sqlite3_finalize(st);
    return rc;
}

// The kind of the schema entry SQLite itself resolves `name` to ("table", "view", ...; empty when
// none). Asked of the parsed schema: its names ignore case, and the rows of sqlite_schema may hold
// a name of another case or as a blob, which a plain comparison misses while CREATE TABLE IF NOT
// EXISTS still finds the table, and every value written to it is lost at the next start.
int tableKind(sqlite3* db, const char* name, std::string& kind) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT type FROM pragma_table_list WHERE schema = 'main' AND name = ?1 COLLATE NOCASE", -1, &st,
        nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(st);
    const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    kind = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    sqlite3_finalize(st);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int schemaEntries(sqlite3* db, int& count) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    count = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
    "excluded.value";

int stepOnce(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Renames only become durable once the folder itself is synced.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
    return buf;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Anything but a regular file where a store file belongs (a pipe, a socket, a device, a folder):
// opening a pipe to read waits for a writer forever, so such a path is never handed to SQLite.
bool presentButNotAFile(const fs::path& p) {
    std::error_code ec;
    const fs::file_type type = fs::status(p, ec).type();
    return !ec && type != fs::file_type::not_found && type != fs::file_type::regular;
}

bool emptyFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) == 0 && !ec;
}

void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// "file:" URI for read-only opening; anything unusual in the path is percent-encoded.
std::string fileUri(const fs::path& p, std::string_view query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : p.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
            c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// Reads every row into `out`. Values of a kind the store does not hold (a real, a blob, an integer
// beyond 32 bits) stay in the file untouched and read as absent.
template <typename Map>
int loadRows(sqlite3* db, Map& out, const fs::path& file) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k != nullptr ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v >= INT32_MIN && v <= INT32_MAX) {
                    out.insert_or_assign(std::move(key), static_cast<int>(v));
                    continue;
                }
                break;
            }
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                out.insert_or_assign(
                    std::move(key),
                    std::string(t != nullptr ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 1))));
                continue;
            }
            default:
                break;
        }
        log::warning("Settings: \"{}\" in {} holds neither a 32-bit integer nor a string; ignored", key,
                     file.string());
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Copies the whole database `from` into a fresh file `to` in rollback-journal mode (so the copy
// stands alone, without -wal or -shm files). The copy is synced before this returns.
int copyDatabase(sqlite3* from, const fs::path& to, std::string& why) {
    removeQuietly(to);
    removeQuietly(withSuffix(to, "-journal"));
    removeQuietly(withSuffix(to, "-wal"));
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", from, "main");
        if (b == nullptr) {
            rc = sqlite3_errcode(dst);
        } else {
            rc = sqlite3_backup_step(b, -1);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            const int finish = sqlite3_backup_finish(b);
            if (rc == SQLITE_OK) rc = finish;
        }
        // The copied header still says WAL when the source was in WAL.
        if (rc == SQLITE_OK) rc = exec(dst, "PRAGMA journal_mode=DELETE");
    }
    if (rc != SQLITE_OK) why = messageOf(dst, rc);
    if (sqlite3_close(dst) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
    if (rc != SQLITE_OK) removeQuietly(to);
    return rc;
}

uint32_t bigEndian32(const unsigned char* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// The page size a -wal's header gives, 0 when the header is not one or no whole frame follows it.
uint32_t walPageSize(const fs::path& wal) {
    constexpr size_t kHeaderBytes = 32, kFrameHeaderBytes = 24;
    unsigned char header[kHeaderBytes];
    std::ifstream in(wal, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), kHeaderBytes)) return 0;
    const uint32_t magic = bigEndian32(header);
    if (magic != 0x377f0682 && magic != 0x377f0683) return 0;
    uint32_t pageSize = bigEndian32(header + 8);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return 0;
    std::error_code ec;
    const auto size = fs::file_size(wal, ec);
    return !ec && size >= kHeaderBytes + kFrameHeaderBytes + pageSize ? pageSize : 0;
}

// Rebuilds the store a -wal holds when the main file beside it came back empty (a file system
// that lost its blocks). SQLite deletes the -wal of an empty main file on opening, taking it for a
// new database, so the -wal is replayed onto a copy instead: one blank page in front of it is
// enough for SQLite to read the -wal, whose frames bring every page back when they hold the whole
// store. Checked whole, then written to `into` standing alone.
bool recoverFromWal(const fs::path& file, const fs::path& into, std::string& why) {
    const fs::path wal = withSuffix(file, "-wal");
    const uint32_t pageSize = walPageSize(wal);
    if (pageSize == 0) {
        why = "its -wal holds no changes";
        return false;
    }
    const fs::path work = withSuffix(file, ".recover");
    auto clean = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) removeQuietly(withSuffix(work, suffix));
    };
    clean();
    std::error_code ec;
    {
        std::ofstream blank(work, std::ios::binary | std::ios::trunc);
        blank << std::string(pageSize, '\0');
        if (!blank) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::copy_file(wal, withSuffix(work, "-wal"), ec);
    if (ec) {
        why = "cannot copy its -wal: " + ec.message();
        clean();
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(work.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = checkIntegrity(db, why);
    std::string kind;
    if (rc == SQLITE_OK) rc = tableKind(db, "settings", kind);
    std::map<std::string, std::variant<int, std::string>> rows;
    if (rc == SQLITE_OK && kind != "table") {
        why = "its -wal does not hold the whole store";
        rc = SQLITE_CORRUPT;
    }
    if (rc == SQLITE_OK) rc = loadRows(db, rows, file);
    if (rc == SQLITE_OK) rc = copyDatabase(db, into, why);
    if (rc != SQLITE_OK && why.empty()) why = messageOf(db, rc);
    sqlite3_close(db);
    clean();
    return rc == SQLITE_OK;
}

}  // namespace

SettingsStore::~SettingsStore() {
    close();
}

fs::path SettingsStore::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, says the base-directory convention.
    if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "antarkota";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') return {};
    return fs::path(home) / ".local" / "share" / "antarkota";
}

bool SettingsStore::open(const fs::path& givenDir) {
    close();
    // "X/a/../b" names X/b, and created as it stands it would also leave an empty X/a behind. The
    // part that exists is resolved as the system would (a symbolic link's ".." is its target's
    // parent), the rest by its names.
    std::error_code normalEc;
    fs::path dataDir =
        givenDir.empty() ? givenDir : fs::weakly_canonical(fs::absolute(givenDir, normalEc), normalEc);
    if (normalEc) dataDir = givenDir.lexically_normal();
    values_.clear();
    unsaved_.clear();
    unsavedWipe_ = false;
    failing_ = false;
    dir_ = dataDir;
    path_ = dataDir.empty() ? fs::path() : dataDir / kFileName;
    if (dataDir.empty()) {
        log::error("Settings: no data folder; settings are kept in memory only");
        return false;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        log::error("Settings: cannot create the folder {} ({}); settings are kept in memory only",
                   dataDir.string(), ec.message());
        return false;
    }

    const fs::path bak = withSuffix(path_, ".bak");
    const fs::path wal = withSuffix(path_, "-wal");
    if (presentButNotAFile(path_)) return keepBackupInMemory("it is not a regular file");
    if (presentButNotAFile(wal)) return keepBackupInMemory("its -wal is not a regular file");
    if (emptyFile(path_)) {
        // SQLite takes an empty file for a new database and drops the -wal beside it. Beside a
        // backup or a -wal it is a file cut short (a file system that lost its blocks, a copy that
        // ran out of room), and opening it would soon replace the backup with nothing.
        const bool journal = present(wal);
        const fs::path recovered = withSuffix(path_, ".recovered");
        std::string why;
        if (journal && recoverFromWal(path_, recovered, why)) {
            std::error_code ec;
            const bool aside = moveAside(path_, "empty file beside its -wal") && !present(path_);
            if (aside) fs::rename(recovered, path_, ec);
            if (!aside || ec) {
                removeQuietly(recovered);
                return keepBackupInMemory("it is empty");
            }
            syncFolder(dir_);
            log::warning("Settings: {} was empty; the changes in its -wal were recovered", path_.string());
        } else if (journal || present(bak)) {
            if (!moveAside(path_, journal ? "empty file; " + why : "empty file") || present(path_))
                return keepBackupInMemory("it is empty");
        }
    } else if (!present(path_) && present(bak)) {
        // A missing file next to a backup means a restore was cut short (or the file was lost).
        log::warning("Settings: {} is missing; using the backup", path_.string());
    }
    if (!present(path_) && present(bak) && restoreBackup() == Restore::Stuck)
        return keepBackupInMemory("it is missing");

    Map loaded;
    std::string why;
    OpenResult result = openFile(loaded, why);
    if (result == OpenResult::Damaged) {
        moveAside(path_, why);
        if (present(path_)) return keepBackupInMemory("it is damaged");
        if (restoreBackup() == Restore::Stuck) return keepBackupInMemory("it is damaged");
        loaded.clear();
        result = openFile(loaded, why);
        if (result == OpenResult::Damaged) {
            // Cannot happen with a verified backup; start empty rather than loop.
            moveAside(path_, why);
            loaded.clear();
            result = openFile(loaded, why);
        }
    }
    values_ = std::move(loaded);

    switch (result) {
        case OpenResult::Writable:
            // A store that opened empty is a reset or a loss; either way the backup keeps the last
            // game that had anything in it.
            if (!values_.empty() || !backupHoldsData()) refreshBackup();
            return true;
        case OpenResult::ReadOnly:
            log::error("Settings: {} is read-only; changes are kept in memory only", path_.string());
            return false;
        case OpenResult::Failed:
        case OpenResult::Damaged:
            break;
    }
    std::string readWhy;
    // readOnlyLoad leaves values_ alone when it fails; openFile may have read them already.
    const char* read = readOnlyLoad(path_, values_, readWhy) || !values_.empty()
                           ? "the stored values were read"
                       : readBackup(values_, readWhy) ? "the values of the backup were read"
                                                      : "starting from empty settings";
    if (::access(dir_.c_str(), W_OK) != 0) why += "; the folder is not writable";
    log::error("Settings: cannot open {} for writing ({}); {}; changes are kept in memory only",
               path_.string(), why, read);
    return false;
}

// Better the last good state than an empty game, and nothing is written over a file that may
// still hold newer values.
bool SettingsStore::keepBackupInMemory(std::string_view why) {
    std::string readWhy;
    values_.clear();
    if (readBackup(values_, readWhy)) {
        log::error(
            "Settings: {} cannot be used ({}); the values of the backup were read; changes are kept "
            "in memory only",
            path_.string(), why);
    } else {
        log::error(
            "Settings: {} cannot be used ({}) and neither can its backup ({}); changes are kept in "
            "memory only",
            path_.string(), why, readWhy);
    }
    return false;
}

bool SettingsStore::backupHoldsData() {
    Map rows;
    std::string why;
    return readBackup(rows, why) && !rows.empty();
}

bool SettingsStore::readBackup(Map& loaded, std::string& why) {
    const fs::path bak = withSuffix(path_, ".bak");
    if (!present(bak)) {
        why = "there is none";
        return false;
    }
    if (presentButNotAFile(bak)) {
        why = "it is not a regular file";
        return false;
    }
    sqlite3* db = nullptr;
    const std::string uri = fileUri(bak, "mode=ro");
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Map rows;
    if (rc == SQLITE_OK) rc = checkIntegrity(db, why);
    if (rc == SQLITE_OK) rc = loadRows(db, rows, bak);
    if (rc != SQLITE_OK && why.empty()) why = messageOf(db, rc);
    sqlite3_close(db);
    if (rc != SQLITE_OK) return false;
    loaded = std::move(rows);
    return true;
}

SettingsStore::OpenResult SettingsStore::openFile(Map& loaded, std::string& why) {
    why.clear();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
        if (why.empty()) why = messageOf(db, code);
        sqlite3_close(db);
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // One process owns the file while it runs (a second one would see a stale memory copy), and
    // an exclusive WAL needs no shared-memory file beside the database.
    if ((rc = exec(db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return fail(rc);
    // Everything up to the load only reads: a file that turns out not to be ours is moved aside
    // exactly as it was found. A plain error while reading the schema (an unknown schema format,
    // a collation nobody defines) is the file's content, not the disk, so it is damage too.
    auto failRead = [&](int code) {
        if ((code & 0xff) != SQLITE_ERROR) return fail(code);
        if (why.empty()) why = messageOf(db, code);
        sqlite3_close(db);
        return OpenResult::Damaged;
    };
    if ((rc = checkIntegrity(db, why)) != SQLITE_OK) return failRead(rc);
    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    // A file we may write that SQLite opens read-only says so in its header (a write version
    // from the future): that is the file's content, not the disk's permission.
    if (readOnly && ::access(path_.c_str(), W_OK) == 0) {
        why = "its header allows reading only";
        sqlite3_close(db);
        return OpenResult::Damaged;
    }
    std::string kind;
    if ((rc = tableKind(db, "settings", kind)) != SQLITE_OK) return failRead(rc);
    if (!kind.empty() && kind != "table") {
        why = "unexpected layout: settings is a " + kind;
        sqlite3_close(db);
        return OpenResult::Damaged;
    }
    const bool hasTable = !kind.empty();
    // A sound database without our table is another program's file in our place, not a new store:
    // writing our table into it would start a new game over the player's backup.
    int entries = 0;
    if (!hasTable && (rc = schemaEntries(db, entries)) != SQLITE_OK) return failRead(rc);
    if (!hasTable && entries > 0) {
        why = fmt::format("unexpected layout: {} schema entries and no settings table", entries);
        sqlite3_close(db);
        return OpenResult::Damaged;
    }
    // A table of ours takes the store's writes; checked before anything is written.
    sqlite3_stmt* probe = nullptr;
    if (hasTable && (rc = sqlite3_prepare_v2(db, kUpsertSql, -1, &probe, nullptr)) != SQLITE_OK) {
        if ((rc & 0xff) != SQLITE_ERROR) return fail(rc);
        why = "unexpected layout: " + messageOf(db, rc);
        sqlite3_close(db);
        return OpenResult::Damaged;
    }
    sqlite3_finalize(probe);
    if (hasTable && (rc = loadRows(db, loaded, path_)) != SQLITE_OK) {
        if ((rc & 0xff) != SQLITE_ERROR) return fail(rc);
        why = "unexpected layout: " + messageOf(db, rc);
        sqlite3_close(db);
        return OpenResult::Damaged;
    }
    if (readOnly) {
        sqlite3_close(db);
        return OpenResult::ReadOnly;
    }
    if ((rc = exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    rc = exec(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(rc);
    db_ = db;
    if (!prepareStatements(why)) {
        closeDb();
        return OpenResult::Failed;
    }
    return OpenResult::Writable;
}

bool SettingsStore::readOnlyLoad(const fs::path& file, Map& loaded, std::string& why) {
    auto readWith = [&](const char* query) {
        sqlite3* db = nullptr;
        const std::string uri = fileUri(file, query);
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Map rows;
        if (rc == SQLITE_OK) rc = loadRows(db, rows, file);
        if (rc != SQLITE_OK) why = messageOf(db, rc);
        sqlite3_close(db);
        if (rc == SQLITE_OK) loaded = std::move(rows);
        return rc == SQLITE_OK;
    };
    if (readWith("mode=ro")) return true;
    // The changes a killed game left in the -wal are only replayed where SQLite may write its
    // index beside them: a read-only folder needs a private copy of both.
    const bool journal = present(withSuffix(file, "-wal"));
    if (journal && readCopy(file, loaded, why)) return true;
    // "immutable" for a folder that will not even take the lock files; it reads the file alone.
    if (!readWith("immutable=1")) return false;
    if (journal)
        log::warning("Settings: the last changes in {}-wal cannot be read here; older values are shown",
                     file.string());
    return true;
}

// Copies `file` and its -wal into a fresh temporary folder, reads the copy, and removes it.
bool SettingsStore::readCopy(const fs::path& file, Map& loaded, std::string& why) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        why = "no temporary folder: " + ec.message();
        return false;
    }
    std::string pattern = (base / "antarkota-settings-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        why = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    const fs::path tmp(pattern);
    const fs::path copy = tmp / kFileName;
    int rc = SQLITE_CANTOPEN;
    Map rows;
    if (fs::copy_file(file, copy, ec) &&
        fs::copy_file(withSuffix(file, "-wal"), withSuffix(copy, "-wal"), ec)) {
        sqlite3* db = nullptr;
        rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) rc = loadRows(db, rows, file);
        if (rc != SQLITE_OK) why = messageOf(db, rc);
        sqlite3_close(db);
    } else {
        why = "cannot copy it: " + ec.message();
    }
    fs::remove_all(tmp, ec);
    if (rc != SQLITE_OK) return false;
    loaded = std::move(rows);
    return true;
}

bool SettingsStore::prepareStatements(std::string& why) {
    struct {
        sqlite3_stmt** st;
        const char* sql;
    } const statements[] = {
        {&upsert_, kUpsertSql},
        {&erase_, "DELETE FROM settings WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM settings"},
    };
    for (const auto& s : statements) {
        const int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr);
        if (rc != SQLITE_OK) {
            why = messageOf(db_, rc);
            return false;
        }
    }
    return true;
}

void SettingsStore::closeDb() {
    for (sqlite3_stmt** st : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

void SettingsStore::close() {
    if (db_ == nullptr) return;
    if ((!unsaved_.empty() || unsavedWipe_) && !flush()) {
        log::error("Settings: {} change(s) could not be saved to {} and are lost at exit",
                   unsaved_.size() + (unsavedWipe_ ? 1 : 0), path_.string());
    }
    unsaved_.clear();
    unsavedWipe_ = false;
    closeDb();
}

void SettingsStore::refreshBackup() {
    // Written beside, then renamed over: a cut at any point leaves the old backup or the new one.
    const fs::path bak = withSuffix(path_, ".bak");
    const fs::path fresh = withSuffix(path_, ".bak-new");
    std::string why;
    if (copyDatabase(db_, fresh, why) != SQLITE_OK) {
        log::warning("Settings: cannot refresh the backup {} ({})", bak.string(), why);
        return;
    }
    std::error_code ec;
    fs::rename(fresh, bak, ec);
    if (ec) {
        log::warning("Settings: cannot refresh the backup {} ({})", bak.string(), ec.message());
        removeQuietly(fresh);
        return;
    }
    syncFolder(dir_);
}

SettingsStore::Restore SettingsStore::restoreBackup() {
    const fs::path bak = withSuffix(path_, ".bak");
    if (!present(bak)) return Restore::Nothing;
    if (presentButNotAFile(bak)) {
        log::error("Settings: the backup {} is not a regular file; starting from empty settings",
                   bak.string());
        return Restore::Nothing;
    }
    sqlite3* src = nullptr;
    const std::string uri = fileUri(bak, "mode=ro");
    int rc = sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::string why;
    if (rc == SQLITE_OK) rc = checkIntegrity(src, why);
    if (rc == SQLITE_OK) {
        Map probe;
        rc = loadRows(src, probe, bak);
        if (rc != SQLITE_OK) why = messageOf(src, rc);
    } else if (why.empty()) {
        why = messageOf(src, rc);
    }
    if (rc != SQLITE_OK) {
        sqlite3_close(src);
        log::error("Settings: the backup {} cannot be used ({}); starting from empty settings", bak.string(),
                   why);
        if (isDamage(rc)) moveAside(bak, why);
        return Restore::Nothing;
    }
    // From here the backup is sound: a failure is the disk's, and the caller must not start an
    // empty file that the next open would back up over it.
    const fs::path restored = withSuffix(path_, ".restore");
    rc = copyDatabase(src, restored, why);
    sqlite3_close(src);
    if (rc != SQLITE_OK) {
        log::error("Settings: cannot copy the backup {} into place ({})", bak.string(), why);
        return Restore::Stuck;
    }
    // A -wal left beside the main file belongs to the lost file; replayed onto the copy it would
    // corrupt it.
    if ((present(withSuffix(path_, "-wal")) || present(withSuffix(path_, "-shm"))) &&
        !moveAside(path_, "left-over journal")) {
        removeQuietly(restored);
        return Restore::Stuck;
    }
    std::error_code ec;
    fs::rename(restored, path_, ec);
    if (ec) {
        log::error("Settings: cannot put the backup in place of {} ({})", path_.string(), ec.message());
        removeQuietly(restored);
        return Restore::Stuck;
    }
    syncFolder(dir_);
    log::warning("Settings: {} restored from the backup {}", path_.string(), bak.string());
    return Restore::Done;
}

bool SettingsStore::moveAside(const fs::path& file, std::string_view why) {
    const std::string stamp = timestamp();
    fs::path target = withSuffix(file, ".corrupt-" + stamp);
    for (int n = 1; present(target) || present(withSuffix(target, "-wal")); ++n)
        target = withSuffix(file, ".corrupt-" + stamp + "-" + std::to_string(n));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path from = withSuffix(file, suffix);
        if (!present(from)) continue;
        std::error_code ec;
        fs::rename(from, withSuffix(target, suffix), ec);
        if (ec) {
            log::error("Settings: {} is damaged ({}) and cannot be moved aside ({})", from.string(), why,
                       ec.message());
            return false;
        }
    }
    syncFolder(dir_);
    log::error("Settings: moved the damaged {} aside to {} ({})", file.string(), target.string(), why);
    return true;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v != nullptr ? *v : defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

SettingsStore::Kind SettingsStore::kindOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return Kind::Absent;
    return std::holds_alternative<int>(it->second) ? Kind::Int : Kind::String;
}

bool SettingsStore::setInt(std::string_view key, int value) {
    if (key.size() > kMaxEntryBytes) {
        log::error("Settings: a key of {} bytes is more than a setting may hold; it is kept in memory only",
                   key.size());
        values_.insert_or_assign(std::string(key), value);
        if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
        return false;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        const int* old = std::get_if<int>(&it->second);
        if (old != nullptr && *old == value && !unsaved_.contains(key)) return persistent();
        it->second = value;
    }
    return change(key);
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    if (key.size() + value.size() > kMaxEntryBytes) {
        log::error("Settings: \"{}\" is {} bytes, more than a setting may hold; it is kept in memory only",
                   key.substr(0, 64), key.size() + value.size());
        values_.insert_or_assign(std::string(key), std::string(value));
        if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
        return false;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        const std::string* old = std::get_if<std::string>(&it->second);
        if (old != nullptr && *old == value && !unsaved_.contains(key)) return persistent();
        it->second = std::string(value);
    }
    return change(key);
}

bool SettingsStore::deleteKey(std::string_view key) {
    // Written even when memory has no such key: the file may hold it with a value we ignored.
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return change(key);
}

bool SettingsStore::deleteAll() {
    values_.clear();
    if (db_ == nullptr) return false;
    unsaved_.clear();
    unsavedWipe_ = true;
    if (batchDepth_ > 0) return true;
    return flush();
}

bool SettingsStore::change(std::string_view key) {
    if (db_ == nullptr) return false;
    if (!unsaved_.contains(key)) unsaved_.emplace(key);
    if (batchDepth_ > 0) return true;
    return flush();
}

bool SettingsStore::Batch::end() {
    if (ended_) return saved_;
    ended_ = true;
    if (--store_.batchDepth_ > 0 || store_.db_ == nullptr) return saved_ = store_.db_ != nullptr;
    return saved_ = store_.flush();
}

int SettingsStore::writeKey(const std::string& key) {
    auto it = values_.find(key);
    sqlite3_stmt* st = it != values_.end() ? upsert_ : erase_;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
        if (const int* v = std::get_if<int>(&it->second)) {
            sqlite3_bind_int(st, 2, *v);
        } else {
            const std::string& s = std::get<std::string>(it->second);
            sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    return stepOnce(st);
}

// Writes everything the file has not taken yet: one statement in the usual case, one transaction
// when earlier changes are still waiting.
bool SettingsStore::flush() {
    const size_t ops = unsaved_.size() + (unsavedWipe_ ? 1 : 0);
    if (ops == 0) return true;
    const bool transaction = ops > 1;
    int rc = transaction ? exec(db_, "BEGIN IMMEDIATE") : SQLITE_OK;
    if (rc == SQLITE_OK && unsavedWipe_) rc = stepOnce(eraseAll_);
    for (auto it = unsaved_.begin(); rc == SQLITE_OK && it != unsaved_.end(); ++it) rc = writeKey(*it);
    if (rc == SQLITE_OK && transaction) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        const std::string why = messageOf(db_, rc);
        if (sqlite3_get_autocommit(db_) == 0) exec(db_, "ROLLBACK");
        if (!failing_) {
            failing_ = true;
            log::error(
                "Settings: cannot save to {} ({}); changes are kept in memory and saved once the file "
                "accepts them again",
                path_.string(), why);
        }
        return false;
    }
    unsaved_.clear();
    unsavedWipe_ = false;
    if (failing_) {
        failing_ = false;
        log::message("Settings: saving to {} works again; the changes kept in memory are saved",
                     path_.string());
    }
    return true;
}

}  // namespace ak
