// libFuzzer harness over the MS-NRBF decoder, the encoder (re-encoding what decoded) and the
// terrain module loader (binding, rebuild, one evaluation). Macro files resolve in an empty
// resources root, so every macro fails to load.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "noise/NoiseLog.h"
#include "noise/TerrainModule.h"
#include "noise/nrbf/Decoder.h"
#include "noise/nrbf/Encoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    noise::NoiseLog::SetSink([](noise::LogLevel, std::string_view) {});
    auto root = std::filesystem::temp_directory_path() / "tg-fuzz-empty-root";
    std::filesystem::create_directories(root);
    noise::TerrainResources::SetRoot(root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto decoded = noise::nrbf::Decode(std::span<const std::uint8_t>(data, size));
    if (decoded.ok) {
        auto encoded = noise::nrbf::Encode(decoded.graph);
        if (encoded.ok) (void)noise::nrbf::Decode(encoded.bytes);
    }
    noise::TextAsset asset{"Fuzz/Input", std::vector<std::uint8_t>(data, data + size)};
    auto doc = noise::TerrainModule::LoadTextAsset(&asset, false, 0.0f, 1.0f);
    if (doc && doc->module) (void)doc->module->GetValue(0.25f, -0.5f, 0.75f);
    return 0;
}
