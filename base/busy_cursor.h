// The wait cursor for the life of a scope, also when an exception passes: on anything that
// shows one through setBusy(bool), the document prompts or the editor's window.
#pragma once

template <class Shower>
class BusyCursor {
public:
    explicit BusyCursor(Shower& shower) : shower_(shower) { shower_.setBusy(true); }
    ~BusyCursor() { shower_.setBusy(false); }

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Shower& shower_;
};
