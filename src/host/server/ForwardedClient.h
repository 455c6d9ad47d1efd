#pragma once

#include <boost/asio/ip/address.hpp>
#include <span>
#include <string_view>

#include "host/server/TrustedProxies.h"

namespace zizuvu {

// The address of the client a request is for. Only a trusted proxy's word is
// taken: from `peer`, the connection's other end, when it is one, the
// right-most address of X-Forwarded-For (each of `xForwardedFor`'s lines in
// turn) that is no trusted proxy, else of Forwarded's for= (`forwarded`);
// what lies left of it was written by whoever the proxies took it from, and
// is never read. When the peer is trusted by no one, the headers are absent,
// or the address to take is malformed or hidden (for=unknown), it is the peer.
boost::asio::ip::address ForwardedClient(const boost::asio::ip::address& peer,
                                         std::span<const std::string_view> xForwardedFor,
                                         std::span<const std::string_view> forwarded,
                                         const TrustedProxies& trusted);

}  // namespace zizuvu
