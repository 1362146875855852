#pragma once

#include <optional>

#include "core/app/LoadSaver.h"

namespace websaver {

// A show that asks for the password on X runs under the locker: this process starts it and waits. Once the
// password ended the lock, the closing message shows here; a locker that ended any other way held nothing at its
// end, so the session's own locker is asked to lock. Nothing when there is no locker to run.
std::optional<int> RunShowUnderTheLocker(int& argc, char** argv, const LoadedSaver& saver);

// A message above every window, always-on-top ones included, with the focus, so that the OK it waits for can
// be seen and given.
void ShowMessageAboveAll(const std::string& caption, const std::string& text);

} // namespace websaver
