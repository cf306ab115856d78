#pragma once

#include "platform/interfaces.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Files in one folder; every write is atomic (temporary file, then rename). Every front
// end keeps its saves with it. Names that are empty or hold '/', '\\' or ".." are refused.
class FolderStorage : public Storage {
  public:
    explicit FolderStorage(std::filesystem::path dir); // creates the folder if needed
    bool exists(std::string_view name) const override;
    std::optional<std::string> read(std::string_view name) const override;
    bool write(std::string_view name, std::string_view bytes) override;
    const std::filesystem::path& dir() const { return dir_; }
    // $XDG_DATA_HOME/eyebounce, else ~/.local/share/eyebounce.
    static std::filesystem::path playerDataDir();
    static bool validName(std::string_view name);

  private:
    std::filesystem::path dir_;
};
