#include "platform/named_event.h"

#include <atomic>

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free &&
                  std::atomic_ref<std::uint64_t>::is_always_lock_free,
              "events are shared between processes and must not need a lock");

NamedEvent::Result NamedEvent::create(const std::string& path) noexcept {
    close();
    SharedMemory::remove(path);
    const Result made = memory_.createNew(path);
    if (made != Result::Done) {
        return made == Result::Exists ? Result::Failed : made;
    }
    if (!memory_.resizeAndMap(sizeof(Layout))) {
        memory_.close();
        return Result::Failed;
    }
    layout_ = static_cast<Layout*>(memory_.data());
    return Result::Done;
}

NamedEvent::Result NamedEvent::open(const std::string& path) noexcept {
    close();
    const Result opened = memory_.openExisting(path);
    if (opened != Result::Done) {
        return opened;
    }
    if (!memory_.map() || memory_.mappedSize() < sizeof(Layout)) {
        memory_.close();
        return Result::Failed;
    }
    layout_ = static_cast<Layout*>(memory_.data());
    return Result::Done;
}

void NamedEvent::set() noexcept {
    if (layout_ != nullptr) {
        std::atomic_ref<std::uint32_t>(layout_->word).store(1, std::memory_order_seq_cst);
    }
}

void NamedEvent::reset() noexcept {
    if (layout_ != nullptr) {
        std::atomic_ref<std::uint32_t>(layout_->word).store(0, std::memory_order_seq_cst);
    }
}

bool NamedEvent::isSet() const noexcept {
    return layout_ != nullptr &&
           std::atomic_ref<std::uint32_t>(layout_->word).load(std::memory_order_seq_cst) != 0;
}

void NamedEvent::setTag(std::uint64_t tag) noexcept {
    if (layout_ != nullptr) {
        std::atomic_ref<std::uint64_t>(layout_->tag).store(tag, std::memory_order_seq_cst);
    }
}

std::uint64_t NamedEvent::tag() const noexcept {
    return layout_ != nullptr
               ? std::atomic_ref<std::uint64_t>(layout_->tag).load(std::memory_order_seq_cst)
               : 0;
}

void NamedEvent::close() noexcept {
    layout_ = nullptr;
    memory_.close();
}
