// A description that is no regular file (a pipe, a FIFO, a device, a socket)
// cannot be rewound for the survey and the two passes, so it is read once
// into memory, up to its end or its first 1Ah.
#pragma once

#include <cstddef>
#include <string_view>

// The most a description that is no regular file may hold up to its end or
// its first 1Ah.
inline constexpr long long descriptionMemoryLimit = 64LL * 1024 * 1024;

// Address space for the most a held text may take, reserved at once but
// taken from the system only page by page as the text is read into it: a
// text costs its own size and is never copied to grow.
class HeldRoom {
  public:
    HeldRoom() = default;
    HeldRoom(HeldRoom&& other) noexcept;
    HeldRoom& operator=(HeldRoom&& other) noexcept;
    ~HeldRoom();
    // Reserves the room once; false when the system has no address space for it.
    bool Reserve();
    char* Start() const { return start; }
    std::size_t Room() const { return length; }

  private:
    char* start = nullptr;
    std::size_t length = 0;
};

// The first length bytes of bytes are the text; the rest is room to read into.
struct HeldText {
    HeldRoom bytes;
    std::size_t length = 0;
};

// Reads the stream into text; false when it holds more than
// descriptionMemoryLimit bytes before its end or 1Ah. A read error is the
// run-time error stop at place.
bool HoldStream(int handle, HeldText& text, std::string_view place);

// A socket has no name that opens it, but /dev/fd/N and /proc/self/fd/N name
// a descriptor this process holds: a new descriptor for a socket there, or -1.
int OpenHeldSocket(std::string_view path);
