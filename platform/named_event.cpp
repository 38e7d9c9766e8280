#include "platform/named_event.h"

#include <atomic>

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free &&
                  std::atomic_ref<std::uint64_t>::is_always_lock_free,
              "events are shared between processes and must not need a lock");

bool NamedEvent::create(const std::string& name) noexcept {
    close();
    SharedMemory::remove(name);
    if (memory_.createNew(name) != SharedMemory::Result::Done ||
        !memory_.resizeAndMap(sizeof(Layout))) {
        memory_.close();
        return false;
    }
    layout_ = static_cast<Layout*>(memory_.data());
    return true;
}

bool NamedEvent::open(const std::string& name) noexcept {
    close();
    if (memory_.openExisting(name) != SharedMemory::Result::Done || !memory_.map() ||
        memory_.mappedSize() < sizeof(Layout)) {
        memory_.close();
        return false;
    }
    layout_ = static_cast<Layout*>(memory_.data());
    return true;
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
