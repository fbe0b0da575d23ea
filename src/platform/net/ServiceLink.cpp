/*
 * Works on links as plain text: nothing here parses, escapes or decodes a URL, it only compares
 * the scheme and joins strings.
 */
#include "platform/net/ServiceLink.h"

#include <cctype>

namespace hr {

namespace {

// Only text is lowered, so prefix must already be lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

bool isHttpLink(std::string_view text) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (startsWithNoCase(text, scheme))
            return text.size() > scheme.size() && text[scheme.size()] != '/';
    return false;
}

std::string serviceUrl(std::string_view base, std::string_view path) {
    if (base.empty())
        return {};
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // base is not empty here, so back() is valid.
    std::string url(base);
    if (url.back() != '/')
        url += '/';
    return url + std::string(path);
}

}  // namespace hr
