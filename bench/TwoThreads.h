// Runs a benchmark once more in a fresh process with LP_NUM_THREADS=2 (Mesa reads it when the
// context is made). Take the arguments before benchmark::Initialize strips its own flags; the
// child writes its results beside the first run's, named "..._threads2.json".
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace ak::bench {

class TwoThreads {
public:
    TwoThreads(int argc, char** argv) : args_(argv, argv + argc) {}
    // True inside the child (or whenever AK_BENCH_CHILD is set): then do not spawn again.
    static bool isChild() { return std::getenv("AK_BENCH_CHILD") != nullptr; }

    // The child's exit status; 1 when it could not be started.
    int run() const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env.emplace_back(*e);
        env.emplace_back("LP_NUM_THREADS=2");
        env.emplace_back("AK_BENCH_CHILD=1");
        std::vector<std::string> args = args_;
        const std::string key = "--benchmark_out=";
        for (std::string& s : args)
            if (s.rfind(key, 0) == 0) {
                std::string path = s.substr(key.size());
                const auto dot = path.rfind(".json");
                s = key +
                    (dot == std::string::npos ? path + "_threads2" : path.substr(0, dot) + "_threads2.json");
            }
        std::vector<char*> envp, argp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        for (std::string& s : args) argp.push_back(s.data());
        argp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argp.data(), envp.data()) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }

private:
    std::vector<std::string> args_;
};

}  // namespace ak::bench
