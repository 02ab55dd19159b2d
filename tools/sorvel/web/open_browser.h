// Hands an address to the desktop's browser without a shell in between.
#pragma once

#include <string>

namespace sorvel::cli {

// False when no opener could be started (no desktop, no xdg-open).
bool openInBrowser(const std::string& address);

} // namespace sorvel::cli
