// Reading a stream into memory: into room reserved for the whole limit, so
// that a list takes the pages it fills and is never copied.
#include "description/description_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "console/console.h"

namespace {

constexpr char endOfText = 0x1A;
// One byte beyond the limit: enough to tell a text that holds more.
constexpr std::size_t mostRoom = descriptionMemoryLimit + 1;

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

HeldRoom::HeldRoom(HeldRoom&& other) noexcept
    : start(std::exchange(other.start, nullptr)), length(std::exchange(other.length, 0)) {}

HeldRoom& HeldRoom::operator=(HeldRoom&& other) noexcept {
    std::swap(start, other.start);
    std::swap(length, other.length);
    return *this;
}

HeldRoom::~HeldRoom() {
    if (start != nullptr) {
        munmap(start, length);
    }
}

// Untouched pages of a private anonymous mapping take no memory, and
// MAP_NORESERVE keeps the reservation from counting against the system's
// commit limit before they are written.
bool HeldRoom::Reserve() {
    if (start != nullptr) {
        return true;
    }
    void* room = mmap(nullptr, mostRoom, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        return false;
    }
    start = static_cast<char*>(room);
    length = mostRoom;
    return true;
}

// The driver opens the description before it enters the terminal, so SIGINT
// and SIGTERM still have their default actions and end even a read that
// waits.
bool HoldStream(int handle, HeldText& text, std::string_view place) {
    text.length = 0;
    if (!text.bytes.Reserve()) {
        StopWithRunTimeError(errno, place);
    }
    while (text.length <= static_cast<std::size_t>(descriptionMemoryLimit)) {
        char* fresh = text.bytes.Start() + text.length;
        ssize_t got = ReadStream(handle, fresh, text.bytes.Room() - text.length, place);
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
