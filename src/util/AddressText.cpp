/*
 * Resolves a reference, such as a relative link, against a base address, and decides whether a
 * redirection may be followed. Both addresses are cut into parts, the parts of the result are
 * chosen from one or the other, dot segments are taken out of the path where the reference
 * supplies one, and the pieces are joined again. SchemeOf decides what counts as a scheme for the
 * cutting and for the redirection check alike. All of it is work on text: nothing is decoded or
 * looked up, and no state is kept.
 */
#include "util/AddressText.h"

#include <algorithm>
#include <optional>

#include "util/TextCase.h"

namespace websaver {

namespace {

// Compares ranges directly, so the result does not depend on the locale and bytes above 127 are
// simply not letters.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeCharacter(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// An address cut into the five parts of RFC 3986, each of which may be missing (the path is then empty).
struct AddressParts {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

AddressParts PartsOf(std::string_view address) {
    AddressParts parts;
    if (!SchemeOf(address).empty()) {
        const size_t colon = address.find(':');
        parts.scheme = address.substr(0, colon);
        address.remove_prefix(colon + 1);
    }
    if (const size_t hash = address.find('#'); hash != std::string_view::npos) {
        parts.fragment = address.substr(hash + 1);
        address = address.substr(0, hash);
    }
    if (const size_t question = address.find('?'); question != std::string_view::npos) {
        parts.query = address.substr(question + 1);
        address = address.substr(0, question);
    }
    if (address.starts_with("//")) {
        // Without a further slash find gives npos, and min turns that into the end: "//host" has
        // the authority "host" and an empty path.
        const size_t end = std::min(address.find('/', 2), address.size());
        parts.authority = address.substr(2, end - 2);
        address.remove_prefix(end);
    }
    parts.path = address;
    return parts;
}

// RFC 3986, 5.2.4.
std::string WithoutDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // Keeps the slash that starts the next segment, then drops the last segment written.
            // For "/a/b/../c" the output "/a/b" shrinks to "/a" and "/c" follows, giving "/a/c".
            // With nothing left to drop, the output stays empty.
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // A leading slash is skipped in the search so that it moves along with its segment;
            // otherwise the length would be 0 and the loop would not end.
            const size_t next = input.find('/', input.front() == '/' ? 1 : 0);
            const size_t length = next == std::string_view::npos ? input.size() : next;
            output += input.substr(0, length);
            input.remove_prefix(length);
        }
    }
    return output;
}

} // namespace

// Gives the scheme in lower case, or an empty string where there is none. The colon must come
// after a letter and scheme characters only, so "/a:b" has no scheme.
std::string SchemeOf(std::string_view address) {
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(address.front()))
        return {};
    const std::string_view name = address.substr(0, colon);
    return std::ranges::all_of(name, IsSchemeCharacter) ? AsciiLowered(name) : std::string();
}

std::string ResolveAddressReference(std::string_view base, std::string_view reference) {
    const AddressParts from = PartsOf(base);
    const AddressParts ref = PartsOf(reference);
    AddressParts target;
    std::string path;
    if (ref.scheme) {
        target = ref;
        path = WithoutDotSegments(ref.path);
    } else if (ref.authority) {
        target = ref;
        target.scheme = from.scheme;
        path = WithoutDotSegments(ref.path);
    } else {
        target.scheme = from.scheme;
        target.authority = from.authority;
        // "#top" keeps the base's path and query, while "?x" keeps the path and replaces the
        // query.
        if (ref.path.empty()) {
            path = std::string(from.path);
            target.query = ref.query ? ref.query : from.query;
        } else {
            if (ref.path.front() == '/') {
                path = WithoutDotSegments(ref.path);
            } else {
                // The reference's path merged with the base's, RFC 3986, 5.2.3.
                std::string merged;
                if (from.authority && from.path.empty())
                    merged = "/";
                else if (const size_t slash = from.path.rfind('/'); slash != std::string_view::npos)
                    merged = std::string(from.path.substr(0, slash + 1));
                merged += ref.path;
                path = WithoutDotSegments(merged);
            }
            target.query = ref.query;
        }
    }
    // The base's fragment is never carried over, even for an empty reference.
    target.fragment = ref.fragment;
    std::string address;
    if (target.scheme)
        address += std::string(*target.scheme) + ":";
    if (target.authority)
        address += "//" + std::string(*target.authority);
    address += path;
    if (target.query)
        address += "?" + std::string(*target.query);
    if (target.fragment)
        address += "#" + std::string(*target.fragment);
    return address;
}

// The target needs its own http or https scheme, so a relative one must be resolved first. From
// https only https is accepted; from any other start, both are.
bool FollowsRedirection(std::string_view from, std::string_view to) {
    const std::string target = SchemeOf(to);
    if (target != "http" && target != "https")
        return false;
    return SchemeOf(from) != "https" || target == "https";
}

} // namespace websaver
