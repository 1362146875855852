#include "platform/StandardStreams.h"

namespace websaver {

// A Windows process has no numbered descriptors for a later connection to take over: a stream that its
// starter left out stays unconnected, and writes to it go nowhere. There is nothing to open.
void EnsureStandardStreamsOpen() {}

} // namespace websaver
