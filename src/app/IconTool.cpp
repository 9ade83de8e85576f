// Build tool: writes the game's icon as PNG files for the launcher (antarkota-icon SIZE FILE ...).
#include <cstdio>
#include <cstdlib>

#include "app/GameIcon.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: antarkota-icon SIZE FILE [SIZE FILE ...]\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || !ak::app::writeGameIcon(argv[i + 1], size)) {
            std::fprintf(stderr, "antarkota-icon: cannot write %s at size %s\n", argv[i + 1], argv[i]);
            return 1;
        }
    }
    return 0;
}
