#pragma once

#include <windows.h>

#include <objbase.h>

#include <string>
#include <utility>

namespace websaver {

// One reference to a COM object, released when the pointer goes.
template <typename Interface> class ComPointer {
public:
    ComPointer() = default;
    // Takes over a reference that the caller holds.
    static ComPointer Adopt(Interface* object) {
        ComPointer pointer;
        pointer.m_object = object;
        return pointer;
    }
    // Takes a reference of its own.
    static ComPointer Share(Interface* object) {
        if (object)
            object->AddRef();
        return Adopt(object);
    }
    ComPointer(const ComPointer& other) : m_object(other.m_object) {
        if (m_object)
            m_object->AddRef();
    }
    ComPointer(ComPointer&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ComPointer& operator=(ComPointer other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPointer() { Reset(); }

    void Reset() {
        if (Interface* object = std::exchange(m_object, nullptr))
            object->Release();
    }
    // Where a function that hands out a reference puts it; whatever was held before is released.
    Interface** Out() {
        Reset();
        return &m_object;
    }
    Interface* Get() const { return m_object; }
    Interface* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // The object's other interface of that identifier; empty when it has none (an older runtime).
    template <typename Other> ComPointer<Other> As(const GUID& iid) const {
        ComPointer<Other> other;
        if (m_object && FAILED(m_object->QueryInterface(iid, reinterpret_cast<void**>(other.Out()))))
            other.Reset();
        return other;
    }

private:
    Interface* m_object { nullptr };
};

// A text that a COM function allocated for its caller, freed with the task allocator.
class TaskText {
public:
    TaskText() = default;
    TaskText(const TaskText&) = delete;
    TaskText& operator=(const TaskText&) = delete;
    ~TaskText() { ::CoTaskMemFree(m_text); }

    LPWSTR* Out() {
        ::CoTaskMemFree(std::exchange(m_text, nullptr));
        return &m_text;
    }
    std::wstring Text() const { return m_text ? std::wstring(m_text) : std::wstring(); }
    const wchar_t* Get() const { return m_text; }

private:
    LPWSTR m_text { nullptr };
};

} // namespace websaver
