// The receiver of the channel between the locker and its children: whatever a crashed or hostile child writes,
// the locker reads it without fault, and any message it hands over encodes back to a line of its form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/lock/LockChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace websaver;
    LockLineReader reader([](const LockMessage& message) {
        const std::string line = EncodeLockMessage(message);
        const auto again = DecodeLockMessage(std::string_view(line).substr(0, line.size() - 1));
        if (!again || again->kind != message.kind || again->values != message.values ||
            line.size() > MaxLockLineLength + 1)
            std::abort();
    });
    reader.Take(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
