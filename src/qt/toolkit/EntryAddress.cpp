/*
 * Sorts list entries into addresses, parsed as written, and file names, made into file URLs.
 */
#include "qt/toolkit/EntryAddress.h"

#include <QFileInfo>

#include "core/settings/MediaLists.h"
#include "qt/toolkit/QtText.h"

namespace websaver {

QUrl AddressOfEntry(const std::string& entry) {
    if (IsAddressEntry(entry))
        return QUrl(ToQString(entry));
    // A relative name is resolved against the working directory.
    return QUrl::fromLocalFile(QFileInfo(FileNameToQString(entry)).absoluteFilePath());
}

} // namespace websaver
