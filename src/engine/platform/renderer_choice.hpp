// Which renderer a window draws with, remembered between starts. Finding out
// whether the machine's OpenGL driver rasterises on the CPU means loading it
// (Mesa's llvmpipe brings a compiler along, tens of MiB that stay mapped for the
// rest of the run), so the answer is kept in the per-user cache folder beside
// what it was found for: the video driver, the display, the GL driver files and
// the settings that steer them. A later start on the same machine reads it and,
// when the driver draws on the CPU, makes SDL's software renderer without ever
// loading GL; anything that changes the answer's grounds (a new GPU, a driver
// update, another display) makes it ask again.
//
// Pure file and string work, no SDL: the renderer part feeds it the identity
// and acts on the verdict.
#pragma once

#include <optional>
#include <string>

namespace engine::platform {

enum class RendererVerdict {
    Accelerated,  ///< a GPU draws: SDL's accelerated renderer
    Software,     ///< the GL driver draws on the CPU: SDL's software renderer is cheaper
};

/// What the verdict depends on, as one line of text: `videoDriver` and
/// `display` as SDL and the environment name them, then every setting and GL
/// driver file that could change which driver loads (their sizes and times).
[[nodiscard]] std::string rendererIdentity(const std::string& videoDriver, const std::string& display);

/// The verdict kept in `file` for `identity`; nullopt when there is none, it
/// was found for another identity, or the file is not one of ours.
[[nodiscard]] std::optional<RendererVerdict> readRendererVerdict(const std::string& file, const std::string& identity);
/// Keeps `verdict` for `identity` in `file` (its folder made as needed).
/// False when it cannot be written; the next start then asks again.
bool writeRendererVerdict(const std::string& file, const std::string& identity, RendererVerdict verdict);

}  // namespace engine::platform
