#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace websaver {

// The two pipes of a browser that speaks the DevTools protocol on --remote-debugging-pipe: it reads commands on
// its descriptor 3 and writes answers and events on 4. The program's ends do not block and do not reach the
// browser's children.
class BrowserPipe {
public:
    static std::optional<BrowserPipe> Make();
    BrowserPipe(BrowserPipe&& other) noexcept;
    BrowserPipe& operator=(BrowserPipe&&) = delete;
    ~BrowserPipe();

    // Starts the browser with its ends of the pipe as its descriptors 3 and 4, its standard error where the
    // program's goes or nowhere; its process id, or nothing when it could not be started. The program keeps its
    // own ends only.
    std::optional<int64_t> StartBrowser(const std::string& program, const std::vector<std::string>& arguments,
                                        bool quiet);

    // The descriptor whose readiness says that the browser wrote.
    int ReadableDescriptor() const { return m_fromBrowser; }
    // Waits up to the limit for the browser to write (or to close its end); false when the time ran out.
    bool WaitUntilReadable(int milliseconds) const;
    // What the browser wrote and is there now: the bytes read, 0 when it has closed its end, nothing when there
    // is nothing yet.
    std::optional<size_t> Read(char* buffer, size_t size);
    // Writes every byte, waiting a few seconds at most for room; false when the browser has gone or stopped
    // reading.
    bool Write(std::string_view bytes);

private:
    BrowserPipe(int toBrowser, int browserReads, int fromBrowser, int browserWrites);
    void CloseBrowserEnds();

    int m_toBrowser { -1 };
    int m_browserReads { -1 };
    int m_fromBrowser { -1 };
    int m_browserWrites { -1 };
};

} // namespace websaver
