// The pictures folder as the desktop names it, its listing, and the thumbnail worker.
#include "platform/device/PictureGallery.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"

namespace ak {

namespace {

// Locates the user's pictures folder, lists the pictures in it and decodes thumbnails in the
// background. A path handed to request waits in queue_ until run, on the worker thread, decodes it
// and puts the result in done_ for takeFinished to collect. mutex_ guards the queue, the results
// and the flags, and is released while a picture is decoded.
std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path();
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs: a quoted value, "$HOME" only at its start.
std::filesystem::path fromUserDirs(const std::filesystem::path& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path file =
        (config && *config ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
        // The key must open the line, so a commented-out or indented setting is passed over. The
        // first line that matches decides the result, even when its value is refused.
        if (line.rfind(key, 0) != 0) continue;
        const size_t end = line.find('"', key.size());
        if (end == std::string::npos) return {};
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            // 5 is the length of "$HOME": with home "/home/me", "$HOME/Photos" becomes
            // "/home/me/Photos".
            value = home.string() + value.substr(5);
        }
        if (value.empty() || value[0] != '/') return {};
        std::filesystem::path p(value);
        // A pictures folder set to the home folder itself means "none" in that file's terms.
        if (p.lexically_normal() == home.lexically_normal() ||
            p.lexically_normal() == (home / "").lexically_normal())
            return {};
        return p;
    }
    return {};
}

bool isPictureName(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".webp";
}

}  // namespace

std::filesystem::path picturesFolder() {
    // The environment's value is returned as it stands; the absolute-path and home-folder checks
    // apply only to the value from the file.
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return env;
    const std::filesystem::path home = homeFolder();
    if (auto p = fromUserDirs(home); !p.empty()) return p;
    return home.empty() ? home : home / "Pictures";
}

std::vector<GalleryEntry> listPictures(const std::filesystem::path& folder, size_t maxEntries) {
    std::vector<GalleryEntry> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) {
        log::warning("Pictures folder \"{}\" cannot be read: {}", folder.string(), ec.message());
        return out;
    }
    // A folder of a hundred thousand files is read no further than this many.
    const size_t scanLimit = std::max<size_t>(maxEntries, 1) * 20;
    size_t scanned = 0;
    // Entries of every kind count towards the limit: 1000 wanted entries allow 20000 scanned. In a
    // larger folder the newest are chosen among those scanned, in whatever order the directory
    // gives them.
    for (; it != end && scanned < scanLimit; it.increment(ec), ++scanned) {
        if (ec) break;
        const auto& e = *it;
        std::error_code fe;
        if (!e.is_regular_file(fe) || !isPictureName(e.path())) continue;
        // A time that cannot be read comes back as the earliest possible one, which sorts the
        // picture last.
        out.push_back({e.path(), e.last_write_time(fe)});
    }
    std::sort(out.begin(), out.end(), [](const GalleryEntry& a, const GalleryEntry& b) {
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.path.filename() < b.path.filename();
    });
    // Cut only after sorting, so the oldest entries are the ones dropped.
    if (out.size() > maxEntries) out.resize(maxEntries);
    return out;
}

// The thread starts inside the initialiser list. worker_ is declared last in the class so that the
// mutex, queue and flags exist before run touches them; keep it last.
ThumbnailLoader::ThumbnailLoader(int side) : side_(std::max(8, side)), worker_([this] { run(); }) {}

// Waiting requests are dropped, but a decode under way is not interrupted: join waits for it to
// end.
ThumbnailLoader::~ThumbnailLoader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void ThumbnailLoader::request(int key, std::filesystem::path path) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(key, std::move(path));
    }
    wake_.notify_one();
}

// Raising generation_ is what drops the picture being decoded: if run noted 4 when it started and
// finds 5 afterwards, it discards the result.
void ThumbnailLoader::cancelAll() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    done_.clear();
    ++generation_;
}

std::vector<ThumbnailLoader::Result> ThumbnailLoader::takeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<Result> out;
    out.swap(done_);
    return out;
}

// True can still leave results in done_, so call takeFinished once more after seeing it.
bool ThumbnailLoader::idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_;
}

void ThumbnailLoader::run() {
    PictureLimits limits;
    limits.maxSide = side_;
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition also covers a request made before the wait began and wake-ups without
        // cause.
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        auto [key, path] = std::move(queue_.front());
        queue_.pop_front();
        const uint64_t generation = generation_;
        busy_ = true;
        // Decoding without the lock keeps request, takeFinished and cancelAll from blocking for
        // the length of a decode.
        lock.unlock();
        Picture p = decodePictureFile(path, limits);
        lock.lock();
        busy_ = false;
        if (generation == generation_) done_.push_back({key, std::move(p)});
    }
}

}  // namespace ak
