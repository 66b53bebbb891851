// A private settings folder for one test: XDG_CONFIG_HOME points into a fresh temporary
// directory, so no test ever touches the real ~/.config.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TempConfigHome {
public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    // The XDG_CONFIG_HOME of the test.
    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Folder() const { return root_ / "quorvel"; }
    std::filesystem::path HiveFile() const { return Folder() / "HKEY_CURRENT_USER.reg"; }

    // Puts text into the hive file as another program would, creating the folder.
    void WriteHive(std::string_view text) const;
    std::string ReadHive() const;
    // The names in the settings folder, sorted.
    std::vector<std::string> FolderEntries() const;

private:
    std::filesystem::path base_;
    std::filesystem::path root_;
    std::string savedConfig_;
    bool hadConfig_ = false;
};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
