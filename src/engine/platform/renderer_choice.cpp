/*
 * Builds a one-line description of the machine's graphics setup and keeps a verdict beside it in a
 * three-line text file. A caller first makes the identity line, then passes the same line to the
 * reading and the writing function. A stored verdict counts only when the header and the identity
 * match exactly, so a missing file, a changed driver or an unknown word all give nothing. No state
 * is held between calls except in that text file.
 */
#include "engine/platform/renderer_choice.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine::platform {

namespace {

// Compared whole with the first line of the file, so changing this text makes verdicts stored
// under the old one count as absent.
constexpr const char* kHeader = "mazebags renderer verdict 1";

/// "path size time" of `path`, or nothing when it does not exist.
void addFile(std::ostringstream& out, const std::filesystem::path& path) {
    // The status, time and size calls all follow links, so a library reached through a link is
    // described by its target. A replaced target therefore changes the line although the path
    // stays the same.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return;
    const auto time = std::filesystem::last_write_time(path, ec);
    // (libc++ counts file times in 128 bits, which streams do not print.)
    const auto ticks = ec ? 0LL : static_cast<long long>(time.time_since_epoch().count());
    // A folder counts with size 0, so its time alone has to show that something in it was added or
    // removed.
    const auto size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, ec) : 0;
    out << ' ' << path.string() << ':' << (ec ? 0 : size) << ':' << ticks;
}

}  // namespace

std::string rendererIdentity(const std::string& videoDriver, const std::string& display) {
    std::ostringstream out;
    out << "video=" << videoDriver << " display=" << display;
    // Settings that pick or replace the GL driver.
    for (const char* name : {"LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE",
                             "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES", "LD_LIBRARY_PATH",
                             "SDL_VIDEO_GL_DRIVER", "SDL_OPENGL_LIBRARY", "SDL_VIDEO_X11_FORCE_EGL", "DRI_PRIME"}) {
        // An unset variable leaves no trace while one set to nothing leaves "NAME=", so the two
        // give different identities.
        const char* value = std::getenv(name);
        if (value != nullptr) out << ' ' << name << '=' << value;
    }
    // The GPUs there are, and the GL driver files: a new card, a driver
    // installed or updated changes one of them.
    std::error_code ec;
    std::vector<std::string> nodes;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        nodes.push_back(entry.path().filename().string());
    // Directory order is unspecified; without sorting, the same devices could give a different
    // line at the next start.
    std::sort(nodes.begin(), nodes.end());
    out << " gpus=";
    for (const auto& n : nodes) out << n << ',';
    addFile(out, "/proc/driver/nvidia/version");
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib/i386-linux-gnu",
                               "/usr/lib64", "/usr/lib", "/usr/local/lib"}) {
        const std::filesystem::path f(folder);
        addFile(out, f / "dri");
        for (const char* lib : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libGLX_nvidia.so.0", "libEGL.so.1",
                                "libEGL_mesa.so.0", "libgallium_dri.so"})
            addFile(out, f / lib);
    }
    std::string line = out.str();
    // The identity is read back with a single getline, so a line break inside a setting would cut
    // it short and it would never match.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

std::optional<RendererVerdict> readRendererVerdict(const std::string& file, const std::string& identity) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(file);
    std::string header, idLine, verdictLine;
    // A file that could not be opened fails this first getline, so it needs no check of its own.
    if (!std::getline(in, header) || header != kHeader) return std::nullopt;
    if (!std::getline(in, idLine) || idLine != "identity " + identity) return std::nullopt;
    if (!std::getline(in, verdictLine)) return std::nullopt;
    if (verdictLine == "verdict software") return RendererVerdict::Software;
    if (verdictLine == "verdict accelerated") return RendererVerdict::Accelerated;
    return std::nullopt;
}

bool writeRendererVerdict(const std::string& file, const std::string& identity, RendererVerdict verdict) {
    if (file.empty()) return false;
    std::error_code ec;
    const std::filesystem::path path(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Written aside and renamed over, so a start never reads half a verdict.
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kHeader << "\nidentity " << identity << "\nverdict "
            << (verdict == RendererVerdict::Software ? "software" : "accelerated") << "\n";
        // Flushing inside the block makes a failed write show before the rename, and the stream is
        // closed by then.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (!ec) return true;
    std::filesystem::remove(temporary, ec);
    return false;
}

}  // namespace engine::platform
