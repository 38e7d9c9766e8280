#include "filter_host/filter_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// A filter written in the test: each scenario says what its Start and Continue calls do.
struct Scenario {
    std::function<std::int16_t(FilterRecord&)> start;
    std::function<std::int16_t(FilterRecord&, int call)> proceed;
    std::vector<int> selectors;
    int continues = 0;
};

Scenario* scenario = nullptr;

void testEntry(std::int16_t selector, void* parameters, intptr_t*, std::int16_t* result) {
    scenario->selectors.push_back(selector);
    auto& record = *static_cast<FilterRecord*>(parameters);
    *result = 0;
    if (selector == filterSelectorStart) {
        *result = scenario->start(record);
    } else if (selector == filterSelectorContinue) {
        *result = scenario->proceed(record, scenario->continues++);
    }
}

HostImage rampImage(int width, int height) {
    HostImage image{width, height, {}};
    image.pixels.resize(image.rowBytes() * std::size_t(height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = std::uint8_t(i * 7);
    }
    return image;
}

FilterRect whole(const FilterRecord& record) {
    return {0, 0, record.wholeSize.v, record.wholeSize.h};
}

// Writes 255 - input for every byte of the rows of outRect.
void invertInto(FilterRecord& record) {
    const auto* in = static_cast<const std::uint8_t*>(record.inData);
    auto* out = static_cast<std::uint8_t*>(record.outData);
    const int rowBytes = (record.outRect.right - record.outRect.left) * 3;
    for (int y = 0; y < record.outRect.bottom - record.outRect.top; ++y) {
        for (int x = 0; x < rowBytes; ++x) {
            out[y * record.outRowBytes + x] = std::uint8_t(255 - in[y * record.inRowBytes + x]);
        }
    }
}

std::int16_t wholeRequest(FilterRecord& record) {
    record.inRect = whole(record);
    record.inHiPlane = record.outHiPlane = 2;
    return 0;
}

constexpr FilterCaseInfo flatCase{handlingStraightData, handlingStraightData, 0x0b, 0};

struct Outcome {
    std::int16_t result;
    std::vector<int> selectors;
    bool inverted;
    bool unchanged;
};

Outcome runScenario(Scenario& s, std::function<bool()> aborted = {}) {
    scenario = &s;
    HostImage image = rampImage(5, 4);
    const HostImage original = image;
    FilterRun run(testEntry, image, nullptr, flatCase, {std::move(aborted), {}});
    const std::int16_t result = run.run();
    bool inverted = true;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        inverted = inverted && image.pixels[i] == 255 - original.pixels[i];
    }
    scenario = nullptr;
    return {result, s.selectors, inverted, image.pixels == original.pixels};
}

} // namespace

TEST(FilterRun, DrivesTheSelectorsAndKeepsTheOutput) {
    const struct {
        const char* what;
        Scenario scenario;
        std::vector<int> selectors;
    } cases[] = {
        {"buffers provided before each Continue",
         {wholeRequest,
          [](FilterRecord& r, int call) {
              if (call == 0) {
                  // Ask for the output as well; both buffers come with the next call.
                  r.outRect = r.inRect;
                  return std::int16_t(r.inData != nullptr && r.outData == nullptr ? 0 : -1);
              }
              if (r.inData == nullptr || r.outData == nullptr) {
                  return std::int16_t(-1);
              }
              invertInto(r);
              r.inRect = r.outRect = FilterRect{};
              return std::int16_t(0);
          },
          {},
          0},
         {1, 2, 3, 4, 4, 5}},
        {"advanceState inside Continue",
         {wholeRequest,
          [](FilterRecord& r, int) {
              const auto* in = static_cast<const std::uint8_t*>(r.inData);
              const std::vector<std::uint8_t> input(in, in + r.inRowBytes * r.wholeSize.v);
              r.outRect = whole(r);
              if (r.advanceState() != 0 || r.outData == nullptr) {
                  return std::int16_t(-1);
              }
              r.inData = const_cast<std::uint8_t*>(input.data());
              invertInto(r);
              r.inRect = r.outRect = FilterRect{};
              return std::int16_t(0);
          },
          {},
          0},
         {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = c.scenario;
        const Outcome outcome = runScenario(s);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.selectors, c.selectors);
        EXPECT_TRUE(outcome.inverted);
    }
}

TEST(FilterRun, ErrorsEndTheRunAndLeaveTheImage) {
    const struct {
        const char* what;
        Scenario scenario;
        std::function<bool()> aborted;
        std::int16_t result;
        std::vector<int> selectors;
    } cases[] = {
        {"Start fails: no Finish",
         {[](FilterRecord&) { return std::int16_t(1); }, {}, {}, 0},
         {},
         1,
         {1, 2, 3}},
        {"Continue fails after writing: Finish, nothing kept",
         {wholeRequest,
          [](FilterRecord& r, int call) {
              if (call == 0) {
                  r.outRect = whole(r);
                  return std::int16_t(0);
              }
              invertInto(r);
              return std::int16_t(-108);
          },
          {},
          0},
         {},
         -108,
         {1, 2, 3, 4, 4, 5}},
        {"request outside the image",
         {[](FilterRecord& r) {
              r.inRect = {0, 0, 5, 5};
              return std::int16_t(0);
          },
          {},
          {},
          0},
         {},
         -50,
         {1, 2, 3, 5}},
        {"plane beyond the three",
         {[](FilterRecord& r) {
              r.inRect = whole(r);
              r.inHiPlane = 3;
              return std::int16_t(0);
          },
          {},
          {},
          0},
         {},
         -50,
         {1, 2, 3, 5}},
        {"user aborts between Continues",
         {wholeRequest, [](FilterRecord&, int) { return std::int16_t(0); }, {}, 0},
         [] { return scenario->continues >= 2; },
         -128,
         {1, 2, 3, 4, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = c.scenario;
        const Outcome outcome = runScenario(s, c.aborted);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.selectors, c.selectors);
        EXPECT_TRUE(outcome.unchanged);
    }
}
