/*
 * Writes a whole buffer to a descriptor, looping over partial writes and retrying any a signal
 * interrupts.
 */
#include "unique_fd.h"

#include <cerrno>

bool WriteAll(int fd, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Any other error gives false, even when earlier bytes have already been written.
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
