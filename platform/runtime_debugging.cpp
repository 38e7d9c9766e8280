#include "platform/runtime_debugging.h"

namespace {
bool debugging = false;
}

bool runtimeDebugging() {
    return debugging;
}

void setRuntimeDebugging(bool on) {
    debugging = on;
}
