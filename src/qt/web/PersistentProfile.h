#pragma once

#include <string>

class QObject;
class QWebEngineProfile;

namespace websaver {

// A browser profile that keeps its cookies (session cookies too) and storage in the folder, from one run
// to the next: a saver's sign-ins, shared by its shows and its login window.
QWebEngineProfile* NewPersistentProfile(const std::string& folder, QObject* parent);

} // namespace websaver
