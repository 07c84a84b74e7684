// Turns a hex fixture into the bytes it describes: hex2bin IN OUT.
#include <cstdio>
#include <exception>
#include <fstream>

#include "tests/support/hex_fixture.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hex2bin IN OUT\n");
        return 2;
    }
    try {
        const auto bytes = quarn::test::readHexFixture(argv[1]);
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return out ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hex2bin: %s\n", error.what());
        return 1;
    }
}
