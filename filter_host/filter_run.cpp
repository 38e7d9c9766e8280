/*
 * Drives a filter through its selectors and moves pixels between the image and the packed buffers
 * the filter sees. The filter asks for work by setting inRect and outRect in record_; advance()
 * writes the previous output back, then fills buffers for the new rectangles, and run() repeats
 * this until both are empty. The constructor and destructor keep the two file-wide pointers as a
 * stack, so runs must end in the reverse order of their making and must not overlap on several
 * threads.
 */
#include "filter_host/filter_run.h"

#include <algorithm>
#include <cstring>

namespace {

// The record's callbacks take no context: they reach the run in progress through this.
FilterRun* activeRun = nullptr;
FilterRunHooks* activeHooks = nullptr;

std::uint8_t abortCallback() {
    return activeHooks != nullptr && activeHooks->aborted && activeHooks->aborted() ? 1 : 0;
}

void progressCallback(std::int32_t done, std::int32_t total) {
    if (activeHooks != nullptr && activeHooks->progress) {
        activeHooks->progress(done, total);
    }
}

std::int16_t advanceCallback() {
    return activeRun != nullptr ? activeRun->advance() : std::int16_t(filterParamError);
}

// Negating the test makes an inverted rectangle empty as well, such as one with left 5 and right
// 3.
bool isEmpty(const FilterRect& rect) {
    return !(rect.left < rect.right && rect.top < rect.bottom);
}

bool fitsImage(const FilterRect& rect, const HostImage& image) {
    return rect.top >= 0 && rect.left >= 0 && rect.bottom <= image.height &&
           rect.right <= image.width;
}

bool validPlanes(std::int16_t low, std::int16_t high) {
    return low >= 0 && low <= high && high < HostImage::planes;
}

} // namespace

FilterRun::FilterRun(FilterEntry entry, HostImage& image, FilterPlatformData* platformData,
                     FilterCaseInfo flatCase, FilterRunHooks hooks)
    : entry_(entry), image_(image), flatCase_(flatCase), hooks_(std::move(hooks)) {
    record_.abortProc = abortCallback;
    record_.progressProc = progressCallback;
    record_.advanceState = advanceCallback;
    record_.wholeSize = {std::int16_t(image.height), std::int16_t(image.width)};
    record_.planes = HostImage::planes;
    record_.platformData = platformData;
    previous_ = activeRun;
    activeRun = this;
    activeHooks = &hooks_;
}

FilterRun::~FilterRun() {
    activeRun = previous_;
    activeHooks = previous_ != nullptr ? &previous_->hooks_ : nullptr;
}

std::int16_t FilterRun::call(std::int16_t selector, void* parameters) {
    std::int16_t result = 0;
    // data_ is handed over by address at every call, so what the plug-in stores there lasts from
    // selector to selector and from one run() to the next.
    entry_(selector, parameters, &data_, &result);
    return result;
}

bool FilterRun::pending() const {
    return !isEmpty(record_.inRect) || !isEmpty(record_.outRect);
}

