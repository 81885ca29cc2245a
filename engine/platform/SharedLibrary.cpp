#include "engine/platform/SharedLibrary.hpp"

#include <dlfcn.h>

namespace engine {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& file, std::string* error) {
    // Never unmapped, even once closed: a library's exit handlers may still run, and one
    // unloaded early can no longer be named in a leak or crash report.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        if (error) {
            const char* why = dlerror();
            *error = why ? why : file + ": cannot be opened";
        }
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, file));
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace engine
