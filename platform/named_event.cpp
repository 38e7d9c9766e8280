#include "platform/named_event.h"

#include <atomic>

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free,
              "events are shared between processes and must not need a lock");

bool NamedEvent::create(const std::string& name) noexcept {
    close();
    SharedMemory::remove(name);
    if (memory_.createNew(name) != SharedMemory::Result::Done ||
        !memory_.resizeAndMap(sizeof(std::uint32_t))) {
        memory_.close();
        return false;
    }
    word_ = static_cast<std::uint32_t*>(memory_.data());
    return true;
}

bool NamedEvent::open(const std::string& name) noexcept {
    close();
    if (memory_.openExisting(name) != SharedMemory::Result::Done || !memory_.map() ||
        memory_.mappedSize() < sizeof(std::uint32_t)) {
        memory_.close();
        return false;
    }
    word_ = static_cast<std::uint32_t*>(memory_.data());
    return true;
}

void NamedEvent::set() noexcept {
    if (word_ != nullptr) {
        std::atomic_ref<std::uint32_t>(*word_).store(1, std::memory_order_seq_cst);
    }
}

void NamedEvent::reset() noexcept {
    if (word_ != nullptr) {
        std::atomic_ref<std::uint32_t>(*word_).store(0, std::memory_order_seq_cst);
    }
}

bool NamedEvent::isSet() const noexcept {
    return word_ != nullptr &&
           std::atomic_ref<std::uint32_t>(*word_).load(std::memory_order_seq_cst) != 0;
}

void NamedEvent::close() noexcept {
    word_ = nullptr;
    memory_.close();
}
