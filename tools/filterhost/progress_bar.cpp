/*
 * Draws a text bar of 40 cells over itself with a carriage return, and keeps the last numbers for
 * others to ask.
 */
#include "tools/filterhost/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace {
constexpr int barWidth = 40;
}

ProgressBar::ProgressBar(std::FILE* stream)
    : stream_(stream), terminal_(isatty(fileno(stream)) != 0) {}

ProgressBar::~ProgressBar() {
    finish();
}

std::string ProgressBar::text(std::int32_t done, std::int32_t total) {
    // Clamping keeps the fill within the bar, and 64 bits keep the product from overflowing: 1 of
    // 4 gives 1 * 40 / 4 = 10 cells.
    const std::int64_t clamped = std::clamp<std::int64_t>(done, 0, std::max(total, 0));
    const int filled = total > 0 ? int(clamped * barWidth / total) : 0;
    std::string bar(std::size_t(barWidth + 2), ' ');
    bar.front() = '[';
    bar.back() = ']';
    bar.replace(1, std::size_t(filled), std::size_t(filled), '#');
    bar += ' ';
    bar += std::to_string(done);
    bar += " of ";
    bar += std::to_string(total);
    return bar;
}

void ProgressBar::update(std::int32_t done, std::int32_t total) {
    done_ = done;
    total_ = total;
    // The numbers are stored even without a terminal, as done() and total() report them.
    if (!terminal_) {
        return;
    }
    std::fprintf(stream_, "\r%s", text(done, total).c_str());
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (drawn_) {
        std::fputc('\n', stream_);
        std::fflush(stream_);
        drawn_ = false;
    }
}
