/*
 * Binds SDL's functions by name into one table on the first call and answers later calls from that
 * same result, failure included.
 */
#include "engine/platform/SdlLibrary.hpp"

#include "engine/platform/SharedLibrary.hpp"

namespace engine {

const SdlLibrary* LoadSdl(std::string* error) {
    static const LibraryTable<SdlLibrary> loaded("libSDL2-2.0.so.0",
                                                 [](const SharedLibrary& library, SdlLibrary& sdl) {
// The return leaves the whole lambda, so binding stops at the first missing symbol and later
// pointers stay null.
#define ESGABUS_SDL_BIND(name) \
    if (!library.Bind(sdl.name, #name)) return #name;
                                                     ESGABUS_SDL_FUNCTIONS(ESGABUS_SDL_BIND)
#undef ESGABUS_SDL_BIND
                                                     return static_cast<const char*>(nullptr);
                                                 });
    return loaded.Get(error);
}

}  // namespace engine
