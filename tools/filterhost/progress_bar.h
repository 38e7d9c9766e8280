// The host's progress bar: drawn on standard error when that is a terminal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream);
    ~ProgressBar();

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::int32_t done, std::int32_t total);

    // Ends the bar's line, if one was drawn.
    void finish();

    std::int32_t done() const { return done_; }
    std::int32_t total() const { return total_; }

    // The bar as drawn: "[#####               ]  1 of 4".
    static std::string text(std::int32_t done, std::int32_t total);

private:
    std::FILE* stream_;
    bool terminal_;
    bool drawn_ = false;
    std::int32_t done_ = 0;
    std::int32_t total_ = 0;
};
