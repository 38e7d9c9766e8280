// A filter plug-in file: its property list read from the file, then the library loaded and
// its entry found.
#pragma once

#include "filter_host/property_list_reader.h"
#include "filter_interface/filter_interface.h"

#include <memory>
#include <optional>
#include <string>

// The largest property list the host reads.
inline constexpr std::size_t maxPropertyListSize = 64 * 1024;

struct PluginInspection {
    std::optional<FilterDescription> filter;
    // Why the file is not a filter the host can run.
    std::string error;
};

// Reads and checks the file's property list without loading the library.
PluginInspection inspectPlugin(const std::string& fileName);

class PluginLibrary {
public:
    // Loads the library and finds the entry the property list names; the entry must be
    // exported by this library itself. Nothing, with error set, when that fails.
    static std::unique_ptr<PluginLibrary> load(const std::string& fileName,
                                               const FilterDescription& filter, std::string& error);
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    FilterEntry entry() const { return entry_; }

private:
    PluginLibrary(void* handle, FilterEntry entryPoint) : handle_(handle), entry_(entryPoint) {}

    void* handle_;
    FilterEntry entry_;
};
