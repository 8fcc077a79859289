/*
 * Names the two places a mapping file may lie, and loads one such file into SDL after checking its
 * type and size.
 */
#include "engine/platform/pad_mappings.hpp"

#include "engine/platform/paths.hpp"

#include <SDL.h>

#include <filesystem>

namespace engine::platform {

namespace {
/// The community's whole list is well under a megabyte; this is room to spare.
constexpr std::uintmax_t kMaxMappingBytes = 8u << 20;
}  // namespace

PadMappingFiles padMappingFiles(const std::string& dataFolder) {
    PadMappingFiles files;
    files.besideData = dataFolder + "/gamecontrollerdb.txt";
    const std::string save = defaultPrefsFile();
    // With no save path this stays empty, which addPadMappings counts as absent and answers with
    // 0.
    if (!save.empty()) files.perUser = (std::filesystem::path(save).parent_path() / "gamecontrollerdb.txt").string();
    return files;
}

int addPadMappings(const std::string& file, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // A status that fails for another reason, such as a denied folder, is not not_found and
    // becomes an error below.
    if (file.empty() || status.type() == fs::file_type::not_found) return 0;
    if (status.type() != fs::file_type::regular) {
        error = "not a regular file";
        return -1;
    }
    // When the size cannot be read, ec refuses the file with the same message.
    if (fs::file_size(file, ec) > kMaxMappingBytes || ec) {
        error = "larger than 8 MB";
        return -1;
    }
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (added < 0) error = SDL_GetError();
    return added;
}

}  // namespace engine::platform
