#include "audio/SndfileLibrary.h"

#include <dlfcn.h>

namespace tq::audio {

namespace {

// The library's run-time name for its current interface, as the package installs it.
constexpr const char* kSoname = "libsndfile.so.1";

struct Loaded {
    SndfileLibrary library;
    bool complete = false;
    std::string failure;
};

template <typename Function> bool Find(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

Loaded Load() {
    Loaded loaded;
    // Bound lazily: a run reads through a handful of libsndfile's functions, and the codecs it
    // loads (FLAC, Vorbis, Opus, MPEG) would otherwise have every symbol resolved at start. Only
    // single-threaded callers load it (the worker, or tq-calc reading on its own).
    void* handle = dlopen(kSoname, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        loaded.failure = std::string("libsndfile could not be loaded") +
                         (reason != nullptr ? std::string(" (") + reason + ")" : std::string());
        return loaded;
    }
    SndfileLibrary& l = loaded.library;
    loaded.complete =
        Find(handle, "sf_open", l.open) && Find(handle, "sf_open_virtual", l.openVirtual) &&
        Find(handle, "sf_close", l.close) && Find(handle, "sf_command", l.command) &&
        Find(handle, "sf_readf_float", l.readfFloat) && Find(handle, "sf_strerror", l.strerror);
    if (!loaded.complete) {
        loaded.failure = std::string(kSoname) + " lacks a function this program reads with";
    }
    return loaded;
}

const Loaded& Library() {
    static const Loaded loaded = Load(); // never unloaded: handles may outlive any caller
    return loaded;
}

} // namespace

const SndfileLibrary* LoadSndfile() {
    const Loaded& loaded = Library();
    return loaded.complete ? &loaded.library : nullptr;
}

const std::string& LoadFailure() {
    return Library().failure;
}

} // namespace tq::audio
