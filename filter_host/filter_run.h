// One run of a filter on a flat RGB image, driven as a paint program drives it: Parameters,
// Prepare, Start, Continue while a rectangle is non-empty, Finish after a successful Start,
// with the host's advance step providing inData and outData before each Continue and when
// the plug-in asks for it.
#pragma once

#include "filter_interface/filter_interface.h"
#include "filter_interface/property_list.h"

#include <cstdint>
#include <functional>
#include <vector>

// The image the filter works on: red, green, blue bytes, top row first, rows packed.
struct HostImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;

    static constexpr int planes = 3;
    std::size_t rowBytes() const { return std::size_t(width) * planes; }
};

struct FilterRunHooks {
    // The abort test the plug-in polls.
    std::function<bool()> aborted;
    std::function<void(std::int32_t, std::int32_t)> progress;
};

class FilterRun {
public:
    // flatCase is the filter's case information for a flat image without selection.
    FilterRun(FilterEntry entry, HostImage& image, FilterPlatformData* platformData,
              FilterCaseInfo flatCase, FilterRunHooks hooks);
    ~FilterRun();

    FilterRun(const FilterRun&) = delete;
    FilterRun& operator=(const FilterRun&) = delete;

    // Runs the whole sequence; the image holds the filtered result when this answers 0.
    std::int16_t run();

    // The About selector.
    std::int16_t about();

    // Whether Start succeeded, so that Finish was called.
    bool started() const { return started_; }

    // The advance step; also what the record's advanceState does.
    std::int16_t advance();

private:
    std::int16_t call(std::int16_t selector, void* parameters);
    bool pending() const;

    FilterEntry entry_;
    HostImage& image_;
    FilterCaseInfo flatCase_;
    FilterRunHooks hooks_;
    FilterRecord record_{};
    intptr_t data_ = 0;
    bool started_ = false;
    std::vector<std::uint8_t> inBuffer_;
    std::vector<std::uint8_t> outBuffer_;
    // What outBuffer_ was provided for, so that the next step writes it back there.
    FilterRect outProvided_{};
    std::int16_t outLoProvided_ = 0;
    std::int16_t outHiProvided_ = -1;
    FilterRun* previous_ = nullptr;
};
