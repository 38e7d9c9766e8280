#include "plugins/filter_main.h"

#include "link/canvas_check.h"
#include "link/debug_print.h"
#include "platform/message_sink.h"
#include "plugins/canvas_transfer.h"
#include "plugins/host_message_sink.h"
#include "plugins/plugin_state.h"
#include "plugins/watermark_dialog.h"

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <new>

namespace {

constexpr std::array<const char*, 6> selectorLines = {
    nullptr,
    "Plugin: filterSelectorParameters",
    "Plugin: filterSelectorPrepare",
    "Plugin: filterSelectorStart",
    "Plugin: filterSelectorContinue",
    "Plugin: filterSelectorFinish",
};

bool debuggingPlugin() {
    return std::getenv("HALVOREN_DEBUG_PLUG") != nullptr;
}

void endRun(PluginState& state) {
    if (state.channel) {
        state.channel->closeChannel();
        state.channel.reset();
    }
    state.launched = false;
}

void prepare(PluginState& state, std::int16_t& result) {
    if (state.launched) {
        showModuleMessage("Plugin already launched, cancelling operation");
        result = filterReportedError;
        return;
    }
    state.launched = true;
}

void start(FilterRecord& record, PluginState& state, const PluginValues& values,
           std::int16_t& result) {
    const std::int16_t transferable = checkTransferable(record);
    if (transferable != filterNoError) {
        // The host calls Finish only after a successful Start: the run ends here.
        endRun(state);
        result = transferable;
        return;
    }
    ChannelOpening opening = openChannel();
    if (!opening.text.empty() || !opening.channel) {
        showModuleMessage(opening.text);
        endRun(state);
        result = filterReportedError;
        return;
    }
    state.channel = std::move(opening.channel);
    setUpTransfer(record, state, values);
}

void proceed(FilterRecord& record, PluginState& state, std::int16_t& result) {
    if (!state.channel || record.inData == nullptr) {
        // Continue without a started run, or without the input asked for.
        record.inRect = record.outRect = FilterRect{};
        result = filterBadParameters;
        return;
    }
    IPCBlock& block = state.channel->block();
    const CanvasCheck check = checkCanvas(hostInput(record), block);
    if (check == CanvasCheck::Mismatch &&
        !applyMismatchAnswer(askWatermarkMismatch(record.platformData), block)) {
        // The wrong canvas is selected: nothing travels.
        record.inRect = record.outRect = FilterRect{};
        result = filterReportedError;
        return;
    }
    transferCanvas(record, state, result);
}

} // namespace

void filterMain(std::int16_t selector, FilterRecord* record, std::int16_t* result,
                const PluginValues& values) {
    *result = filterNoError;
    if (selector < filterSelectorParameters || selector > filterSelectorFinish) {
        return;
    }
    if (debuggingPlugin()) {
        debugPrint(selectorLines[std::size_t(selector)]);
    }
    PluginState& state = pluginState();
    switch (selector) {
    case filterSelectorParameters:
        break;
    case filterSelectorPrepare:
        prepare(state, *result);
        break;
    case filterSelectorStart:
        start(*record, state, values, *result);
        break;
    case filterSelectorContinue:
        proceed(*record, state, *result);
        break;
    case filterSelectorFinish:
        endRun(state);
        break;
    default:
        break;
    }
}

void showAbout(const FilterAboutRecord* record, const PluginValues& values) {
    if (!values.showsAbout) {
        return;
    }
    const FilterPlatformData* platform = record != nullptr ? record->platformData : nullptr;
    showMessage({.text = "Halvoren\nPanorama painting by Ortlan, for every paint program that "
                         "runs filter plug-ins (https://www.ortlan.example/halvoren)",
                 .caption = "Halvoren",
                 .icon = MessageIcon::Information,
                 .buttons = MessageButtons::Ok,
                 .owner = platform != nullptr ? platform->hostWindow : nullptr});
}

void runPluginEntry(const PluginValues& values, std::int16_t selector, void* parameters,
                    std::int16_t* result) noexcept {
    std::int16_t ignored = 0;
    std::int16_t& answer = result != nullptr ? *result : ignored;
    try {
        if (selector == filterSelectorAbout) {
            auto* about = static_cast<FilterAboutRecord*>(parameters);
            HostMessageScope scope(about != nullptr ? about->platformData : nullptr);
            answer = filterNoError;
            showAbout(about, values);
            return;
        }
        auto* record = static_cast<FilterRecord*>(parameters);
        if (record == nullptr) {
            answer = filterBadParameters;
            return;
        }
        HostMessageScope scope(record->platformData);
        filterMain(selector, record, &answer, values);
    } catch (const std::bad_alloc&) {
        answer = filterMemFull;
    } catch (...) {
        answer = filterBadParameters;
    }
}

void pluginAttached() noexcept {
    try {
        // Any object of the library tells which file it was loaded from.
        static const char anchor = 0;
        Dl_info info{};
        if (dladdr(&anchor, &info) != 0 && info.dli_fname != nullptr) {
            pluginState().modulePath = info.dli_fname;
        }
        if (debuggingPlugin()) {
            debugPrint("Plugin: DLL_PROCESS_ATTACH");
        }
    } catch (...) {
        // Attaching always succeeds.
    }
}
