// The player's gallery on the desktop: the pictures folder, the pictures in it, and thumbnails
// decoded on a worker thread so a folder of large photos never stalls a frame.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/PictureFile.h"

namespace ak {

// $XDG_PICTURES_DIR, else XDG_PICTURES_DIR in the user's user-dirs.dirs, else ~/Pictures.
// Empty when there is no home folder to start from.
std::filesystem::path picturesFolder();

struct GalleryEntry {
    std::filesystem::path path;
    std::filesystem::file_time_type modified;
};
// The PNG, JPEG and WebP files directly in the folder (by their names' endings; the decoder
// checks the contents later), newest first, at most maxEntries. Empty, with a log line, for a
// folder that cannot be read.
std::vector<GalleryEntry> listPictures(const std::filesystem::path& folder, size_t maxEntries = 1000);

// Decodes pictures into small ones, one after another on its own thread, in the order asked.
class ThumbnailLoader {
public:
    explicit ThumbnailLoader(int side = 128);
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    void request(int key, std::filesystem::path path);
    // Forgets what has not been started; what is being decoded is dropped when done.
    void cancelAll();
    struct Result {
        int key = 0;
        Picture picture;
    };
    // What has finished since the last call (main thread).
    std::vector<Result> takeFinished();
    bool idle() const;

private:
    void run();
    int side_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<int, std::filesystem::path>> queue_;
    std::vector<Result> done_;
    uint64_t generation_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace ak
