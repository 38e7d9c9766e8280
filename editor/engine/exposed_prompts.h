// The prompts the engine's document operations are given: the caller's, but a float panorama
// saved in 8-bit pictures is tone-mapped at the exposure the window shows it through.
#pragma once

#include "editor/engine/forwarding_prompts.h"
#include "editor/engine/view_exposure.h"

class ExposedPrompts : public ForwardingPrompts {
public:
    ExposedPrompts(EditorPrompts& prompts, const ViewExposure& exposure)
        : ForwardingPrompts(prompts), exposure_(exposure) {}

    SaveOptions saveOptions() const override {
        SaveOptions options = ForwardingPrompts::saveOptions();
        options.exposure = exposure_.exposure();
        return options;
    }

private:
    const ViewExposure& exposure_;
};
