/*
 * Watches standard input from the event loop, answers each ping with a pong that carries the
 * ping's first value, and ends the show when the input closes or cannot be read as messages.
 */
#include "qt/show/LockerAnswers.h"

#include "platform/StandardStreams.h"

namespace websaver {

LockerAnswers::LockerAnswers(std::function<void()> endShow)
    : m_endShow(std::move(endShow)), m_input(static_cast<qintptr>(StandardInputHandle()), QSocketNotifier::Read),
      m_reader([](const LockMessage& message) {
          if (message.kind == LockMessageKind::Ping)
              WriteToStandardOutput(EncodeLockMessage({ LockMessageKind::Pong, { message.values[0], 0 } }));
      }) {
    QObject::connect(&m_input, &QSocketNotifier::activated, [this] { Read(); });
}

void LockerAnswers::Read() {
    const auto bytes = ReadStandardInput();
    // No value leaves the channel open; an empty one counts as its end.
    if (!bytes || m_ended)
        return;
    if (bytes->empty() || !m_reader.Take(*bytes)) {
        m_ended = true;
        m_input.setEnabled(false);
        m_endShow();
    }
}

} // namespace websaver
