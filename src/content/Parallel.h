// Independent pieces of work (pictures painted from their own seed) run on a few threads; the
// results come back in the order the jobs were given, so nothing depends on which ends first.
#pragma once

#include <malloc.h>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace ak::content {

template <typename T>
std::vector<T> runInParallel(const std::vector<std::function<T()>>& jobs) {
    std::vector<T> out(jobs.size());
    std::vector<std::exception_ptr> faults(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            try {
                out[i] = jobs[i]();
            } catch (...) {
                faults[i] = std::current_exception();
            }
        }
    };
    const size_t threads =
        std::min<size_t>(jobs.size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 2));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    // The workers' own heaps keep what their pictures were painted in: give it back at once,
    // or it stays on top of everything the game needs later.
    if (threads > 1) malloc_trim(0);
    // The first fault in job order, as running them one by one would have met it.
    for (const std::exception_ptr& f : faults)
        if (f) std::rethrow_exception(f);
    return out;
}

}  // namespace ak::content
