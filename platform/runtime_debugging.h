// The editor-wide debugging switch (Ctrl+Shift+D): while it is on, GL errors, GL version
// details and field-of-view warnings are shown as message boxes.
#pragma once

bool runtimeDebugging();
void setRuntimeDebugging(bool on);
