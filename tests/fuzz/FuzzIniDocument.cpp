// Any bytes parse, serialize back to the same bytes, and take a write that the next parse reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini/IniDocument.h"

using websaver::IniDocument;

// The input is checked in two stages: first untouched, for a lossless round trip and lookups, then
// after two writes, through a second parse. An abort is what reports a failure to the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniDocument document = IniDocument::Parse(std::string(bytes));
    // This must come before the writes below, which change the text.
    if (document.Serialize() != bytes)
        std::abort();

    // The values found are dropped: these lookups only have to return without a fault.
    for (std::string_view section : { "Set", "Web", "" }) {
        for (std::string_view key : document.KeyNames(section))
            (void)document.FindValue(section, key);
    }

    document.SetValue("Set", "WebInterval", "42");
    document.SetValue("Brand New", "Key", "value");
    // Reading from a fresh parse, not from the document written to, shows that the writes reached
    // the text.
    IniDocument reread = IniDocument::Parse(document.Serialize());
    auto interval = reread.FindValue("Set", "WebInterval");
    auto added = reread.FindValue("Brand New", "Key");
    if (!interval || *interval != "42" || !added || *added != "value")
        std::abort();
    return 0;
}
