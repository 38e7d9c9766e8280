#include "codecs/pcx_settings.h"

#include "platform/settings_store.h"

PcxSettings readPcxSettings() {
    PcxSettings settings;
    readSettingString("PCXColormap", settings.colormap, false, true);
    std::int32_t number = settings.dither;
    if (readSettingNumber("PCXDither", number, false, true)) {
        settings.dither = number;
    }
    number = settings.resize ? 1 : 0;
    if (readSettingNumber("PCXResize", number, false, true)) {
        settings.resize = number != 0;
    }
    return settings;
}
