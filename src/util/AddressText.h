#pragma once

#include <string>
#include <string_view>

namespace websaver {

// The scheme of an address, in lower case: what comes before its first ':', where that is a scheme's name (a
// letter, then letters, digits, '+', '-' or '.'); empty for anything else.
std::string SchemeOf(std::string_view address);

// The address that a reference (a redirection's place, a link) names when it appears at the base address,
// resolved as RFC 3986 (section 5.2) says: "next.txt", "../list", "?q", "//host/x" and whole addresses alike.
std::string ResolveAddressReference(std::string_view base, std::string_view reference);

// Whether a fetch of the first address may follow its redirection to the second: to http or https only, and
// never from https back to plain http, which would hand an encrypted fetch's answer to anyone on the way.
bool FollowsRedirection(std::string_view from, std::string_view to);

} // namespace websaver
