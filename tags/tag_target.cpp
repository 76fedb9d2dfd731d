// The target file of a tag: its open and checks, the reads that serve every
// check, and the write that is whole or nothing.
#include "tags/tag_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "tags/audio_check.h"
#include "tags/id3v1_tag.h"

PositionedWrite tagWrite = pwrite;

namespace {

constexpr int shortWriteError = 101;
constexpr int shortReadError = 100;

struct TagTarget {
    int handle = -1;
    bool forWriting = false;
    off_t size = 0;
    mode_t mode = 0;
    int openError = 0;
    int headLength = 0;  // bytes of head read: the whole file, up to headSize
    std::uint8_t head[headSize];
    std::uint8_t storedTag[tagSize];  // the last 128 bytes, once ProbeTag has read them
};

TagTarget target;

std::uint8_t OpenErrorCode(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
            return targetNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return targetReadOnly;
        case ENXIO:
        case ENODEV:
            return targetNotRegular;
        case EMFILE:
        case ENFILE:
            return targetTooManyOpenFiles;
        case ENOMEM:
            return targetOutOfMemory;
        default:
            target.openError = error;
            return targetCannotOpen;
    }
}

struct TargetPath {
    char text[BoundedText<255>::Capacity() + 1] = {};
};

TargetPath PathOf(const BoundedText<255>& name) {
    TargetPath path;
    std::memcpy(path.text, name.characters.data(), name.length);
    return path;
}

