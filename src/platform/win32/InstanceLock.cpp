#include "platform/InstanceLock.h"

#include <windows.h>

namespace websaver {

// A named mutex: the system closes it when the process ends, however it ends.
// A lock that is waited for is the mutex's ownership; a mutex whose owner ended without releasing it is
// free.
InstanceLock::InstanceLock(const std::string& name, Waiting waiting, LockFile) {
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, name.c_str());
    if (!mutex)
        return;
    if (waiting == Waiting::UntilFree) {
        const DWORD result = ::WaitForSingleObject(mutex, INFINITE);
        if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
            ::CloseHandle(mutex);
            return;
        }
        m_handle = reinterpret_cast<intptr_t>(mutex);
        m_owned = true;
        m_outcome = Outcome::Acquired;
        return;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        m_outcome = Outcome::HeldByAnother;
        return;
    }
    m_handle = reinterpret_cast<intptr_t>(mutex);
    m_outcome = Outcome::Acquired;
}

InstanceLock::~InstanceLock() {
    if (m_owned)
        ::ReleaseMutex(reinterpret_cast<HANDLE>(m_handle));
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

} // namespace websaver
