// Writes the stub's own version block (version_block.h) for its resources.
//   make_version_block OUT.bin VERSION
#include "version_block.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_version_block OUT.bin VERSION\n");
        return 2;
    }
    qsfx::VersionTexts texts;
    texts.version = argv[2];
    const std::vector<uint8_t> block = qsfx::version_block(texts);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(block.data(), 1, block.size(), f) != block.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