std::uint8_t OpenNamed(const TargetPath& path) {
    int access = target.forWriting ? O_RDWR : O_RDONLY;
    target.handle = open(path.text, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return target.handle < 0 ? OpenErrorCode(errno) : 0;
}

// What opening for writing would have answered, for a target opened to read.
std::uint8_t WriteAccess(const TargetPath& path) {
    if (target.forWriting || faccessat(AT_FDCWD, path.text, W_OK, AT_EACCESS) == 0) {
        return 0;
    }
    return OpenErrorCode(errno);
}

std::uint8_t CheckTarget(const TargetPath& path) {
    struct stat status;
    if (fstat(target.handle, &status) != 0) {
        StopWithRunTimeError(errno, "TagFile");
    }
    if (S_ISDIR(status.st_mode)) {
        return targetNotFound;
    }
    if (!S_ISREG(status.st_mode)) {
        return targetNotRegular;
    }
    if ((status.st_mode & 0222) == 0) {
        return targetReadOnly;
    }
    target.size = status.st_size;
    target.mode = status.st_mode;
    return WriteAccess(path);
}

void ReadAt(std::uint8_t* bytes, int count, off_t position, const char* place) {
    ssize_t got;
    do {
        got = pread(target.handle, bytes, static_cast<std::size_t>(count), position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        StopWithRunTimeError(errno, place);
    }
    if (got < count) {
        StopWithRunTimeError(shortReadError, place);
    }
}

// One read at the start serves every check there: the ID3v2 header, or the
// first MPEG frame and the header after it.
void ReadHead() {
    target.headLength = static_cast<int>(std::min<off_t>(target.size, headSize));
    if (target.headLength > 0) {
        ReadAt(target.head, target.headLength, 0, "TagFile");
    }
}

void ReadLastTagBytes(std::uint8_t* bytes) {
    ReadAt(bytes, tagSize, target.size - tagSize, "ProbeTag");
}

// An APE footer in the last 32 bytes, from what was read already: the last
// 128 bytes, or the head, which holds the whole of a shorter file.
bool EndsInApeTag() {
    if (target.size < apeFooterSize) {
        return false;
    }
    const std::uint8_t* footer = target.size >= tagSize ? target.storedTag + tagSize - apeFooterSize
                                                        : target.head + target.size - apeFooterSize;
    return IsApeFooter(footer, target.size);
}

ssize_t WriteAt(const std::uint8_t* bytes, std::size_t count, off_t position) {
    ssize_t written;
    do {
        written = tagWrite(target.handle, bytes, count, position);
    } while (written < 0 && errno == EINTR);
    return written;
}

// An overwrite cut short changed the first written bytes of the stored tag:
// they are written back, so that the file keeps its old tag whole. A write
// that failed changed none. Should the way back fail too, the stop still
// reports the first write.
void PutBackStoredTag(ssize_t written) {
    off_t position = target.size - tagSize;
    ssize_t done = 0;
    while (done < written) {
        ssize_t put = WriteAt(target.storedTag + done, static_cast<std::size_t>(written - done),
                              position + done);
        if (put <= 0) {
            return;
        }
        done += put;
    }
}

// A full disk must not leave half a tag behind.
void CutOffAppend() {
    [[maybe_unused]] int cutResult = ftruncate(target.handle, target.size);
}

[[noreturn]] void StopAfterFailedWrite(ssize_t written, int error, bool hasTag) {
    if (hasTag) {
        PutBackStoredTag(written);
    } else {
        CutOffAppend();
    }
    StopWithRunTimeError(written < 0 ? error : shortWriteError, "WriteTag");
}

}  // namespace

std::uint8_t OpenTagTarget(const BoundedText<255>& name, bool forWriting) {
    if (name.Empty()) {
        return targetNotFound;
    }
    target.forWriting = forWriting;
    TargetPath path = PathOf(name);
    std::uint8_t result = OpenNamed(path);
    if (result != 0) {
        return result;
    }
    result = CheckTarget(path);
    if (result != 0) {
        CloseTagTarget();
        return result;
    }
    ReadHead();
    return 0;
}

int TargetOpenError() {
    return target.openError;
}

bool ProbeTag() {
    if (target.size < tagSize) {
        return false;
    }
    ReadLastTagBytes(target.storedTag);
    return std::memcmp(target.storedTag, "TAG", 3) == 0 &&
           !IsApeFooter(target.storedTag + tagSize - apeFooterSize, target.size);
}

const std::uint8_t* StoredTag() {
    return target.storedTag;
}

bool TargetLooksLikeMpegAudio(bool hasTag) {
    return TargetBeginsWithId3v2() ||
           BeginsWithMpegFrames(target.head, target.headLength, target.size) || hasTag ||
           EndsInApeTag();
}

bool TargetBeginsWithId3v2() {
    return BeginsWithId3v2(target.head, target.headLength);
}

void WriteTagBytes(const std::uint8_t* tag, bool hasTag) {
    off_t position = hasTag ? target.size - tagSize : target.size;
    ssize_t written = WriteAt(tag, tagSize, position);
    if (written != tagSize) {
        StopAfterFailedWrite(written, errno, hasTag);
    }
}

// While "Confirm" waited, another program may have replaced, cut, rewritten
// or write-protected the file.
bool TargetUnchanged(const BoundedText<255>& name) {
    struct stat now;
    struct stat named;
    if (fstat(target.handle, &now) != 0) {
        StopWithRunTimeError(errno, "TagFile");
    }
    if (stat(PathOf(name).text, &named) != 0 || named.st_dev != now.st_dev ||
        named.st_ino != now.st_ino || now.st_size != target.size || now.st_mode != target.mode) {
        return false;
    }
    std::uint8_t tagNow[tagSize];
    ReadLastTagBytes(tagNow);
    return std::memcmp(tagNow, target.storedTag, tagSize) == 0;
}

int TargetHandle() {
    return target.handle;
}

off_t TargetSize() {
    return target.size;
}

const std::uint8_t* TargetHead() {
    return target.head;
}

int TargetHeadLength() {
    return target.headLength;
}

void CloseTagTarget() {
    int result = close(target.handle);
    target.handle = -1;
    if (result != 0 && errno != EINTR) {
        StopWithRunTimeError(errno, "TagFile");
    }
}
