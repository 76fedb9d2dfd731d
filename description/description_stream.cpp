// Reading a stream into memory: the room doubles as it fills, so that a short
// list takes little memory and a long one few copies.
#include "description/description_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "console/console.h"
#include "description/description_file.h"

namespace {

constexpr char endOfText = 0x1A;
// One byte beyond the limit: enough to tell a text that holds more.
constexpr std::size_t mostRoom = descriptionMemoryLimit + 1;

void MakeRoom(HeldText& text) {
    if (text.length < text.bytes.size()) {
        return;
    }
    std::size_t doubled = std::max<std::size_t>(2 * text.bytes.size(), descriptionBlockSize);
    text.bytes.resize(std::min(doubled, mostRoom));
}

// A socket shared with another program may have been left not to wait, so
// it is waited for here.
ssize_t ReadStream(int handle, char* into, std::size_t room, std::string_view place) {
    while (true) {
        ssize_t got = read(handle, into, room);
        if (got >= 0) {
            return got;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{handle, POLLIN, 0};
            poll(&ready, 1, -1);
        } else if (errno != EINTR) {
            StopWithRunTimeError(errno, place);
        }
    }
}

// The number of a descriptor named by its digits, or -1.
int DescriptorNumber(std::string_view digits) {
    int number = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size() ? number : -1;
}

}  // namespace

// The driver opens the description before it enters the terminal, so SIGINT
// and SIGTERM still have their default actions and end even a read that
// waits.
bool HoldStream(int handle, HeldText& text, std::string_view place) {
    text.length = 0;
    while (text.length <= static_cast<std::size_t>(descriptionMemoryLimit)) {
        MakeRoom(text);
        char* fresh = text.bytes.data() + text.length;
        ssize_t got = ReadStream(handle, fresh, text.bytes.size() - text.length, place);
        if (const void* end = std::memchr(fresh, endOfText, static_cast<std::size_t>(got))) {
            text.length += static_cast<std::size_t>(static_cast<const char*>(end) - fresh);
            return true;
        }
        if (got == 0) {
            return true;
        }
        text.length += static_cast<std::size_t>(got);
    }
    return false;
}

int OpenHeldSocket(std::string_view path) {
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder)) {
            continue;
        }
        int number = DescriptorNumber(path.substr(folder.size()));
        struct stat status;
        if (number < 0 || fstat(number, &status) != 0 || !S_ISSOCK(status.st_mode)) {
            return -1;
        }
        return fcntl(number, F_DUPFD_CLOEXEC, 0);
    }
    return -1;
}
