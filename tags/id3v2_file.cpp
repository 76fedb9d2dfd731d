// The ID3v2 tag read from the open target and written back whole: in place,
// or in a new file renamed over the old one.
#include "tags/id3v2_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "tags/audio_check.h"
#include "tags/id3v1_tag.h"
#include "tags/id3v2_tag.h"
#include "tags/tag_target.h"

WriteStepHook beforeWriteStep = nullptr;
RangeCopy bodyCopy = copy_file_range;

namespace {

constexpr int shortIoError = 101;
constexpr std::size_t copyChunk = 1 << 16;

void Step() {
    if (beforeWriteStep != nullptr) {
        beforeWriteStep();
    }
}

// Reads count bytes at position, or stops the run.
void ReadFully(int handle, char* bytes, std::size_t count, off_t position) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t got =
            pread(handle, bytes + done, count - done, position + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            StopWithRunTimeError(got < 0 ? errno : shortIoError, "WriteTag");
        }
        done += static_cast<std::size_t>(got);
    }
}

// Writes count bytes at position; false with errno set when the disk
// refuses them.
bool WriteFully(int handle, const char* bytes, std::size_t count, off_t position) {
    std::size_t done = 0;
    while (done < count) {
        Step();
        ssize_t put =
            pwrite(handle, bytes + done, count - done, position + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// The folder a name is in, as a path to open and to make the new file in.
std::string FolderOf(const BoundedText<255>& name) {
    std::string path(name.View());
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct NewFile {
    std::string path;
    int handle = -1;
};

[[noreturn]] void GiveUp(NewFile& file, int error) {
    if (file.handle >= 0) {
        close(file.handle);
    }
    Step();
    unlink(file.path.c_str());
    StopWithRunTimeError(error, "WriteTag");
}

// The new file starts with the old one's owner, then its mode: a change of
// owner clears the set-user-ID bits.
void MakeNewFile(NewFile& file, const std::string& folder, const struct stat& old) {
    file.path = folder + "/.coltag-XXXXXX";
    Step();
    file.handle = mkostemp(file.path.data(), O_CLOEXEC);
    if (file.handle < 0) {
        StopWithRunTimeError(errno, "WriteTag");
    }
    Step();
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(file.handle, old.st_uid, old.st_gid) != 0) {
        GiveUp(file, errno);
    }
    Step();
    if (fchmod(file.handle, old.st_mode & 07777) != 0) {
        GiveUp(file, errno);
    }
}

// The system copies the bytes itself where the file system lets it: none
// pass through the program, and a file system that shares blocks between
// files copies none at all. False, from and at moved past what it copied,
// where it refuses.
bool CopyInSystem(NewFile& file, off_t& from, off_t to, off_t& at) {
    while (from < to) {
        Step();
        ssize_t copied = bodyCopy(TargetHandle(), &from, file.handle, &at,
                                  static_cast<std::size_t>(to - from), 0);
        if (copied < 0 && errno == EINTR) {
            continue;
        }
        if (copied < 0 &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            return false;
        }
        if (copied <= 0) {
            GiveUp(file, copied < 0 ? errno : shortIoError);
        }
    }
    return true;
}

void CopyBody(NewFile& file, off_t from, off_t to, off_t at) {
    if (CopyInSystem(file, from, to, at)) {
        return;
    }
    std::vector<char> chunk(copyChunk);
    while (from < to) {
        std::size_t count = static_cast<std::size_t>(std::min<off_t>(to - from, copyChunk));
        ReadFully(TargetHandle(), chunk.data(), count, from);
        if (!WriteFully(file.handle, chunk.data(), count, at)) {
            GiveUp(file, errno);
        }
        from += static_cast<off_t>(count);
        at += static_cast<off_t>(count);
    }
}

// The rename is on disk once the folder is flushed too; a folder that
// cannot be flushed leaves it to the system.
void FlushFolder(const std::string& folder) {
    int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        Step();
        fsync(handle);
        close(handle);
    }
}

// An ID3v2 header's size: 28 bits, seven in each of four bytes, so that no
// byte looks like the start of an MPEG frame.
void WriteSynchsafeSize(char* into, std::size_t size) {
    for (int byte = 0; byte < 4; ++byte) {
        into[byte] = static_cast<char>((size >> (7 * (3 - byte))) & 0x7F);
    }
}

}  // namespace

std::string ReadStoredId3v2() {
    long space = Id3v2SpaceOf(TargetHead(), TargetHeadLength());
    if (space == 0 || space > TargetSize()) {
        return {};
    }
    std::string stored(static_cast<std::size_t>(space), '\0');
    long inHead = std::min<long>(space, TargetHeadLength());
    std::memcpy(stored.data(), TargetHead(), static_cast<std::size_t>(inHead));
    if (space > inHead) {
        ReadFully(TargetHandle(), stored.data() + inHead, static_cast<std::size_t>(space - inHead),
                  inHead);
    }
    return stored;
}

bool Id3v2Unchanged(const std::string& storedTag) {
    std::size_t length =
        storedTag.empty() ? static_cast<std::size_t>(id3v2HeaderBytes) : storedTag.size();
    length = std::min(length, static_cast<std::size_t>(TargetSize()));
    std::string now(length, '\0');
    ReadFully(TargetHandle(), now.data(), length, 0);
    if (storedTag.empty()) {
        return !BeginsWithId3v2(reinterpret_cast<const std::uint8_t*>(now.data()),
                                static_cast<int>(length));
    }
    return now == storedTag;
}

bool Id3v2FitsInPlace(const std::string& rendered, const std::string& storedTag) {
    return !storedTag.empty() && rendered.size() <= storedTag.size();
}

bool TargetHasOtherLinks() {
    struct stat status;
    if (fstat(TargetHandle(), &status) != 0) {
        StopWithRunTimeError(errno, "WriteTag");
    }
    return status.st_nlink > 1;
}

void WriteId3v2InPlace(const std::string& rendered, const std::string& storedTag) {
    std::string tag = rendered;
    tag.resize(storedTag.size(), '\0');
    WriteSynchsafeSize(tag.data() + 6, tag.size() - id3v2HeaderBytes);
    Step();
    ssize_t written;
    do {
        written = pwrite(TargetHandle(), tag.data(), tag.size(), 0);
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(tag.size())) {
        return;
    }
    int error = written < 0 ? errno : shortIoError;
    if (written > 0) {
        [[maybe_unused]] bool back =
            WriteFully(TargetHandle(), storedTag.data(), static_cast<std::size_t>(written), 0);
    }
    StopWithRunTimeError(error, "WriteTag");
}

void RewriteWithId3v2(const std::string& rendered, const std::string& storedTag,
                      const std::uint8_t* id3v1Tag, bool hasId3v1, const BoundedText<255>& name) {
    struct stat old;
    if (fstat(TargetHandle(), &old) != 0) {
        StopWithRunTimeError(errno, "WriteTag");
    }
    std::string folder = FolderOf(name);
    NewFile file;
    MakeNewFile(file, folder, old);
    off_t bodyEnd = TargetSize() - (hasId3v1 ? tagSize : 0);
    off_t at = static_cast<off_t>(rendered.size());
    if (!WriteFully(file.handle, rendered.data(), rendered.size(), 0)) {
        GiveUp(file, errno);
    }
    CopyBody(file, static_cast<off_t>(storedTag.size()), bodyEnd, at);
    at += bodyEnd - static_cast<off_t>(storedTag.size());
    if (!WriteFully(file.handle, reinterpret_cast<const char*>(id3v1Tag), tagSize, at)) {
        GiveUp(file, errno);
    }
    Step();
    if (fsync(file.handle) != 0) {
        GiveUp(file, errno);
    }
    Step();
    if (close(file.handle) != 0) {
        file.handle = -1;
        GiveUp(file, errno);
    }
    file.handle = -1;
    Step();
    if (rename(file.path.c_str(), std::string(name.View()).c_str()) != 0) {
        GiveUp(file, errno);
    }
    FlushFolder(folder);
}
