#include "codecs/pcx_settings.h"

#include "platform/settings_store.h"

PcxSettings readPcxSettings() {
    PcxSettings settings;
    settings.colormap =
        readSettingString("PCXColormap", IfMissing::Silent).value_or(settings.colormap);
    settings.dither = readSettingNumber("PCXDither", IfMissing::Silent).value_or(settings.dither);
    if (const std::optional<std::int32_t> resize =
            readSettingNumber("PCXResize", IfMissing::Silent)) {
        settings.resize = *resize != 0;
    }
    return settings;
}
