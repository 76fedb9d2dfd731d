// The description file, read a block at a time. Line ends are found with
// memchr, which looks at many bytes a step, and the text is cut at its first
// 1Ah as a block comes in, so that splitting lines never meets it. A text held
// in memory is copied into the same block as a file's read would fill it, so
// that one reader serves both.
#include "description/description_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "description/description_stream.h"
#include "description/utf8_sequence.h"

namespace {

constexpr char endOfText = 0x1A;
constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
// The survey carries the start of a UTF-8 sequence cut by a block's end over
// to the front of the next block: at most three bytes.
constexpr int carriedRoom = 3;
constexpr std::string_view lineReading = "ReadDescriptionLine";
constexpr std::string_view surveying = "SurveyDescriptionText";
constexpr std::string_view opening = "OpenDescriptionFile";

int descriptionHandle = -1;
int opened = 0;
// The text of a description that is no regular file, and where the next
// block starts in it.
bool textHeld = false;
HeldText heldText;
std::size_t heldPosition = 0;
std::array<char, descriptionBlockSize + carriedRoom> block;
int blockFill = 0;          // bytes of the text in block
int blockPosition = 0;      // the next byte not yet taken
long long blockOffset = 0;  // where block[0] is in the file
// The first CR at or after blockPosition, blockFill when there is none; a
// value below blockPosition is not known yet.
int nextCarriageReturn = -1;
// The file's end or a 1Ah has been met: no block follows the one in hand.
bool textEnded = false;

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

void StartAtTheBeginning() {
    blockFill = 0;
    blockPosition = 0;
    blockOffset = 0;
    nextCarriageReturn = -1;
    textEnded = false;
}

ssize_t TakeHeldBytes(char* into) {
    std::size_t count = std::min<std::size_t>(heldText.length - heldPosition, descriptionBlockSize);
    std::memcpy(into, heldText.bytes.Start() + heldPosition, count);
    heldPosition += count;
    return static_cast<ssize_t>(count);
}

ssize_t ReadFile(char* into, std::string_view place) {
    if (textHeld) {
        return TakeHeldBytes(into);
    }
    ssize_t got;
    do {
        got = read(descriptionHandle, into, descriptionBlockSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        StopWithRunTimeError(errno, place);
    }
    return got;
}

// Moves the bytes not yet taken to the front and reads the next block after
// them; false when the text has no more bytes to add. Each block is a place
// where an interrupt may end a long read.
bool ReadNextBlock(std::string_view place) {
    CheckIn();
    if (textEnded) {
        return false;
    }
    int kept = blockFill - blockPosition;
    std::memmove(block.data(), block.data() + blockPosition, static_cast<std::size_t>(kept));
    blockOffset += blockPosition;
    blockPosition = 0;
    blockFill = kept;
    nextCarriageReturn = -1;
    char* fresh = block.data() + kept;
    ssize_t got = ReadFile(fresh, place);
    if (const void* end = std::memchr(fresh, endOfText, static_cast<std::size_t>(got))) {
        got = static_cast<const char*>(end) - fresh;
        textEnded = true;
    }
    if (got == 0) {
        textEnded = true;
        return false;
    }
    blockFill += static_cast<int>(got);
    return true;
}

bool ByteLeft() {
    return blockPosition < blockFill || ReadNextBlock(lineReading);
}

// Where byte is first met from blockPosition on, before limit; limit if not.
int FindInBlock(char byte, int limit) {
    const char* from = block.data() + blockPosition;
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(limit - blockPosition));
    return found != nullptr ? static_cast<int>(static_cast<const char*>(found) - block.data())
                            : limit;
}

int NextCarriageReturn() {
    if (nextCarriageReturn < blockPosition) {
        nextCarriageReturn = FindInBlock(carriageReturn, blockFill);
    }
    return nextCarriageReturn;
}

// Where the line from blockPosition ends in the block: at its LF or CR, or
// blockFill when it goes on in the next block.
int LineEndInBlock() {
    return FindInBlock(lineFeed, NextCarriageReturn());
}

void KeepLineBytes(DescriptionLineBytes& line, int end) {
    int count = std::min(end - blockPosition, lineByteCapacity - line.length);
    std::memcpy(line.bytes.data() + line.length, block.data() + blockPosition,
                static_cast<std::size_t>(count));
    line.length += count;
}

void TakeLineEnd(int end) {
    blockPosition = end + 1;
    if (block[end] == carriageReturn && ByteLeft() && block[blockPosition] == lineFeed) {
        ++blockPosition;
    }
}

bool IsByteOrderMark(const unsigned char* bytes, int length) {
    return length == 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

// Checks the bytes in hand from blockPosition on and takes the good ones; false
// at a bad sequence, which blockPosition is then left at. A sequence cut by
// the block's end is left for the next block unless the text ends there.
bool TakeGoodUtf8(Utf8Survey& survey) {
    const auto* start = reinterpret_cast<const unsigned char*>(block.data());
    const unsigned char* at = start + blockPosition;
    const unsigned char* end = start + blockFill;
    bool good = true;
    while (true) {
        at = SkipAscii(at, end);
        if (at == end) {
            break;
        }
        survey.nonAscii = true;
        int length = Utf8SequenceLength(at, end - at);
        if (length == cutSequence && !textEnded) {
            break;
        }
        if (length <= 0) {
            good = false;
            break;
        }
        if (blockOffset + (at - start) == 0 && IsByteOrderMark(at, length)) {
            survey.byteOrderMark = true;
        }
        at += length;
    }
    blockPosition = static_cast<int>(at - start);
    return good;
}

// Reads from the start up to the byte at offset and gives its line and column
// as ReadDescriptionLine would count them.
void LocateByte(long long offset, Utf8Survey& survey) {
    RewindDescriptionFile();
    long line = 1;
    long long lineStart = 0;
    bool afterCarriageReturn = false;
    while (ReadNextBlock(surveying)) {
        for (int i = 0; i < blockFill; ++i) {
            long long at = blockOffset + i;
            if (at == offset) {
                survey.badLine = line;
                survey.badColumn = static_cast<long>(at - lineStart + 1);
                return;
            }
            char byte = block[i];
            if (byte == carriageReturn || (byte == lineFeed && !afterCarriageReturn)) {
                ++line;
            }
            if (byte == carriageReturn || byte == lineFeed) {
                lineStart = at + 1;
            }
            afterCarriageReturn = byte == carriageReturn;
        }
        blockPosition = blockFill;
    }
}

int OpenByName(const char* path) {
    int handle = open(path, O_RDONLY | O_CLOEXEC);
    if (handle < 0 && errno == ENXIO) {
        handle = OpenHeldSocket(path);
        if (handle < 0) {
            errno = ENXIO;
        }
    }
    return handle;
}

bool Rewindable(int handle, const struct stat& status) {
    return S_ISREG(status.st_mode) && lseek(handle, 0, SEEK_CUR) >= 0;
}

void ForgetHeldText() {
    heldText = HeldText{};
    heldPosition = 0;
    textHeld = false;
}

}  // namespace

std::uint8_t OpenDescriptionFile(std::string_view path) {
    std::array<char, 4097> pathText{};
    if (path.size() >= pathText.size()) {
        return OpenErrorCode(ENAMETOOLONG);
    }
    path.copy(pathText.data(), path.size());
    int handle = OpenByName(pathText.data());
    if (handle < 0) {
        return OpenErrorCode(errno);
    }
    struct stat status {};
    bool known = fstat(handle, &status) == 0;
    if (known && S_ISDIR(status.st_mode)) {
        close(handle);
        return OpenErrorCode(EISDIR);
    }
    ForgetHeldText();
    StartAtTheBeginning();
    ++opened;
    if (known && Rewindable(handle, status)) {
        posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
        descriptionHandle = handle;
        return 0;
    }
    textHeld = HoldStream(handle, heldText, opening);
    close(handle);
    if (!textHeld) {
        ForgetHeldText();
        return descriptionTooLong;
    }
    return 0;
}

void RewindDescriptionFile() {
    if (textHeld) {
        heldPosition = 0;
    } else if (lseek(descriptionHandle, 0, SEEK_SET) < 0) {
        StopWithRunTimeError(errno, "RewindDescriptionFile");
    }
    StartAtTheBeginning();
}

long long DescriptionOffset() {
    return blockOffset + blockPosition;
}

void SeekDescriptionFile(long long offset) {
    if (textHeld) {
        heldPosition = static_cast<std::size_t>(
            std::min<long long>(offset, static_cast<long long>(heldText.length)));
    } else if (lseek(descriptionHandle, offset, SEEK_SET) < 0) {
        StopWithRunTimeError(errno, "SeekDescriptionFile");
    }
    StartAtTheBeginning();
    blockOffset = offset;
}

bool DescriptionAtEnd() {
    return !ByteLeft();
}

void ReadDescriptionLine(DescriptionLineBytes& line) {
    line.length = 0;
    while (ByteLeft()) {
        int end = LineEndInBlock();
        KeepLineBytes(line, end);
        if (end < blockFill) {
            TakeLineEnd(end);
            return;
        }
        blockPosition = blockFill;
    }
}

Utf8Survey SurveyDescriptionText() {
    RewindDescriptionFile();
    Utf8Survey survey;
    while (ReadNextBlock(surveying) || blockPosition < blockFill) {
        if (!TakeGoodUtf8(survey)) {
            survey.valid = false;
            LocateByte(blockOffset + blockPosition, survey);
            break;
        }
    }
    RewindDescriptionFile();
    return survey;
}

void CloseDescriptionFile() {
    if (descriptionHandle >= 0) {
        close(descriptionHandle);
    }
    descriptionHandle = -1;
    ForgetHeldText();
    StartAtTheBeginning();
}

int DescriptionsOpened() {
    return opened;
}
