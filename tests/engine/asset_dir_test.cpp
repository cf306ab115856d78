/*
 * Checks how the program picks its asset folder. assetDirCandidates lists the places to try from
 * an environment value, the program's folder and the source tree, and chooseAssetDir takes the
 * first one that holds the game's files, or the first outright when told that the environment
 * chose it. TempTree supplies real folders for this, since the choice depends on what is on disk.
 */
#include "engine/asset_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
struct TempTree {
    // The process id keeps test programs running at the same time out of each other's trees, and
    // remove_all clears anything left by an earlier process with the same id.
    TempTree() : root(fs::temp_directory_path() / ("eyebounce-assetdir-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "bin");
    }
    ~TempTree() { fs::remove_all(root); }
    fs::path withAssets(const fs::path& dir) {
        fs::create_directories(root / dir);
        // A sprites.json, even one with an empty object, is enough for a folder to count as
        // holding the game's files.
        std::ofstream(root / dir / "sprites.json") << "{}";
        return root / dir;
    }
    fs::path root;
};
} // namespace

TEST(AssetDir, TheFirstPlaceHoldingTheGamesFilesWins) {
    TempTree t;
    const fs::path bin = t.root / "prefix" / "bin";
    const fs::path source = t.withAssets("source/assets");
    // Only the source tree: a development build.
    EXPECT_EQ(chooseAssetDir(assetDirCandidates(nullptr, bin, source), false), source);
    // A copied folder beside the program comes before the source tree...
    const fs::path beside = t.withAssets("prefix/bin/assets");
    EXPECT_EQ(chooseAssetDir(assetDirCandidates(nullptr, bin, source), false), beside);
    // ...and an installed tree (PREFIX/share/eyebounce) before both, wherever PREFIX is.
    const fs::path installed = t.withAssets("prefix/share/eyebounce");
    EXPECT_EQ(chooseAssetDir(assetDirCandidates(nullptr, bin, source), false), installed);
    EXPECT_EQ(chooseAssetDir(assetDirCandidates("", bin, source), false), installed); // empty: unset
}

TEST(AssetDir, TheEnvironmentOverridesEvenWhenItHoldsNothing) {
    TempTree t;
    const fs::path bin = t.root / "prefix" / "bin";
    // A usable installed tree is present, so falling back from the bad override below would show
    // up as the wrong path.
    t.withAssets("prefix/share/eyebounce");
    const fs::path chosen = t.withAssets("elsewhere");
    EXPECT_EQ(chooseAssetDir(assetDirCandidates(chosen.c_str(), bin, {}), true), chosen);
    const fs::path wrong = t.root / "nothing-here";
    EXPECT_EQ(chooseAssetDir(assetDirCandidates(wrong.c_str(), bin, {}), true), wrong);
}

TEST(AssetDir, NothingFoundNamesTheLastPlaceTried) {
    TempTree t;
    const fs::path source = t.root / "gone";
    EXPECT_EQ(chooseAssetDir(assetDirCandidates(nullptr, t.root / "prefix" / "bin", source), false), source);
    // With no candidates there is no last place to name, so the result is an empty path.
    EXPECT_EQ(chooseAssetDir({}, false), fs::path());
}

TEST(AssetDir, ProgramDirIsTheFolderOfThisTestProgram) {
    const fs::path dir = programDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::is_directory(dir));
}
