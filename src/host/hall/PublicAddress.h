#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The hall's address as its visitors know it, from --public-url: an http or
// https address with a host and nothing after it but a path, printable
// ASCII only, at most 200 characters; without its last slash. None for
// anything else.
std::optional<std::string> PublicAddressOf(std::string_view url);

// The address a request's Host header names, for a hall started without
// --public-url: "http://" and the host when it is a host name, an IPv4 or a
// bracketed IPv6 address, with or without a port; else "http://localhost",
// so a stranger's header never makes a link of their own.
std::string AddressOfHost(std::string_view host);

}  // namespace zizuvu
