/*
 * Settles which folder the game's files are loaded from. findAssetDir gathers the environment
 * setting, the running program's folder and the built-in source path, assetDirCandidates puts them
 * in order, and chooseAssetDir picks one.
 */
#include "engine/asset_dir.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> assetDirCandidates(const char* fromEnvironment, const fs::path& programDir,
                                         const fs::path& sourceTree) {
    std::vector<fs::path> out;
    if (fromEnvironment && *fromEnvironment) out.emplace_back(fromEnvironment);
    if (!programDir.empty()) {
        // From /usr/bin this gives /usr/share/eyebounce.
        out.push_back((programDir / ".." / "share" / "eyebounce").lexically_normal());
        out.push_back(programDir / "assets");
    }
    if (!sourceTree.empty()) out.push_back(sourceTree);
    return out;
}

fs::path chooseAssetDir(const std::vector<fs::path>& candidates, bool explicitFirst) {
    if (candidates.empty()) return {};
    if (explicitFirst) return candidates.front();
    std::error_code ec;
    for (const fs::path& c : candidates)
        if (fs::is_regular_file(c / "sprites.json", ec)) return c;
    return candidates.back(); // nothing found: the load's error names the last place tried
}

fs::path programDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, the empty path drops both program-relative candidates.
    return ec ? fs::path() : exe.parent_path();
}

fs::path findAssetDir() {
    const char* env = std::getenv("EYEBOUNCE_ASSETS");
    // Must match the test in assetDirCandidates, or chooseAssetDir would take some other folder
    // for the explicit choice.
    const bool explicitChoice = env && *env;
    return chooseAssetDir(assetDirCandidates(env, programDir(), EYEBOUNCE_ASSET_DIR), explicitChoice);
}
