/*
 * Passes on the folder that findAssetDir() picks, as a string.
 */
#include "frontend/asset_dir.h"

#include "platform/asset_dir.h"

std::string desktopAssetDir() { return findAssetDir().string(); }
