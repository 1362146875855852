#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <cstdint>
#include <memory>
#include <string>

class QWebEngineProfile;
class QString;

namespace websaver {

// Schemes that the show may load. Anything else (mailto:, a program's own scheme) would hand the address to
// another program.
bool IsShowableScheme(const QString& scheme);

// Blocks the requests that the download-control word forbids.
class ShowRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    void SetDownloadControl(uint32_t word) { m_downloadControl = word; }

private:
    uint32_t m_downloadControl { 0 };
};

// The browser profile of the show's browsers in one process: one that keeps nothing on disk, or the saver's
// own that keeps its sign-ins. The browsers of all screens share it, so that a page signed into on one screen
// is signed in on every screen, and a saver's profile is opened once.
class ShowProfile {
public:
    // The profile of the folder (empty: the one that keeps nothing) for as long as a browser holds it.
    static std::shared_ptr<ShowProfile> Shared(const std::string& profileFolder);

    explicit ShowProfile(const std::string& profileFolder);
    ~ShowProfile();
    ShowProfile(const ShowProfile&) = delete;
    ShowProfile& operator=(const ShowProfile&) = delete;

    QWebEngineProfile* Profile() const { return m_profile; }
    // Every browser of the show has the same options, so the last word given holds for all.
    void SetDownloadControl(uint32_t word) { m_interceptor.SetDownloadControl(word); }

private:
    ShowRequestInterceptor m_interceptor;
    QWebEngineProfile* m_profile;
};

} // namespace websaver
