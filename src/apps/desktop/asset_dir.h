#pragma once
// Where the desktop game finds its assets.
#include <string>

// The first of the places findAssetDir() looks at that holds the game's files.
std::string desktopAssetDir();
