/*
 * Hands the result of the engine's asset folder search to callers as a plain string.
 */
#include "apps/desktop/asset_dir.h"

#include "engine/asset_dir.h"

std::string desktopAssetDir() { return findAssetDir().string(); }
