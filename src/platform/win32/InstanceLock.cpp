#include "platform/InstanceLock.h"

#include <windows.h>

namespace websaver {

// A named mutex: the system closes it when the process ends, however it ends.
InstanceLock::InstanceLock(const std::string& name) {
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, name.c_str());
    if (!mutex)
        return;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        m_outcome = Outcome::HeldByAnother;
        return;
    }
    m_handle = reinterpret_cast<intptr_t>(mutex);
    m_outcome = Outcome::Acquired;
}

InstanceLock::~InstanceLock() {
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

} // namespace websaver
