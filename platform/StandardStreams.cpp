#include "platform/StandardStreams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kStandardStreams = 3;

bool gClosedAtStart[kStandardStreams] = {false, false, false};
bool gTaken = false;

bool Open(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

}  // namespace

void TakeClosedStandardStreams() {
    if (gTaken) return;
    gTaken = true;
    for (int fd = 0; fd < kStandardStreams; ++fd) {
        if (Open(fd)) continue;
        gClosedAtStart[fd] = true;
        // Descriptors below fd are open by now, so open() returns fd itself;
        // should it not, the copy is put on fd and the extra one dropped.
        const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

bool ClosedAtStart(int fd) {
    return fd >= 0 && fd < kStandardStreams && gClosedAtStart[fd];
}

}  // namespace platform
