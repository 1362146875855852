#pragma once

#include <QUrl>
#include <string>

namespace websaver {

// The address that a list entry stands for: addresses as written, files as file addresses.
QUrl AddressOfEntry(const std::string& entry);

} // namespace websaver
