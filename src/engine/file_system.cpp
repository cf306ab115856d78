/*
 * Carries out the file operations of FileSystem with POSIX calls and turns each outcome into 0 or
 * an errno value, so callers need no exceptions. The class keeps no state: descriptors from
 * lockFile and createExclusive belong to the caller, who hands them back to close. A replacing
 * save runs createExclusive, write until all is out, setMode if needed, sync, close, rename, then
 * syncFolder.
 */
#include "engine/file_system.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
// Falls back to EIO when errno is 0, so a failed call can never be reported as success.
int lastError() { return errno ? errno : EIO; }

class SystemFiles : public FileSystem {
  public:
    int info(const std::string& path, FileInfo& out) override {
        struct stat st {};
        out = FileInfo{};
        // A missing path counts as an answer, not an error: it returns 0 and leaves kind at
        // Missing.
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : lastError();
        out.kind = S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
        out.mode = unsigned(st.st_mode & 07777);
        return 0;
    }

    int readFile(const std::string& path, std::string& out, std::size_t limit) override {
        out.clear();
        // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; fstat then
        // refuses it by type.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return lastError();
        struct stat st {};
        int err = 0;
        if (::fstat(fd, &st) != 0) err = lastError();
        else if (S_ISDIR(st.st_mode))
            err = EISDIR;
        else if (!S_ISREG(st.st_mode))
            err = EINVAL; // a pipe or a device is no save
        else if (std::uintmax_t(st.st_size) > limit)
            err = EFBIG;
        char buf[65536];
        while (err == 0) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) err = lastError();
            if (n <= 0) break;
            out.append(buf, std::size_t(n));
            // Checked after the append, so out can briefly pass the limit by up to one buffer,
            // 65536 bytes.
            if (out.size() > limit) err = EFBIG; // grew while being read
        }
        if (err) out.clear();
        ::close(fd);
        return err;
    }

    int lockFile(const std::string& path, int& fd) override {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return lastError();
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        // The error is taken before close, which may overwrite errno.
        const int err = errno == EWOULDBLOCK ? EWOULDBLOCK : lastError();
        ::close(fd);
        fd = -1;
        return err;
    }

    int createExclusive(const std::string& path, unsigned mode, int& fd) override {
        // The umask narrows this mode, whereas setMode applies its bits exactly.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
        return fd < 0 ? lastError() : 0;
    }

    int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        for (;;) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return lastError();
            // May be less than size; the caller goes on with the rest.
            written = std::size_t(n);
            // Zero bytes taken from a non-empty request becomes an error, or a caller looping
            // until done would spin forever.
            return n == 0 && size > 0 ? ENOSPC : 0;
        }
    }

    int setMode(int fd, unsigned mode) override { return ::fchmod(fd, mode_t(mode)) == 0 ? 0 : lastError(); }
    int sync(int fd) override { return ::fsync(fd) == 0 ? 0 : lastError(); }
    int close(int fd) override { return ::close(fd) == 0 ? 0 : lastError(); }
    int rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : lastError();
    }
    int remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : lastError(); }

    int syncFolder(const std::string& dir) override {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return lastError();
        const int err = ::fsync(fd) == 0 ? 0 : lastError();
        ::close(fd);
        return err;
    }

    int makeFolders(const std::string& dir) override {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return ec ? ec.value() : 0;
    }

    int list(const std::string& dir, std::vector<std::string>& names) override {
        names.clear();
        DIR* d = ::opendir(dir.c_str());
        if (!d) return lastError();
        while (const dirent* e = ::readdir(d)) {
            // Copied at once, since the next readdir may overwrite the entry.
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
        return 0;
    }
};
} // namespace

FileSystem& systemFiles() {
    static SystemFiles files;
    return files;
}
