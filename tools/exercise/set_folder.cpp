#include "tools/exercise/set_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "files/replace_file.h"

namespace exercise {

namespace {

namespace fs = std::filesystem;

// The run's private folders start so; a name the tool never writes otherwise.
constexpr const char* stagingPrefix = ".asincrono-exercise-";
constexpr const char* listHeader =
    "# asincrono-exercise: the files of the set in this folder, one a line; the next run into it removes them\n";

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A name the tool writes: MAT and two to four digits, answers.csv,
// answers.json, a handout PDF, or a picture NN/name.png. A list naming
// anything else was not written by the tool, and what it names is left alone.
bool isOwnName(std::string_view name) {
    if (name.starts_with("MAT")) return name.size() >= 5 && name.size() <= 7 && allDigits(name.substr(3));
    if (name == "answers.csv" || name == "answers.json" || isPdfName(name)) return true;
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view folder = name.substr(0, slash);
    const std::string_view file = name.substr(slash + 1);
    return folder.size() >= 2 && folder.size() <= 4 && allDigits(folder) && file.size() > 4 && file.ends_with(".png") &&
           file.substr(0, file.size() - 4).find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string_view::npos;
}

std::string causeOf(int error) { return error == 0 ? std::string("unknown cause") : std::strerror(error); }

// The names of the earlier list: only a plain file is read (a link planted
// under the list's name is not ours), and only our own names are kept.
std::vector<std::string> readList(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::ifstream in(path);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (isOwnName(line)) names.push_back(line);
    return names;
}

std::string listText(const std::vector<std::string>& names) {
    std::string text = listHeader;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

// The top-level entries of `folder` named MAT..., and the set's own names
// that exist, when the earlier list does not hold them.
std::vector<std::string> foreignNames(const std::string& folder, const std::set<std::string>& listed,
                                      const std::vector<std::string>& newNames) {
    std::set<std::string> foreign;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.starts_with("MAT") && !listed.count(name)) foreign.insert(name);
        }
        ::closedir(dir);
    }
    struct stat st {};
    for (const std::string& name : newNames)
        if (!listed.count(name) && ::lstat((folder + "/" + name).c_str(), &st) == 0) foreign.insert(name);
    return {foreign.begin(), foreign.end()};
}

// Holds the set's folder for this run, so that two runs into one folder
// take turns; a file system without locks runs without one.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Private folders left by runs that were killed: only while the lock is held
// can none of them belong to a run still going.
void removeLeftStaging(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->path().filename().string().starts_with(stagingPrefix)) continue;
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind)) fs::remove_all(it->path(), kind);
    }
}

// The private folder of this run, removed with all it holds when the run
// leaves it.
class Staging {
public:
    explicit Staging(const std::string& folder) {
        std::string pattern = folder + "/" + stagingPrefix + "XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        else error_ = errno;
    }
    ~Staging() {
        if (path_.empty()) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    const std::string& path() const { return path_; }
    int error() const { return error_; }

private:
    std::string path_;
    int error_ = 0;
};

// Every file in `root` and in its subfolders one level down, as names
// relative to it, subfolders sorted.
std::vector<std::string> filesUnder(const std::string& root, const std::set<std::string>& skip) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error)) continue;
        std::vector<std::string> inner;
        for (fs::directory_iterator f(it->path(), error); !error && f != end; f.increment(error))
            inner.push_back(it->path().filename().string() + "/" + f->path().filename().string());
        std::sort(inner.begin(), inner.end());
        names.insert(names.end(), inner.begin(), inner.end());
    }
    std::sort(names.begin(), names.end());
    std::erase_if(names, [&](const std::string& n) { return skip.count(n) > 0; });
    return names;
}

// Makes `folder` a real folder: a symbolic link there is replaced, never followed.
bool makeRealFolder(const std::string& folder, int& error) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        if (!S_ISLNK(st.st_mode) || ::unlink(folder.c_str()) != 0) {
            error = S_ISLNK(st.st_mode) ? errno : ENOTDIR;
            return false;
        }
    }
    if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
    error = errno;
    return false;
}

}  // namespace

bool isPdfName(std::string_view name) {
    if (name.size() <= 4 || name.front() == '.') return false;
    std::string lower;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/') return false;
        lower += static_cast<char>(std::tolower(c));
    }
    return lower.ends_with(".pdf") && !lower.starts_with("mat");
}

