// Where the kernel services find the machine: the root prefix and path helpers.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::kernel {

// $QUORVEL_SYSROOT without a trailing slash ("" for the machine itself), read on first use.
const std::string& SystemRoot();
// The system root followed by an absolute path of the machine.
std::string UnderRoot(std::string_view absolutePath);

// The target of a symbolic link as stored; empty when `path` is not a link.
std::string ReadLinkText(const std::string& path);
// The canonical path (links resolved); empty when it does not exist.
std::string CanonicalPath(const std::string& path);
bool PathExists(const std::string& path);

// Forgets the root read so far (for tests that switch between fixture trees).
void ForgetSystemRoot();

}  // namespace quorvel::kernel
