/*
 * Checks a plug-in from its file alone, then loads it and finds its entry. inspectPlugin runs none
 * of the library's code; the description it returns names the entry that load() looks up.
 * PluginLibrary owns the handle, so it must outlive every use of the entry.
 */
#include "filter_host/plugin_library.h"

#include "base/io_exception.h"
#include "filter_host/elf_section.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

PluginInspection inspectPlugin(const std::string& fileName) {
    std::optional<std::vector<std::uint8_t>> list;
    try {
        list = readElfSection(fileName, ".pipl", maxPropertyListSize);
    } catch (const ioException& error) {
        return {std::nullopt, error.kind() == ioException::Opening
                                  ? "cannot open the file"
                                  : "the file is not a 64-bit library or is damaged"};
    }
    if (!list) {
        return {std::nullopt, "the library carries no property list"};
    }
    PropertyListReading reading = readPropertyList(*list);
    return {std::move(reading.filter), std::move(reading.error)};
}

std::unique_ptr<PluginLibrary> PluginLibrary::load(const std::string& fileName,
                                                   const FilterDescription& filter,
                                                   std::string& error) {
    // dlopen takes a name without a slash as a search name; a plug-in file is a path.
    const std::string path = fileName.find('/') == std::string::npos ? "./" + fileName : fileName;
    // RTLD_NOW makes an unresolved function fail here instead of in the middle of a filter call;
    // RTLD_LOCAL keeps the library's names out of the lookups of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "the library cannot be loaded";
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(handle, filter.entryName.c_str());
    // The link map names the file behind the handle, dladdr the file that holds the symbol; equal
    // names mean the entry is the library's own.
    link_map* map = nullptr;
    Dl_info info{};
    // dlsym also searches the libraries this one needs; the entry must be its own.
    const bool own = symbol != nullptr && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 &&
                     map != nullptr && dladdr(symbol, &info) != 0 && info.dli_fname != nullptr &&
                     std::strcmp(info.dli_fname, map->l_name) == 0;
    if (!own) {
        error = "the library does not export the entry " + filter.entryName +
                " that its property list names";
        dlclose(handle);
        return nullptr;
    }
    FilterEntry entry = nullptr;
    static_assert(sizeof entry == sizeof symbol);
    // Copying the bytes turns the object pointer into a function pointer without a cast between
    // the two kinds.
    std::memcpy(&entry, &symbol, sizeof entry);
    // The constructor is private, so make_unique could not reach it.
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle, entry));
}

PluginLibrary::~PluginLibrary() {
    dlclose(handle_);
}
