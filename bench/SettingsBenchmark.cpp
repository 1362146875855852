// The load sequence on a saver whose Web section fills the whole key buffer and names a folder of
// shortcut files, for growing sizes; and a save into a large settings file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

#include "core/app/LoadSaver.h"
#include "core/settings/SaverSettingsFile.h"
#include "platform/Registry.h"
#include "support/TempFolder.h"

using namespace websaver;

namespace {

class NoRegistry final : public RegistryView {
public:
    bool KeyExists(std::string_view) const override { return false; }
    std::optional<RegistryValue> ReadValue(std::string_view, std::string_view) const override { return std::nullopt; }
};

// A Web section of addresses whose names fill `keyBytes` bytes of the key buffer, and a folder of
// `shortcuts` shortcut files.
void MakeSaver(const support::TempFolder& folder, size_t keyBytes, int shortcuts) {
    std::string file = "[Set]\r\nWebInterval=10\r\n[Web]\r\nlinks/=1\r\n";
    size_t used = std::string("links/").size() + 2;
    for (int i = 0; used < keyBytes; ++i) {
        std::string key = "http://example.org/page/" + std::to_string(100000 + i) + "?q**1";
        used += key.size() + 1;
        file += key + "=1\r\n";
    }
    support::WriteBytes(folder / "saver/Bench.002", file);
    std::filesystem::create_directories(folder / "saver/links");
    for (int i = 0; i < shortcuts; ++i)
        support::WriteBytes(folder / ("saver/links/" + std::to_string(i) + ".url"),
                            "[InternetShortcut]\r\nURL=http://example.org/" + std::to_string(i) + "\r\n");
}

// Every saver is made before the first measurement and given time to reach the disk, so that the
// write-back of freshly made files does not fall into the timing of the larger sizes.
const support::TempFolder& SaverFolder(size_t keyBytes, int shortcuts) {
    static std::map<std::pair<size_t, int>, std::unique_ptr<support::TempFolder>> savers;
    auto& folder = savers[{ keyBytes, shortcuts }];
    if (!folder) {
        folder = std::make_unique<support::TempFolder>();
        MakeSaver(*folder, keyBytes, shortcuts);
    }
    return *folder;
}

const std::vector<std::pair<size_t, int>> SaverSizes = { { 4096, 1250 }, { 8192, 2500 }, { 16384, 5000 } };

void BM_LoadSaver(benchmark::State& state) {
    const support::TempFolder& folder =
        SaverFolder(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder / "saver");
    NoRegistry registry;
    size_t pages = 0;
    for (auto _ : state) {
        LoadedSaver saver = LoadSaver(folder / "saver/Bench.scr", registry, { "/none/", "/none/" });
        pages = saver.SaverSettings.WebList.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
    std::filesystem::current_path(previous);
}
// The full 16,384-byte key buffer with 5,000 shortcuts, and the halves below it, to see how the time grows.
BENCHMARK(BM_LoadSaver)
    ->Args({ 4096, 1250 })
    ->Args({ 8192, 2500 })
    ->Args({ 16384, 5000 })
    ->Unit(benchmark::kMillisecond);

void BM_SaveSaverSettings(benchmark::State& state) {
    support::TempFolder folder;
    const std::string path = folder / "Big.002";
    std::string file = "[Set]\r\nScrName=Big\r\n";
    for (int i = 0; file.size() < 1'000'000; ++i)
        file += "[Other" + std::to_string(i) + "]\r\nSomeKey=" + std::string(40, 'v') + "\r\nAnother=1\r\n";
    NoRegistry registry;
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/none/");
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        support::WriteBytes(path, file);
        IniFile ini(path);
        settings.WebInterval = flip ? 10 : 11;
        flip = !flip;
        state.ResumeTiming();
        benchmark::DoNotOptimize(SaveSaverSettings(ini, settings));
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_SaveSaverSettings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    for (auto [keyBytes, shortcuts] : SaverSizes)
        SaverFolder(keyBytes, shortcuts);
    ::sync();
    ::sleep(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
