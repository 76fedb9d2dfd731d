// Writing ID3v1 tags into the files named by the description.
#include "converter/tag_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "converter/command_line.h"
#include "converter/confirm_overwrite.h"
#include "converter/driver.h"
#include "converter/field_set.h"
#include "converter/run_summary.h"
#include "converter/tag_preview.h"
#include "tags/audio_check.h"

PositionedWrite tagWrite = pwrite;

namespace {

constexpr int shortWriteError = 101;
constexpr int shortReadError = 100;
// Why a name opens no file to tag, in openResult: DOS's codes where DOS has
// one for the reason (ReportOpenError and the summary know 2 and 5).
constexpr std::uint8_t notFound = 2;
constexpr std::uint8_t tooManyOpenFiles = 4;
constexpr std::uint8_t accessDenied = 5;
constexpr std::uint8_t outOfMemory = 8;
// The system's own answer for a name that is no file to be read and written:
// a device, a FIFO or a socket.
constexpr std::uint8_t notRegularFile = ENXIO;
// Any other reason; the target's openError holds the system's.
constexpr std::uint8_t cannotOpen = 0xFF;

struct TagTarget {
    int handle = -1;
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
            return notFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return accessDenied;
        case ENXIO:
        case ENODEV:
            return notRegularFile;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case ENOMEM:
            return outOfMemory;
        default:
            target.openError = error;
            return cannotOpen;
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
// write permission bit stays untouched even for root. A directory, which a
// dry run opens, is no file of that name.
std::uint8_t CheckTarget() {
    struct stat status;
    if (fstat(target.handle, &status) != 0) {
        StopWithRunTimeError(errno, "TagFile");
    }
    if (S_ISDIR(status.st_mode)) {
        return notFound;
    }
    if (!S_ISREG(status.st_mode)) {
        return notRegularFile;
    }
    if ((status.st_mode & 0222) == 0) {
        return accessDenied;
    }
    target.size = status.st_size;
    target.mode = status.st_mode;
    return WriteAccess();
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

bool LooksLikeMpegAudio(bool hasTag) {
    return BeginsWithId3v2(target.head, target.headLength) ||
           BeginsWithMpegFrames(target.head, target.headLength, target.size) || hasTag ||
           EndsInApeTag();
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

// A report line in the form of them all: what is wrong, then the name and
// any detail in parentheses.
void ReportTarget(std::string_view problem, const std::string& detail = "") {
    WriteText(problem);
    WriteText(" (");
    WriteCurrentName();
    WriteLine(detail + ")");
}

void ReportUnopenedTarget() {
    switch (openResult) {
        case notRegularFile:
            ReportTarget("Not a regular file!");
            break;
        case tooManyOpenFiles:
            ReportTarget("Too many open files!");
            break;
        case outOfMemory:
            ReportTarget("Out of memory!");
            break;
        case cannotOpen:
            ReportTarget("Cannot open file!", std::string(": ") + std::strerror(target.openError));
            break;
        default:
            ReportOpenError();
    }
}

void ReportNotMp3() {
    ReportTarget("Not an MP3 file!");
    ++Counts.notMp3;
}

void WriteTagMessage() {
    WriteText("Tagging ");
    WriteCurrentName();
    WriteLine(" file...");
}

void CountTagged() {
    ++Counts.tagged;
    if (BeginsWithId3v2(target.head, target.headLength)) {
        ++Counts.withId3v2;
    }
}

void PreviewTarget(bool hasTag) {
    std::uint8_t tag[tagSize];
    ComposeTag(tag, hasTag);
    PreviewTag(hasTag ? target.storedTag : nullptr, tag);
    CountTagged();
}

}  // namespace

bool ProbeTag() {
    if (target.size < tagSize) {
        return false;
    }
    ReadLastTagBytes(target.storedTag);
    return std::memcmp(target.storedTag, "TAG", 3) == 0 &&
           !IsApeFooter(target.storedTag + tagSize - apeFooterSize, target.size);
}

void WriteTag(bool hasTag) {
    std::uint8_t tag[tagSize];
    ComposeTag(tag, hasTag);
    WriteTagMessage();
    off_t position = hasTag ? target.size - tagSize : target.size;
    ssize_t written = WriteAt(tag, tagSize, position);
    if (written != tagSize) {
        StopAfterFailedWrite(written, errno, hasTag);
    }
}

namespace {

// While "Confirm" waited, another program may have replaced, cut, rewritten
// or write-protected the file: it is written only if the name still leads to
// it and its size, its mode and all 128 bytes of its tag are as they were.
bool StillTheFileAskedAbout() {
    struct stat now;
    struct stat named;
    if (fstat(target.handle, &now) != 0) {
        StopWithRunTimeError(errno, "TagFile");
    }
    if (stat(CurrentPath().text, &named) != 0 || named.st_dev != now.st_dev ||
        named.st_ino != now.st_ino || now.st_size != target.size || now.st_mode != target.mode) {
        return false;
    }
    std::uint8_t tagNow[tagSize];
    ReadLastTagBytes(tagNow);
    return std::memcmp(tagNow, target.storedTag, tagSize) == 0;
}

void ReportChangedTarget() {
    ReportTarget("File changed meanwhile!");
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
        ReportUnopenedTarget();
        CountOpenFailure();
        return;
    }
    ReadHead();
    bool hasTag = ProbeTag();
    if (!Options.anyFile && !LooksLikeMpegAudio(hasTag)) {
        ReportNotMp3();
    } else if (Options.dryRun) {
        PreviewTarget(hasTag);
    } else if (hasTag) {
        OverwriteIfConfirmed();
    } else {
        WriteTag(false);
        CountTagged();
    }
    CloseTarget();
}
