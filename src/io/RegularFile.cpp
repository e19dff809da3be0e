#include "io/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace chess::io {

RegularFile openRegularFile(const std::string& path)
{
    RegularFile file;
    // Non-blocking, so that opening a FIFO with no writer returns at once; the flag means
    // nothing to the regular file that is kept.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.missing = errno == ENOENT;
        file.error = std::strerror(errno);
        return file;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0) {
        file.error = std::strerror(errno);
        ::close(fd);
        return file;
    }
    if (!S_ISREG(status.st_mode)) {
        file.error = S_ISDIR(status.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return file;
    }
    file.fd = fd;
    return file;
}

} // namespace chess::io
