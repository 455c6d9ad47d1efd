#include "host/sdl/AlsaMessages.h"

#include <dlfcn.h>

namespace zizuvu {

namespace {

// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void Drop(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsaMessages() {
  // Only the library SDL has already loaded, and only if it has: the
  // program neither links ALSA nor loads it for nothing.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  if (const auto set =
          reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(Drop);
  }
  dlclose(alsa);
}

}  // namespace zizuvu
