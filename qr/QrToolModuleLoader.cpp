// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/QrToolModuleLoader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The running program's own file, whatever name or link it was started by.
std::optional<std::string> programFile() {
    // readlink neither ends the text with a zero nor reports that it was cut. A result that fills
    // the buffer may be incomplete, so it is read again with twice the room: a path of 600 bytes
    // fills 512 and then fits in 1024.
    std::vector<char> buffer(512);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// A path with "name/.." pairs and "." parts taken out, as a message shows it.
std::string tidied(const std::string& path) {
    // Works on the text alone and does not follow links: "/opt/a/bin/../lib/m.so" becomes
    // "/opt/a/lib/m.so".
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Without a further slash the part runs to the end of the path, and start then passes the
        // end and stops the loop.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = slash + 1;
    }
    std::string tidy;
    for (const std::string& part : parts)
        tidy += '/' + part;
    return tidy.empty() ? "/" : tidy;
}

// stat follows links, so a link to a regular file counts, but a folder of that name does not.
bool exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::variant<QrToolModule, std::string> load() {
    const std::optional<std::string> program = programFile();
    if (!program)
        return std::string("the program's own file cannot be found");
    const std::string folder = program->substr(0, program->rfind('/'));
    const std::string beside = folder + "/" PINVARO_QR_MODULE_NAME;
    const std::string installed = tidied(folder + "/" PINVARO_QR_MODULE_DIR "/" PINVARO_QR_MODULE_NAME);
    // A module beside the program wins over the installed one. If neither is there, the message
    // names the installed place.
    const std::string& path = exists(beside) ? beside : installed;
    if (!exists(path))
        return installed + " not found";
    // RTLD_NOW resolves all functions at once, so a missing library or symbol fails here with a
    // reason and not in the middle of a later call. RTLD_LOCAL keeps the module's names from
    // libraries loaded afterwards.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once and kept, because dlerror clears its message when called.
        const char* reason = ::dlerror();
        return std::string(reason != nullptr ? reason : "it cannot be loaded");
    }
    QrToolModule module;
    module.encodePicture =
        reinterpret_cast<PinvaroQrEncodePicture>(::dlsym(handle, "pinvaro_qr_encode_picture"));
    module.buildPayload =
        reinterpret_cast<PinvaroQrBuildPayload>(::dlsym(handle, "pinvaro_qr_build_payload"));
    module.release = reinterpret_cast<PinvaroQrFree>(::dlsym(handle, "pinvaro_qr_free"));
    // All three must be found, so a caller that gets a QrToolModule can use each pointer without
    // testing it.
    if (!module.encodePicture || !module.buildPayload || !module.release)
        return path + " is not this program's module";
    // Kept open for the rest of the run: the code it holds is called until the end.
    return module;
}

} // namespace

// The first call loads the module and later calls return the same result. A failure is kept too
// and not tried again.
const std::variant<QrToolModule, std::string>& openQrToolModule() {
    static const std::variant<QrToolModule, std::string> module = load();
    return module;
}
