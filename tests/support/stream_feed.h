// Descriptions that come as a stream: a FIFO, a pipe or a socket with a writer
// child at the other end, as a shell's pipeline or <(...) gives them.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <string_view>

struct StreamFeed {
    pid_t writer = -1;
    int readEnd = -1;   // a pipe's or socket's end in this process, -1 for a FIFO
    std::string path;   // the name the description is opened by
    bool fifo = false;  // path made for the feed, removed at its end
};

// What the writer child does with its end; false when it was cut off.
using StreamWriting = std::function<bool(int handle)>;

enum class StreamKind { Fifo, Pipe, Socket };

inline const char* StreamName(StreamKind kind) {
    switch (kind) {
        case StreamKind::Fifo:
            return "FIFO";
        case StreamKind::Pipe:
            return "pipe";
        default:
            return "socket";
    }
}

// False when the reader went away before all of bytes was taken.
inline bool WriteAll(int handle, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(handle, bytes.data(), bytes.size());
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// unit times over, then tail; false when the reader went away first.
inline bool WriteRepeated(int handle, const std::string& unit, long long times,
                          std::string_view tail = {}) {
    std::string chunk;
    for (int i = 0; i < 1024; ++i) {
        chunk += unit;
    }
    for (; times >= 1024; times -= 1024) {
        if (!WriteAll(handle, chunk)) {
            return false;
        }
    }
    for (; times > 0; --times) {
        if (!WriteAll(handle, unit)) {
            return false;
        }
    }
    return WriteAll(handle, tail);
}

// The writer child: SIGPIPE as a command in a pipeline has it, so that it
// ends when the reader stops reading. It exits with 0 when it wrote all,
// with writerCutOff when a write failed.
inline constexpr int writerCutOff = 3;

inline pid_t StartWriter(int handle, int otherEnd, const StreamWriting& writing) {
    pid_t child = fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        if (otherEnd >= 0) {
            close(otherEnd);
        }
        _exit(writing(handle) ? 0 : writerCutOff);
    }
    return child;
}

// Whether the writer's status, as EndFeed gives it, tells that it was cut off
// before it wrote all.
inline bool WasCutOff(int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) ||
           (WIFEXITED(status) && WEXITSTATUS(status) == writerCutOff);
}

// A FIFO made at path, which the writer opens once a reader does.
inline StreamFeed FeedFifo(const std::string& path, const StreamWriting& writing) {
    StreamFeed feed;
    feed.path = path;
    feed.fifo = mkfifo(path.c_str(), 0600) == 0;
    if (!feed.fifo) {
        return feed;
    }
    feed.writer = StartWriter(-1, -1, [&](int) {
        int handle = open(path.c_str(), O_WRONLY);
        return handle >= 0 && writing(handle);
    });
    return feed;
}

// A pipe or a socket pair; the reader opens its end as /dev/fd/N.
inline StreamFeed FeedPair(bool socket, const StreamWriting& writing) {
    StreamFeed feed;
    int ends[2];
    bool made = socket ? socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0 : pipe(ends) == 0;
    if (!made) {
        return feed;
    }
    feed.writer = StartWriter(ends[1], ends[0], writing);
    close(ends[1]);
    feed.readEnd = ends[0];
    feed.path = "/dev/fd/" + std::to_string(ends[0]);
    return feed;
}

inline StreamFeed Feed(StreamKind kind, const StreamWriting& writing) {
    if (kind == StreamKind::Fifo) {
        return FeedFifo("list.fifo", writing);
    }
    return FeedPair(kind == StreamKind::Socket, writing);
}

inline StreamFeed FeedText(StreamKind kind, const std::string& text) {
    return Feed(kind, [text](int handle) { return WriteAll(handle, text); });
}

// Closes this process's end and waits for the writer (killed after ten
// seconds, a writer still waiting for a reader of its FIFO); its status as
// waitpid gives it.
inline int EndFeed(StreamFeed& feed) {
    if (feed.readEnd >= 0) {
        close(feed.readEnd);
        feed.readEnd = -1;
    }
    int status = 0;
    for (int wait = 0; feed.writer > 0 && wait < 1000; ++wait) {
        if (waitpid(feed.writer, &status, WNOHANG) == feed.writer) {
            feed.writer = -1;
            break;
        }
        usleep(10000);
    }
    if (feed.writer > 0) {
        kill(feed.writer, SIGKILL);
        waitpid(feed.writer, &status, 0);
        feed.writer = -1;
    }
    if (feed.fifo) {
        unlink(feed.path.c_str());
        feed.fifo = false;
    }
    return status;
}
