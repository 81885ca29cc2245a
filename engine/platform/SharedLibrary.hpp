#pragma once
// A shared library opened at run time (dlopen) instead of linked: the program starts without
// mapping it, and without everything it pulls in, until the first use. The display and sound
// libraries are reached this way, so a headless run never loads them.
#include <memory>
#include <string>

namespace engine {

class SharedLibrary {
public:
    // Opens the library by its file name (a soname such as "libSDL2-2.0.so.0", searched the
    // usual way). Null when it cannot be opened; `error` (when given) then says why. The
    // library stays mapped until the process ends, even after this handle is gone.
    static std::unique_ptr<SharedLibrary> Open(const std::string& file, std::string* error = nullptr);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of `name` in the library, or null when it has none.
    void* Symbol(const char* name) const;

    // Points `fn` at `name`; false (and `fn` null) when the library has no such symbol.
    template <typename Fn>
    bool Bind(Fn*& fn, const char* name) const {
        fn = reinterpret_cast<Fn*>(Symbol(name));
        return fn != nullptr;
    }

    const std::string& file() const { return file_; }

private:
    SharedLibrary(void* handle, std::string file) : handle_(handle), file_(std::move(file)) {}

    void* handle_;
    std::string file_;
};

// A table of functions from one library, opened and bound once. `bindAll(library, table)`
// binds every member and answers the name of the first symbol missing, or null.
template <typename Table>
class LibraryTable {
public:
    template <typename BindAll>
    LibraryTable(const std::string& file, BindAll bindAll) {
        library_ = SharedLibrary::Open(file, &error_);
        if (!library_) return;
        if (const char* missing = bindAll(*library_, table_)) error_ = file + " has no " + missing;
    }

    // The bound table, or null (and `error`, when given, says why) when the library did not
    // open or lacks a function.
    const Table* Get(std::string* error) const {
        if (error_.empty()) return &table_;
        if (error) *error = error_;
        return nullptr;
    }

private:
    std::unique_ptr<SharedLibrary> library_;
    Table table_{};
    std::string error_;
};

}  // namespace engine
