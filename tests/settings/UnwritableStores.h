// The ways the settings file can refuse a save, each arranged in a config home (the folder
// XDG_CONFIG_HOME names), and a description of everything in it, to see that a failed save
// changed nothing. Every case works for root too, which passes permission checks.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

struct UnwritableStore {
    const char* name;
    // Puts the obstacle in place; the cases that keep a settings file hold `stored` in it.
    void (*arrange)(const std::filesystem::path& configHome, const std::string& stored);
    bool fullDisk;  // the save is to run under a FullDisk of kFullDiskBytes
};

inline void PrintTo(const UnwritableStore& store, std::ostream* os) { *os << store.name; }

inline constexpr long kFullDiskBytes = 64;

const std::vector<UnwritableStore>& UnwritableStores();

// One line per entry below the config home: its path, kind and mode, a link's target, a file's
// bytes.
std::string DescribeStore(const std::filesystem::path& configHome);
