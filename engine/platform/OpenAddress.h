#pragma once
// Opens an address in the browser or the store app, through the platform's own call: the
// address goes to the system as one value, never through a shell or a command line.
//
// Which addresses may leave the program is the caller's decision; this only opens. A run with
// no display (headless, tests) opens nothing and logs the address instead. Tests install an
// opener of their own to see what would have been opened.
#include <functional>
#include <string>

namespace engine {

// True when the platform took the address.
bool OpenAddress(const std::string& url);

using AddressOpener = std::function<bool(const std::string& url)>;
// Replaces the platform's call (empty: the platform's again).
void SetAddressOpener(AddressOpener opener);

}  // namespace engine
