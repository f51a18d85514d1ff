// Work that waits on another process without blocking the window: the event loop calls back when
// a descriptor (a socket to a worker process) has something to read, or its other end closed.
#pragma once

#include <functional>
#include <memory>

namespace tq {

// The watch lasts as long as this object; destroying it stops the calls.
class DescriptorWatch {
public:
    virtual ~DescriptorWatch() = default;
};

// `readable` runs from the event loop each time fd can be read without waiting, until the watch
// is destroyed (which `readable` itself may do). The descriptor stays the caller's.
std::unique_ptr<DescriptorWatch> WatchReadable(int fd, std::function<void()> readable);

} // namespace tq
