// The parameter changes of one block as a CLAP input event list.
#pragma once

#include "clap/abi/process.h"

#include <vector>

namespace sorvel::claphost {

// Owns the events and exposes them through a C-style struct whose context pointer leads back to
// this object. Copying is deleted because a copied struct would still point at the source object;
// this also rules out moving.
class EventList {
public:
    EventList() : list_{this, &EventList::sizeOf, &EventList::at} {}
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    // Events must be added in time order.
    void addParameterValue(uint32_t time, clapabi::Id id, double value) {
        // Zeroes whatever is not set below.
        clapabi::EventParamValue event{};
        event.header = {sizeof event, time, clapabi::kCoreEventSpaceId, clapabi::kEventParamValue,
                        0};
        event.paramId = id;
        // In CLAP, -1 is a wildcard: the value applies to the whole parameter, not to one note,
        // port, channel or key.
        event.noteId = -1;
        event.portIndex = -1;
        event.channel = -1;
        event.key = -1;
        event.value = value;
        events_.push_back(event);
    }
    // Keeps the vector's capacity, so later blocks can reuse the memory.
    void clear() { events_.clear(); }
    const std::vector<clapabi::EventParamValue>& events() const { return events_; }
    const clapabi::InputEvents* list() const { return &list_; }

private:
    static uint32_t sizeOf(const clapabi::InputEvents* list) {
        return uint32_t(static_cast<const EventList*>(list->ctx)->events_.size());
    }
    // The pointer leads into the vector and holds only until the next add or clear. With 2 events,
    // index 2 gives null.
    static const clapabi::EventHeader* at(const clapabi::InputEvents* list, uint32_t index) {
        const auto& events = static_cast<const EventList*>(list->ctx)->events_;
        return index < events.size() ? &events[index].header : nullptr;
    }

    std::vector<clapabi::EventParamValue> events_;
    clapabi::InputEvents list_;
};

} // namespace sorvel::claphost
