#pragma once
// Leak checking for tests that draw in a real window under Xvfb. Mesa's software driver
// (llvmpipe, with LLVM behind it) and SDL's D-Bus connection keep a few allocations until the
// process ends, by their own design; the leak checker would report them after every windowed
// test. They are named here so that the report stays quiet about them and about nothing else.
// The driver is unloaded when the GL context goes, and an unloaded library can no longer be
// named in a report, so PinGlDriver keeps it mapped until exit.
#include <dlfcn.h>
#include <link.h>

#include <string_view>

extern "C" [[gnu::used]] inline const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n"
           "leak:libLLVM\n"
           "leak:libdbus-1.so\n";
}

namespace e2e {

// Call once a GL context exists (the driver is loaded then).
inline void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so") || name.find("libLLVM") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace e2e