FolderResult writeSetFolder(const std::string& folder, const SetFiles& set, bool force) {
    FolderResult result;
    auto fail = [&](int code, std::string message) {
        result.code = code;
        result.message = std::move(message);
        return result;
    };
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) return fail(5, "cannot make folder '" + folder + "': " + made.message());
    const FolderLock lock(folder);
    if (lock.held()) removeLeftStaging(folder);

    const std::string listPath = folder + "/" + listName;
    const std::vector<std::string> earlier = readList(listPath);
    const std::set<std::string> listed(earlier.begin(), earlier.end());
    std::vector<std::string> names;
    for (const SetFile& f : set.files) names.push_back(f.name);
    const std::vector<std::string> foreign = foreignNames(folder, listed, names);
    if (!foreign.empty() && !force) {
        std::string shown;
        for (std::size_t i = 0; i < foreign.size() && i < 3; ++i) shown += (i ? ", " : "") + foreign[i];
        if (foreign.size() > 3) shown += " and " + std::to_string(foreign.size() - 3) + " more";
        return fail(2, "the folder '" + folder + "' holds files this tool did not write (" + shown +
                           "); give --force to write beside them, or another --out");
    }

    // The whole set in the run's private folder first; until it is there the
    // folder is left as it was.
    const std::string unchanged = "; the folder is as it was";
    const Staging staging(folder);
    if (staging.path().empty())
        return fail(5, "cannot make a folder in '" + folder + "': " + causeOf(staging.error()) + unchanged);
    for (const SetFile& f : set.files) {
        const std::string path = staging.path() + "/" + f.name;
        if (const std::size_t slash = f.name.find('/'); slash != std::string::npos)
            ::mkdir((staging.path() + "/" + f.name.substr(0, slash)).c_str(), 0777);
        const files::ReplaceResult written = files::replaceFile(path, f.bytes);
        if (!written)
            return fail(5, "cannot write '" + folder + "/" + f.name + "': " + causeOf(written.error) + unchanged);
    }
    if (set.extra) {
        std::string error;
        if (!set.extra(staging.path(), error)) return fail(5, error + unchanged);
        const std::vector<std::string> more = filesUnder(staging.path(), std::set<std::string>(names.begin(), names.end()));
        names.insert(names.end(), more.begin(), more.end());
    }

    // Nothing in the way of a rename: a folder where a file goes, a file
    // where a folder goes.
    for (const std::string& name : names) {
        struct stat st {};
        const std::string target = folder + "/" + name;
        if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return fail(5, "cannot write '" + target + "': a folder has that name" + unchanged);
        if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
            const std::string sub = folder + "/" + name.substr(0, slash);
            if (::lstat(sub.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
                return fail(5, "cannot write '" + target + "': '" + sub + "' is not a folder" + unchanged);
        }
    }

    // The list names the old and the new files while both may be there, so a
    // run cut short here leaves nothing a later run would not clear.
    std::vector<std::string> both = earlier;
    for (const std::string& name : names)
        if (!listed.count(name)) both.push_back(name);
    if (const files::ReplaceResult r = files::replaceFile(listPath, listText(both)); !r)
        return fail(5, "cannot write '" + listPath + "': " + causeOf(r.error) + unchanged);

    for (const std::string& name : names) {
        const std::string target = folder + "/" + name;
        int error = 0;
        if (const std::size_t slash = name.find('/');
            slash != std::string::npos && !makeRealFolder(folder + "/" + name.substr(0, slash), error))
            return fail(5, "cannot make folder '" + folder + "/" + name.substr(0, slash) + "': " + causeOf(error) +
                               "; the folder holds part of the new set, listed in " + listName);
        if (::rename((staging.path() + "/" + name).c_str(), target.c_str()) != 0)
            return fail(5, "cannot put '" + target + "' in place: " + causeOf(errno) +
                               "; the folder holds part of the new set, listed in " + listName);
    }

    // The earlier set's files that this one does not write again.
    const std::set<std::string> now(names.begin(), names.end());
    std::set<std::string> emptied;
    for (const std::string& name : earlier) {
        if (now.count(name)) continue;
        struct stat st {};
        const std::string target = folder + "/" + name;
        if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(target.c_str()) == 0) {
            result.removed.push_back(name);
            if (const std::size_t slash = name.find('/'); slash != std::string::npos) emptied.insert(name.substr(0, slash));
        }
    }
    for (const std::string& sub : emptied) ::rmdir((folder + "/" + sub).c_str());  // only when empty

    if (const files::ReplaceResult r = files::replaceFile(listPath, listText(names)); !r)
        return fail(5, "the set is written, but '" + listPath + "' cannot be: " + causeOf(r.error));
    return result;
}

}  // namespace exercise
