/*
 * Implements the byte stream and the parameter changes that a plug-in reaches through VST3
 * interfaces. The stream reads and writes at one shared position that stays within its bytes. The
 * changes keep one queue per parameter, filled by the host through ParameterChanges::add and read
 * back by index. Bad arguments give an error code or a null pointer and leave the contents as they
 * were.
 */
#include "tools/vst3host/host_objects.h"

#include <algorithm>
#include <cstring>

namespace sorvel::vst3host {

using namespace vst3abi;

namespace {

// The same pointer answers for FUnknown and for the one interface named; for anything else *object
// is set to null. No reference is added, since these objects keep no count.
template <typename Interface> tresult answerQuery(Interface* self, const TUID iid, void** object) {
    if (object == nullptr)
        return kInvalidArgument;
    if (sameUid(iid, FUnknown::kIid) || sameUid(iid, Interface::kIid)) {
        *object = self;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

} // namespace

tresult MemoryStream::queryInterface(const TUID iid, void** object) {
    return answerQuery<IBStream>(this, iid, object);
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;
    // The position never exceeds the size, so the subtraction cannot wrap. With 10 bytes and
    // position 8, asking for 4 gives 2 and still kResultOk, so a caller learns of the end only
    // from the count.
    const size_t count = std::min(size_t(numBytes), bytes_.size() - position_);
    if (count > 0)
        std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    if (numBytesRead != nullptr)
        *numBytesRead = int32(count);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // Only the overhang grows the buffer: with 10 bytes and position 8, writing 4 replaces two and
    // appends two, for a size of 12. Bytes beyond a shorter write are kept.
    if (position_ + size_t(numBytes) > bytes_.size())
        bytes_.resize(position_ + size_t(numBytes));
    std::copy(bytes, bytes + numBytes, bytes_.begin() + std::ptrdiff_t(position_));
    position_ += size_t(numBytes);
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult MemoryStream::seek(int64 position, int32 mode, int64* result) {
    int64 base = 0;
    if (mode == kSeekCur)
        base = int64(position_);
    else if (mode == kSeekEnd)
        base = int64(bytes_.size());
    else if (mode != kSeekSet)
        return kInvalidArgument;
    // The end itself is a valid target, anything past it is not. With 10 bytes, kSeekEnd and -4
    // lead to 6, while kSeekEnd and 1 are refused and the position stays.
    const int64 target = base + position;
    if (target < 0 || target > int64(bytes_.size()))
        return kInvalidArgument;
    position_ = size_t(target);
    if (result != nullptr)
        *result = target;
    return kResultOk;
}

tresult MemoryStream::tell(int64* position) {
    if (position == nullptr)
        return kInvalidArgument;
    *position = int64(position_);
    return kResultOk;
}

tresult ValueQueue::queryInterface(const TUID iid, void** object) {
    return answerQuery<IParamValueQueue>(this, iid, object);
}

tresult ValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || size_t(index) >= points_.size())
        return kInvalidArgument;
    sampleOffset = points_[size_t(index)].offset;
    value = points_[size_t(index)].value;
    return kResultOk;
}

tresult ValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    // Points stay in offset order; a second point at an offset replaces the first.
    auto at = std::lower_bound(points_.begin(), points_.end(), sampleOffset,
                               [](const Point& p, int32 offset) { return p.offset < offset; });
    // With points at 0 and 64, adding 32 puts it at index 1 and shifts 64 to index 2, so an index
    // returned earlier may no longer fit after an insert.
    if (at != points_.end() && at->offset == sampleOffset)
        at->value = value;
    else
        at = points_.insert(at, {sampleOffset, value});
    index = int32(at - points_.begin());
    return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** object) {
    return answerQuery<IParameterChanges>(this, iid, object);
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    if (index < 0 || size_t(index) >= queues_.size())
        return nullptr;
    return queues_[size_t(index)].get();
}

// Asking again for an id returns the queue it already has, so a parameter's points gather in one
// place. A new queue is counted at once, even before it has a point.
IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    for (size_t i = 0; i < queues_.size(); ++i)
        if (queues_[i]->getParameterId() == id) {
            index = int32(i);
            return queues_[i].get();
        }
    queues_.push_back(std::make_unique<ValueQueue>(id));
    index = int32(queues_.size() - 1);
    return queues_.back().get();
}

void ParameterChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0;
    // `index` receives first the queue's place and then the point's; neither is needed here.
    addParameterData(id, index)->addPoint(offset, value, index);
}

} // namespace sorvel::vst3host
