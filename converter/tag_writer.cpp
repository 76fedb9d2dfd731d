// Writing ID3v1 tags into the files named by the description.
#include "converter/tag_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "converter/command_line.h"
#include "converter/confirm_overwrite.h"
#include "converter/driver.h"
#include "converter/field_set.h"
#include "converter/run_summary.h"
#include "converter/tag_preview.h"

namespace {

constexpr int shortWriteError = 101;
constexpr int shortReadError = 100;
constexpr std::uint8_t notFound = 2;
constexpr std::uint8_t accessDenied = 5;
// The code a FIFO, device or socket leaves in openResult: the system's own
// answer for a name that is no file to be read and written.
constexpr std::uint8_t notRegularFile = ENXIO;

struct TagTarget {
    int handle = -1;
    off_t size = 0;
    std::uint8_t storedTag[tagSize];
};

TagTarget target;

std::uint8_t OpenErrorCode(int error) {
    switch (error) {
        case ENOENT:
            return notFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return accessDenied;
        default:
            return static_cast<std::uint8_t>(error);
    }
}

struct TargetPath {
    char text[BoundedText<255>::Capacity() + 1] = {};
};

TargetPath CurrentPath() {
    TargetPath path;
    std::memcpy(path.text, currentName.characters.data(), currentName.length);
    return path;
}

// Opens currentName without waiting on a FIFO and without creating anything;
// a dry run opens it for reading only.
std::uint8_t OpenTarget() {
    if (currentName.Empty()) {
        return notFound;
    }
    int access = Options.dryRun ? O_RDONLY : O_RDWR;
    target.handle = open(CurrentPath().text, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return target.handle < 0 ? OpenErrorCode(errno) : 0;
}

// What opening for writing would have answered, for a dry run.
std::uint8_t WriteAccess() {
    if (!Options.dryRun || faccessat(AT_FDCWD, CurrentPath().text, W_OK, AT_EACCESS) == 0) {
        return 0;
    }
    return OpenErrorCode(errno);
}

void CloseTarget() {
    int result = close(target.handle);
    target.handle = -1;
    if (result != 0 && errno != EINTR) {
        StopWithRunTimeError(errno, "TagFile");
    }
}

// Only a regular file that someone may write is tagged; a file without any
// write permission bit stays untouched even for root.
std::uint8_t CheckTarget() {
    struct stat status;
    if (fstat(target.handle, &status) != 0) {
        StopWithRunTimeError(errno, "TagFile");
    }
    if (!S_ISREG(status.st_mode)) {
        return notRegularFile;
    }
    if ((status.st_mode & 0222) == 0) {
        return accessDenied;
    }
    target.size = status.st_size;
    return WriteAccess();
}

template <int capacity>
void PutField(std::uint8_t* field, const BoundedText<capacity>& value, const ScreenRegion& region,
              bool hasTag) {
    if (region.active != 0) {
        std::memset(field, ' ', capacity);
        std::memcpy(field, value.characters.data(), value.length);
    } else if (!hasTag) {
        std::memset(field, ' ', capacity);
    }
}

// ID3v1.1 keeps a track number in the comment's last two bytes: a 0, then the
// track. Other taggers write it, so an overwrite keeps it where it fits.
constexpr int commentOffset = 97;
constexpr int trackMarkOffset = 125;
constexpr int commentBesideTrack = 28;

bool HasStoredTrack() {
    return target.storedTag[trackMarkOffset] == 0 && target.storedTag[trackMarkOffset + 1] != 0;
}

// A cancelled comment leaves the stored bytes, track and all, untouched anyway.
void PutComment(std::uint8_t* tag, bool hasTag) {
    PutField(tag + commentOffset, Fields.commentValue, Fields.commentRegion, hasTag);
    if (hasTag && HasStoredTrack() && Fields.commentValue.length <= commentBesideTrack) {
        std::memcpy(tag + trackMarkOffset, target.storedTag + trackMarkOffset, 2);
    }
}

// The 128 bytes of the tag, on top of the stored ones for an overwrite.
void ComposeTag(std::uint8_t* tag, bool hasTag) {
    if (hasTag) {
        std::memcpy(tag, target.storedTag, tagSize);
    }
    std::memcpy(tag, "TAG", 3);
    PutField(tag + 3, Fields.titleValue, Fields.titleRegion, hasTag);
    PutField(tag + 33, Fields.artistValue, Fields.artistRegion, hasTag);
    PutField(tag + 63, Fields.albumValue, Fields.albumRegion, hasTag);
    PutField(tag + 93, Fields.yearValue, Fields.yearRegion, hasTag);
    PutComment(tag, hasTag);
    if (!hasTag) {
        tag[127] = newTagGenre;
    }
}

ssize_t WriteAt(const std::uint8_t* bytes, off_t position) {
    ssize_t written;
    do {
        written = pwrite(target.handle, bytes, tagSize, position);
    } while (written < 0 && errno == EINTR);
    return written;
}

[[noreturn]] void StopAfterFailedWrite(ssize_t written, int error, bool appended) {
    if (appended) {
        // A full disk must not leave half a tag behind; should the cut fail
        // too, the stop still reports the write.
        [[maybe_unused]] int cutResult = ftruncate(target.handle, target.size);
    }
    StopWithRunTimeError(written < 0 ? error : shortWriteError, "WriteTag");
}

void WriteTagMessage() {
    WriteText("Tagging ");
    WriteCurrentName();
    WriteLine(" file...");
}

bool BeginsWithId3v2() {
    std::uint8_t head[3];
    if (target.size < static_cast<off_t>(sizeof head)) {
        return false;
    }
    ssize_t got;
    do {
        got = pread(target.handle, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        StopWithRunTimeError(errno, "TagFile");
    }
    return got == sizeof head && std::memcmp(head, "ID3", 3) == 0;
}

void CountTagged() {
    ++Counts.tagged;
    if (BeginsWithId3v2()) {
        ++Counts.withId3v2;
    }
}

void PreviewTarget(bool hasTag) {
    std::uint8_t tag[tagSize];
    ComposeTag(tag, hasTag);
    PreviewTag(hasTag ? target.storedTag : nullptr, tag);
    CountTagged();
}

// Opened and checked, or openResult tells why not.
bool OpenCheckedTarget() {
    openResult = OpenTarget();
    if (openResult != 0) {
        return false;
    }
    openResult = CheckTarget();
    if (openResult != 0) {
        CloseTarget();
        return false;
    }
    return true;
}

}  // namespace

bool ProbeTag() {
    if (target.size < tagSize) {
        return false;
    }
    ssize_t got;
    do {
        got = pread(target.handle, target.storedTag, tagSize, target.size - tagSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        StopWithRunTimeError(errno, "ProbeTag");
    }
    if (got < tagSize) {
        StopWithRunTimeError(shortReadError, "ProbeTag");
    }
    return std::memcmp(target.storedTag, "TAG", 3) == 0;
}

void WriteTag(bool hasTag) {
    std::uint8_t tag[tagSize];
    ComposeTag(tag, hasTag);
    WriteTagMessage();
    off_t position = hasTag ? target.size - tagSize : target.size;
    ssize_t written = WriteAt(tag, position);
    if (written != tagSize) {
        StopAfterFailedWrite(written, errno, !hasTag);
    }
}

namespace {

// While "Confirm" waited, another program may have replaced, cut or
// rewritten the file: it is written only if the name still leads to it, its
// size is the same and it still ends in a tag, whose bytes are read afresh.
bool StillTheFileAskedAbout() {
    struct stat now;
    struct stat named;
    if (fstat(target.handle, &now) != 0) {
        StopWithRunTimeError(errno, "TagFile");
    }
    if (stat(CurrentPath().text, &named) != 0 || named.st_dev != now.st_dev ||
        named.st_ino != now.st_ino || now.st_size != target.size) {
        return false;
    }
    return ProbeTag();
}

void ReportChangedTarget() {
    WriteText("File changed meanwhile! (");
    WriteCurrentName();
    WriteLine(")");
    ++Counts.changed;
}

void OverwriteIfConfirmed() {
    bool asked = OverwriteChoice == AskEachTime;
    if (!ConfirmOverwrite()) {
        ++Counts.left;
    } else if (asked && !StillTheFileAskedAbout()) {
        ReportChangedTarget();
    } else {
        WriteTag(true);
        CountTagged();
    }
}

}  // namespace

void TagFile() {
    if (!OpenCheckedTarget()) {
        ReportOpenError();
        CountOpenFailure();
        return;
    }
    bool hasTag = ProbeTag();
    if (Options.dryRun) {
        PreviewTarget(hasTag);
    } else if (hasTag) {
        OverwriteIfConfirmed();
    } else {
        WriteTag(false);
        CountTagged();
    }
    CloseTarget();
}
