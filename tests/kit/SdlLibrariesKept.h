// For the tests that start SDL's video: the D-Bus library SDL loads is kept loaded after
// SDL_Quit unloads it, so that LeakSanitizer can name it (tests/lsan-sdl.supp) in what SDL
// leaves unfreed there.
#pragma once

#include <dlfcn.h>

namespace {
[[maybe_unused]] void* const sdlDbusKept = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_GLOBAL);
}  // namespace
