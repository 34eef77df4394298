/*
 * Turns a log of recorded file-system calls into every disk state a crash may leave after each
 * prefix of that log. CrashPoints feeds the log to a Replay one call at a time and asks it for the
 * states after each. Replay keeps name changes in one ordered list and each file's data apart,
 * keyed by file number, so a rename moves a name without touching data; a folder flush raises the
 * count of name changes that can no longer be lost. States combine every allowed count of name
 * changes with every outcome of each named file's data.
 */
#include "crash_states.h"

namespace lux::crash {

namespace {

// A file's data as the run left it (`now`), as it last reached the disk (`flushed`), and
// whether it was emptied since.
struct FileData {
    std::string flushed;
    std::string now;
    bool emptied = false;

    // What the disk may hold of it after a crash.
    std::set<std::string> Outcomes() const {
        if (now == flushed && !emptied) return {now};
        // Writes only append, so unless the file was emptied the data now begins with the flushed
        // bytes. Flushed "ab", now "abcdef": kept 2, unflushed 4, outcomes "ab", "abcdef", "abcd"
        // and "ab" with four zeros.
        const std::size_t kept = emptied ? 0 : flushed.size();
        const std::size_t unflushed = now.size() - kept;
        return {flushed, now, now.substr(0, kept), now.substr(0, kept + unflushed / 2),
                now.substr(0, kept) + std::string(unflushed, '\0')};
    }
};

// The name changes and data of a log's prefix.
class Replay {
public:
    // Each starting file counts as flushed: both its flushed and its current data are its start
    // bytes.
    explicit Replay(const Files& initial) : start_(Disk::From(initial)) {
        for (const auto& [number, bytes] : start_.contents) data_[number] = {bytes, bytes};
    }

    void Apply(const Operation& operation) {
        using Kind = Operation::Kind;
        if (operation.ChangesNames()) {
            nameChanges_.push_back(operation);
            // A created file starts with no data, flushed or current.
            if (operation.kind == Kind::Create) data_[operation.file] = {};
            return;
        }
        FileData& data = data_[operation.file];
        switch (operation.kind) {
            // Emptied lets Outcomes keep zero bytes of the last flushed data.
            case Kind::Truncate: data.now.clear(), data.emptied = true; break;
            case Kind::Write: data.now += operation.bytes; break;
            case Kind::Flush: data.flushed = data.now, data.emptied = false; break;
            case Kind::FlushFolder: PersistNamesIn(operation.path); break;
            default: break;
        }
    }

    // Every disk state: each count of name changes from the persisted ones to all, with
    // each named file's data in each of its outcomes.
    void AddStates(std::set<Files>& states) const {
        // Starting at persisted_ because name changes up to it reached the disk and cannot be
        // lost.
        for (std::size_t kept = persisted_; kept <= nameChanges_.size(); ++kept) {
            AddStatesWith(NamesAfter(kept), states);
        }
    }

private:
    void PersistNamesIn(const std::string& folder) {
        // The newest unpersisted change that touches the folder, as source or rename target,
        // persists itself and every earlier change; stopping there keeps persisted_ from going
        // down.
        for (std::size_t i = nameChanges_.size(); i > persisted_; --i) {
            const Operation& change = nameChanges_[i - 1];
            if (FolderOf(change.path) == folder || (!change.target.empty() && FolderOf(change.target) == folder)) {
                persisted_ = i;
                return;
            }
        }
    }

    // The names (files and folders) after the first `count` name changes.
    Disk NamesAfter(std::size_t count) const {
        Disk names{start_.names, {}, start_.folders};
        for (std::size_t i = 0; i < count; ++i) {
            const Operation& change = nameChanges_[i];
            switch (change.kind) {
                case Operation::Kind::Create: names.names[change.path] = change.file; break;
                case Operation::Kind::MakeFolder: names.folders.insert(change.path); break;
                case Operation::Kind::Remove: names.names.erase(change.path); break;
                case Operation::Kind::Rename:
                    // The target name takes the source's file number, replacing whatever file the
                    // target named.
                    names.names[change.target] = names.names.at(change.path);
                    names.names.erase(change.path);
                    break;
                default: break;
            }
        }
        return names;
    }

    void AddStatesWith(const Disk& names, std::set<Files>& states) const {
        Files folders;
        // Folders enter as empty entries whose key ends in "/".
        for (const std::string& folder : names.folders) folders[folder + "/"];
        // Each named file multiplies the partial states by its outcomes: two files with 3 and 5
        // outcomes give 15 states; the set then drops duplicates.
        std::vector<Files> partial{folders};
        for (const auto& [path, number] : names.names) {
            std::vector<Files> longer;
            for (const std::string& bytes : data_.at(number).Outcomes()) {
                for (Files files : partial) {
                    files[path] = bytes;
                    longer.push_back(std::move(files));
                }
            }
            partial = std::move(longer);
        }
        states.insert(partial.begin(), partial.end());
    }

    Disk start_;
    std::map<int, FileData> data_;
    std::vector<Operation> nameChanges_;
    std::size_t persisted_ = 0;
};

}  // namespace

// The first point is the start disk before any call; each later one follows one call and is
// labelled by its Describe().
std::vector<CrashPoint> CrashPoints(const Files& initial, const std::vector<Operation>& log) {
    std::vector<CrashPoint> points;
    Replay replay(initial);
    CrashPoint start{"start", {}};
    replay.AddStates(start.states);
    points.push_back(std::move(start));
    for (const Operation& operation : log) {
        replay.Apply(operation);
        CrashPoint point{operation.Describe(), {}};
        replay.AddStates(point.states);
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace lux::crash
