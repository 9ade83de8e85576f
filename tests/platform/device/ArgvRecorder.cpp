// Stands in for the desktop's link opener in tests: writes each argument it was given, one a
// line, to the file named by AK_ARGV_RECORD (appending, so several runs can be told apart).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* out = std::getenv("AK_ARGV_RECORD");
    if (!out) return 2;
    std::FILE* f = std::fopen(out, "a");
    if (!f) return 3;
    std::fprintf(f, "argc=%d\n", argc - 1);
    for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return 0;
}
