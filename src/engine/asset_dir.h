#pragma once
// Where the game's files (sprites.json and everything it lists) are found.

#include <filesystem>
#include <string>
#include <vector>

// The places looked at, in order; the first that holds a sprites.json wins:
//   1. $EYEBOUNCE_ASSETS, when set (an explicit choice: used even when it holds nothing,
//      so a wrong setting shows as an error naming it instead of silently loading others)
//   2. ../share/eyebounce from the program's folder (an installed game, under any prefix)
//   3. assets/ in the program's folder (a copied folder)
//   4. the source tree the program was built from
std::vector<std::filesystem::path> assetDirCandidates(const char* fromEnvironment,
                                                      const std::filesystem::path& programDir,
                                                      const std::filesystem::path& sourceTree);
std::filesystem::path chooseAssetDir(const std::vector<std::filesystem::path>& candidates,
                                     bool explicitFirst);

// The folder of the running program (empty when it cannot be told).
std::filesystem::path programDir();
// The choice above for this program, this environment and this build.
std::filesystem::path findAssetDir();
