#pragma once
// A disk in memory that keeps, through a power cut, what a real one may keep: each file's
// contents as last synced, and the folder as last synced plus any first part of the changes
// made to it since (creations, renames, removals, in their order). It can lose power after
// any number of operations; from then on every operation fails.
#include "engine/file_system.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

class PowerCutDisk : public FileSystem {
  public:
    // Power goes after this many changing operations (open, write, mode, sync, close, rename,
    // remove, folder sync); -1: never.
    void cutAfter(long operations) { cutAfter_ = operations, done_ = 0; }
    long operations() const { return done_; }
    std::size_t unsyncedChanges() const { return changes_.size(); }

    // The disk as it comes up again, with the first `kept` of the unsynced folder changes.
    std::unique_ptr<PowerCutDisk> restarted(std::size_t kept) const {
        std::lock_guard lock(mutex_);
        auto d = std::make_unique<PowerCutDisk>();
        d->entries_ = syncedEntries_;
        for (std::size_t i = 0; i < kept && i < changes_.size(); ++i) apply(d->entries_, changes_[i]);
        for (const auto& [path, node] : d->entries_)
            d->nodes_[node] = Node{nodes_.at(node).synced, nodes_.at(node).synced};
        d->syncedEntries_ = d->entries_;
        d->nextNode_ = nextNode_;
        return d;
    }
    // A file already safe on the disk.
    void put(const std::string& path, const std::string& bytes) {
        const int node = nextNode_++;
        nodes_[node] = Node{bytes, bytes};
        entries_[path] = syncedEntries_[path] = node;
    }
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& [path, node] : entries_) out[path] = nodes_.at(node).data;
        return out;
    }

    int info(const std::string& path, FileInfo& out) override {
        std::lock_guard lock(mutex_);
        out = FileInfo{};
        if (entries_.count(path)) out = FileInfo{FileKind::Regular, 0644};
        return 0;
    }
    // The next `times` reads fail with this error, as a disk or a full table of open files may.
    void failReads(int error, int times) {
        std::lock_guard lock(mutex_);
        readError_ = error, readFailures_ = times;
    }
    int readFile(const std::string& path, std::string& out, std::size_t) override {
        std::lock_guard lock(mutex_);
        if (readFailures_ > 0) return --readFailures_, readError_;
        const auto it = entries_.find(path);
        if (it == entries_.end()) return ENOENT;
        out = nodes_[it->second].data;
        return 0;
    }
    int createExclusive(const std::string& path, unsigned, int& fd) override {
        std::lock_guard lock(mutex_);
        if (!tick()) return EIO;
        if (entries_.count(path)) return EEXIST;
        const int node = nextNode_++;
        nodes_[node] = Node{};
        change(Change{Change::Create, path, {}, node});
        fd = nextFd_++;
        open_[fd] = node;
        return 0;
    }
    int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        std::lock_guard lock(mutex_);
        if (!tick()) return EIO;
        nodes_[open_.at(fd)].data.append(data, size);
        written = size;
        return 0;
    }
    int setMode(int, unsigned) override {
        std::lock_guard lock(mutex_);
        return tick() ? 0 : EIO;
    }
    int sync(int fd) override {
        std::lock_guard lock(mutex_);
        if (!tick()) return EIO;
        Node& n = nodes_[open_.at(fd)];
        n.synced = n.data;
        return 0;
    }
    int close(int fd) override {
        std::lock_guard lock(mutex_);
        open_.erase(fd);
        return tick() ? 0 : EIO;
    }
    int rename(const std::string& from, const std::string& to) override {
        std::lock_guard lock(mutex_);
        if (!tick()) return EIO;
        if (!entries_.count(from)) return ENOENT;
        change(Change{Change::Rename, from, to, 0});
        return 0;
    }
    int remove(const std::string& path) override {
        std::lock_guard lock(mutex_);
        if (!tick()) return EIO;
        if (!entries_.count(path)) return ENOENT;
        change(Change{Change::Remove, path, {}, 0});
        return 0;
    }
    int syncFolder(const std::string&) override {
        std::lock_guard lock(mutex_);
        if (!tick()) return EIO;
        syncedEntries_ = entries_;
        changes_.clear();
        return 0;
    }
    int makeFolders(const std::string&) override { return 0; }
    int list(const std::string& dir, std::vector<std::string>& names) override {
        std::lock_guard lock(mutex_);
        names.clear();
        for (const auto& [path, node] : entries_)
            if (path.rfind(dir + "/", 0) == 0) names.push_back(path.substr(dir.size() + 1));
        return 0;
    }

  private:
    struct Node {
        std::string data, synced;
    };
    struct Change {
        enum Kind { Create, Rename, Remove } kind;
        std::string path, to;
        int node;
    };
    static void apply(std::map<std::string, int>& entries, const Change& c) {
        if (c.kind == Change::Create) entries[c.path] = c.node;
        else if (c.kind == Change::Rename) {
            const auto it = entries.find(c.path);
            if (it == entries.end()) return;
            const int node = it->second;
            entries.erase(it);
            entries[c.to] = node;
        } else
            entries.erase(c.path);
    }
    void change(Change c) {
        apply(entries_, c);
        changes_.push_back(std::move(c));
    }
    bool tick() {
        if (cutAfter_ >= 0 && done_ >= cutAfter_) return false;
        ++done_;
        return true;
    }

    mutable std::mutex mutex_;
    std::map<std::string, int> entries_, syncedEntries_; // path -> node
    std::map<int, Node> nodes_;
    std::vector<Change> changes_; // since the last folder sync
    std::map<int, int> open_;     // fd -> node
    int nextNode_ = 1, nextFd_ = 3;
    long cutAfter_ = -1, done_ = 0;
    int readError_ = 0, readFailures_ = 0;
};
