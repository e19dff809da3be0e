#pragma once

#include <string>

namespace chess::io {

// A file opened for reading that is known to be a regular file.
struct RegularFile
{
    int fd = -1; // owned by the caller when >= 0
    bool missing = false; // no file of that name
    std::string error; // why not, when fd < 0: "not a regular file" or the system's reason
};

// Opens `path` (links followed) for reading only when it is a regular file. A FIFO would block
// the reader until a writer comes, and a device or /dev/stdin would feed it without end or eat
// input meant for someone else: those are refused without ever blocking.
RegularFile openRegularFile(const std::string& path);

} // namespace chess::io
