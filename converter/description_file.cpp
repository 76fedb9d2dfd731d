// The description file, read through a buffer of its own so that a line end
// can be recognised by looking one character ahead.
#include "converter/description_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/console.h"

namespace {

// Serves a file line by line from one shared buffer, which holds a stretch of the file and the
// position of the next character. CharacterLeft must return true before NextCharacter or
// SkipCharacter is used, since it alone refills the buffer. Opening, rewinding and closing empty
// the buffer, so the next look reads afresh.
constexpr char endOfText = 0x1A;
constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';

int descriptionHandle = -1;
std::array<char, 4096> readBuffer;
int bufferFill = 0;
int bufferPosition = 0;

std::uint8_t OpenErrorCode(int error) {
    switch (error) {
        case ENOENT:
            return 2;
        case EACCES:
        case EPERM:
            return 5;
        default:
            return static_cast<std::uint8_t>(error);
    }
}

// True when a character is left in the buffer, refilling it when needed.
bool CharacterLeft() {
    if (bufferPosition < bufferFill) {
        return true;
    }
    ssize_t got;
    // A signal that interrupts the read before any data arrives is no error, so the read is
    // repeated.
    do {
        got = read(descriptionHandle, readBuffer.data(), readBuffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        StopWithRunTimeError(errno, "ReadDescriptionLine");
    }
    bufferFill = static_cast<int>(got);
    bufferPosition = 0;
    return bufferFill > 0;
}

char NextCharacter() {
    return readBuffer[bufferPosition];
}

void SkipCharacter() {
    ++bufferPosition;
}

}  // namespace

std::uint8_t OpenDescriptionFile(std::string_view path) {
    std::array<char, 4097> pathText{};
    // One byte stays free for the closing zero: 4096 bytes fit, 4097 are refused.
    if (path.size() >= pathText.size()) {
        return OpenErrorCode(ENAMETOOLONG);
    }
    path.copy(pathText.data(), path.size());
    int handle = open(pathText.data(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        return OpenErrorCode(errno);
    }
    struct stat status;
    // A read-only open succeeds on a directory, so it is turned away here rather than at the first
    // read.
    if (fstat(handle, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(handle);
        return OpenErrorCode(EISDIR);
    }
    descriptionHandle = handle;
    bufferFill = 0;
    bufferPosition = 0;
    return 0;
}

void RewindDescriptionFile() {
    if (lseek(descriptionHandle, 0, SEEK_SET) < 0) {
        StopWithRunTimeError(errno, "RewindDescriptionFile");
    }
    bufferFill = 0;
    bufferPosition = 0;
}

bool DescriptionAtEnd() {
    return !CharacterLeft() || NextCharacter() == endOfText;
}

void ReadDescriptionLine(BoundedText<255>& line) {
    line.Clear();
    while (CharacterLeft()) {
        char character = NextCharacter();
        if (character == endOfText) {
            // The 1Ah is left unread, so DescriptionAtEnd stays true and further calls give empty
            // lines.
            return;
        }
        SkipCharacter();
        if (character == lineFeed) {
            return;
        }
        if (character == carriageReturn) {
            // CharacterLeft may refill here, so a CR ending one buffer still pairs with the LF
            // starting the next.
            if (CharacterLeft() && NextCharacter() == lineFeed) {
                SkipCharacter();
            }
            return;
        }
        line.Append(static_cast<std::uint8_t>(character));
    }
}

void CloseDescriptionFile() {
    // A handle of -1 means nothing is open, so closing twice is harmless.
    if (descriptionHandle >= 0) {
        close(descriptionHandle);
    }
    descriptionHandle = -1;
    bufferFill = 0;
    bufferPosition = 0;
}
