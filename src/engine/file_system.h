#pragma once
// The few file operations the save folder is made of, behind one interface, so that tests can
// put a disk under the saves that fails, or loses power, at any one of them. Every call
// returns 0 or the system's error number; nothing throws.
#include <string>
#include <vector>

enum class FileKind { Missing, Regular, Other }; // Other: a link, a folder, a device …

struct FileInfo {
    FileKind kind = FileKind::Missing;
    unsigned mode = 0; // permission bits of a regular file
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // What stands at the path; a link is reported as Other, never followed.
    virtual int info(const std::string& path, FileInfo& out) = 0;
    // The whole of a regular file; a link, a folder or anything else is refused (ELOOP, EISDIR …),
    // and so is a file of more than `limit` bytes (EFBIG), before any of it is read.
    virtual int readFile(const std::string& path, std::string& out, std::size_t limit) = 0;
    // Takes a lock on the whole file, held by this process until `close` (the file is made when
    // missing); EWOULDBLOCK when another process holds it. A disk of no other process locks
    // nothing (fd -1).
    virtual int lockFile(const std::string&, int& fd) {
        fd = -1;
        return 0;
    }
    // A new file that must not exist yet (nor be a link), open for writing.
    virtual int createExclusive(const std::string& path, unsigned mode, int& fd) = 0;
    virtual int write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
    virtual int setMode(int fd, unsigned mode) = 0;
    virtual int sync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
    virtual int syncFolder(const std::string& dir) = 0;
    virtual int makeFolders(const std::string& dir) = 0;
    virtual int list(const std::string& dir, std::vector<std::string>& names) = 0;
};

// The machine's own files.
FileSystem& systemFiles();
