// Prints the value dump of the noise modules (built from the module sources with this program's
// compiler flags) for the cross-build comparison test.
#include <cstdio>

#include "ValueDump.h"

int main() {
    const std::string text = noise_test::DumpValues();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
