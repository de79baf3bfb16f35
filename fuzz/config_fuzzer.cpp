// Feeds arbitrary bytes to the configuration loader: it must either return a
// configuration or throw ConfigError, never crash, hang or throw anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "neat/config/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        neat::Config::parse(text, "fuzz.txt");
    } catch (const neat::ConfigError&) {
    }
    return 0;
}
