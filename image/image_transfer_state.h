// GL pixel transfers of whole pictures in the BGRImage layout (rows aligned to 4 bytes,
// nothing skipped, client memory rather than a buffer object), for the lifetime of a scope
// in the current context; the caller's settings come back after it.
#pragma once

class ImageTransferState {
public:
    ImageTransferState();
    ~ImageTransferState();
    ImageTransferState(const ImageTransferState&) = delete;
    ImageTransferState& operator=(const ImageTransferState&) = delete;

private:
    int packBuffer_ = 0;
    int unpackBuffer_ = 0;
};
