#pragma once

#include <concepts>
#include <string>
#include <utility>

namespace websaver {

// What a factory made, or why it made nothing: the one way that a factory tells of its failure, so that
// the caller can say why without catching what was thrown or asking for an out-parameter.
template <class Pointer> class Made {
public:
    Made() = default;
    template <class Other>
    requires std::constructible_from<Pointer, Other&&> Made(Other&& made) : m_made(std::forward<Other>(made)) {}

    static Made Failed(std::string whyNot) {
        Made failed;
        failed.m_whyNot = std::move(whyNot);
        return failed;
    }

    explicit operator bool() const { return static_cast<bool>(m_made); }
    Pointer Take() { return std::move(m_made); }
    const std::string& WhyNot() const { return m_whyNot; }

private:
    Pointer m_made {};
    std::string m_whyNot;
};

} // namespace websaver