std::int16_t FilterRun::advance() {
    // Whatever the plug-in wrote into the previous output becomes part of the image.
    if (!outBuffer_.empty()) {
        // The plug-in may already have put its next rectangle into outRect, so the place and
        // planes come from what was saved when the buffer was provided.
        const std::size_t width = std::size_t(outProvided_.right - outProvided_.left);
        const std::size_t planes = std::size_t(outHiProvided_ - outLoProvided_ + 1);
        for (int y = outProvided_.top; y < outProvided_.bottom; ++y) {
            const std::uint8_t* from =
                outBuffer_.data() + std::size_t(y - outProvided_.top) * width * planes;
            std::uint8_t* to = image_.pixels.data() + std::size_t(y) * image_.rowBytes() +
                               std::size_t(outProvided_.left) * HostImage::planes;
            for (std::size_t x = 0; x < width; ++x) {
                // Only the provided planes are overwritten: with planes 1 to 1, each pixel takes
                // one byte at offset 1 and keeps the other two.
                std::memcpy(to + x * HostImage::planes + std::size_t(outLoProvided_),
                            from + x * planes, planes);
            }
        }
    }
    outBuffer_.clear();
    inBuffer_.clear();
    // Reset before the checks, so that a refused request leaves no pointer to the old buffers in
    // the record.
    record_.inData = record_.outData = nullptr;
    record_.inRowBytes = record_.outRowBytes = record_.inColumnBytes = 0;

    const bool wantIn = !isEmpty(record_.inRect);
    const bool wantOut = !isEmpty(record_.outRect);
    if ((wantIn && (!fitsImage(record_.inRect, image_) ||
                    !validPlanes(record_.inLoPlane, record_.inHiPlane))) ||
        (wantOut && (!fitsImage(record_.outRect, image_) ||
                     !validPlanes(record_.outLoPlane, record_.outHiPlane)))) {
        return filterParamError;
    }

    // Copies the rectangle's planes out of the image into a packed buffer.
    auto provide = [this](const FilterRect& rect, std::int16_t low, std::int16_t high,
                          std::vector<std::uint8_t>& buffer) {
        const std::size_t width = std::size_t(rect.right - rect.left);
        const std::size_t planes = std::size_t(high - low + 1);
        buffer.resize(std::size_t(rect.bottom - rect.top) * width * planes);
        for (int y = rect.top; y < rect.bottom; ++y) {
            const std::uint8_t* from = image_.pixels.data() + std::size_t(y) * image_.rowBytes() +
                                       std::size_t(rect.left) * HostImage::planes;
            std::uint8_t* to = buffer.data() + std::size_t(y - rect.top) * width * planes;
            for (std::size_t x = 0; x < width; ++x) {
                std::memcpy(to + x * planes, from + x * HostImage::planes + std::size_t(low),
                            planes);
            }
        }
        // The row stride: 10 pixels of planes 0 to 2 give 30 bytes, of a single plane 10.
        return std::int32_t(width * planes);
    };

    // The previous output is in the image by now, so input that overlaps it shows the filtered
    // pixels.
    if (wantIn) {
        record_.inRowBytes =
            provide(record_.inRect, record_.inLoPlane, record_.inHiPlane, inBuffer_);
        record_.inColumnBytes = record_.inHiPlane - record_.inLoPlane + 1;
        record_.inData = inBuffer_.data();
    }
    if (wantOut) {
        // Starting from the image's own bytes lets pixels the filter leaves alone be written back
        // unchanged.
        record_.outRowBytes =
            provide(record_.outRect, record_.outLoPlane, record_.outHiPlane, outBuffer_);
        if ((flatCase_.flags1 & caseDontCopyToDestination) != 0) {
            // The filter writes every output pixel: the buffer's content is not the image's.
            std::fill(outBuffer_.begin(), outBuffer_.end(), std::uint8_t(0));
        }
        record_.outData = outBuffer_.data();
        outProvided_ = record_.outRect;
        outLoProvided_ = record_.outLoPlane;
        outHiProvided_ = record_.outHiPlane;
    }
    return filterNoError;
}

std::int16_t FilterRun::run() {
    started_ = false;
    std::int16_t result = call(filterSelectorParameters, &record_);
    if (result != filterNoError) {
        return result;
    }
    result = call(filterSelectorPrepare, &record_);
    if (result != filterNoError) {
        return result;
    }
    result = call(filterSelectorStart, &record_);
    if (result != filterNoError) {
        return result;
    }
    started_ = true;
    while (pending()) {
        if (hooks_.aborted && hooks_.aborted()) {
            result = filterUserCanceled;
            break;
        }
        result = advance();
        if (result != filterNoError) {
            break;
        }
        result = call(filterSelectorContinue, &record_);
        if (result != filterNoError) {
            break;
        }
    }
    if (result == filterNoError) {
        // With both rectangles empty, this last step only writes back the final output. After an
        // error or a cancel it is skipped: output still in the buffer is dropped, while that of
        // earlier steps stays in the image.
        record_.inRect = record_.outRect = FilterRect{};
        result = advance();
    }
    // Reached after an error or a cancel too, since Start has succeeded; the earlier result then
    // outranks the one from Finish.
    const std::int16_t finish = call(filterSelectorFinish, &record_);
    // Otherwise output left from a failed run would be written into the image by the next
    // advance().
    outBuffer_.clear();
    inBuffer_.clear();
    return result != filterNoError ? result : finish;
}

std::int16_t FilterRun::about() {
    // The plug-in gets a small record of its own for this selector instead of record_.
    FilterAboutRecord aboutRecord{record_.platformData};
    return call(filterSelectorAbout, &aboutRecord);
}
