#pragma once
// Where the desktop game finds its assets.
#include <string>

// An "assets" folder next to the program (an installed copy), else the source tree's.
std::string desktopAssetDir();
