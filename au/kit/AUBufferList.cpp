/*
 * Lays out buffer lists of variable length and points their entries at sample memory. Allocate
 * must come first, because the prepare and borrow methods write through the list it builds. The
 * own memory is one block, cut into equal stretches per buffer; without it, the entries stay null
 * until a list is borrowed. The two static helpers work on lists from elsewhere too.
 */
#include "au/kit/AUBufferList.h"

#include <cstddef>
#include <cstring>
#include <new>

UInt32 AudioBufferListSlots(UInt32 buffers) {
    const size_t bytes =
        offsetof(AudioBufferList, mBuffers) + size_t(buffers) * sizeof(AudioBuffer);
    // Rounds up to whole slots. With 64-bit pointers the header takes 8 bytes and a buffer 16, so
    // two buffers need 40 bytes, which makes 3 slots.
    return UInt32((bytes + sizeof(AudioBuffer) - 1) / sizeof(AudioBuffer));
}

void AUBufferList::Allocate(const CAStreamBasicDescription& format, UInt32 maxFrames,
                            bool ownMemory) {
    const UInt32 buffers = format.NumberChannelStreams();
    channelsPerBuffer_ = format.NumberInterleavedChannels();
    // AudioBufferList declares one entry of its own, so even an empty list needs room for one, or
    // constructing it in this storage would overrun.
    listStorage_.assign(AudioBufferListSlots(buffers < 1 ? 1 : buffers), AudioBuffer{});
    // The list lives inside listStorage_, so reallocating that vector leaves list_ dangling unless
    // it is set again.
    list_ = new (listStorage_.data()) AudioBufferList{};
    list_->mNumberBuffers = buffers;
    if (ownMemory)
        memory_.assign(size_t(buffers) * channelsPerBuffer_ * maxFrames, 0.0f);
    else
        std::vector<Float32>().swap(memory_);
    allocatedFrames_ = maxFrames;
}

void AUBufferList::Deallocate() {
    list_ = nullptr;
    std::vector<AudioBuffer>().swap(listStorage_);
    std::vector<Float32>().swap(memory_);
    allocatedFrames_ = 0;
}

AudioBufferList& AUBufferList::PrepareBuffer(const CAStreamBasicDescription& format,
                                             UInt32 frames) {
    // Counted in samples and based on the allocated frames, so buffers keep their places when a
    // shorter render is prepared. `frames` must not exceed the allocated count.
    const UInt32 stride = channelsPerBuffer_ * allocatedFrames_;
    for (UInt32 b = 0; b < list_->mNumberBuffers; ++b) {
        AudioBuffer& buffer = list_->mBuffers[b];
        buffer.mNumberChannels = channelsPerBuffer_;
        buffer.mDataByteSize = format.FramesToBytes(frames);
        buffer.mData = memory_.empty() ? nullptr : memory_.data() + size_t(b) * stride;
    }
    return *list_;
}

AudioBufferList& AUBufferList::PrepareNullBuffer(const CAStreamBasicDescription& format,
                                                 UInt32 frames) {
    for (UInt32 b = 0; b < list_->mNumberBuffers; ++b) {
        AudioBuffer& buffer = list_->mBuffers[b];
        buffer.mNumberChannels = channelsPerBuffer_;
        buffer.mDataByteSize = format.FramesToBytes(frames);
        buffer.mData = nullptr;
    }
    return *list_;
}

// Copies the entries, not the samples, so the lender's memory must outlive their use. Entries
// beyond the shorter list stay unchanged.
AudioBufferList& AUBufferList::SetBufferList(const AudioBufferList& other) {
    for (UInt32 b = 0; b < list_->mNumberBuffers && b < other.mNumberBuffers; ++b)
        list_->mBuffers[b] = other.mBuffers[b];
    return *list_;
}

void AUBufferList::ZeroBuffer(AudioBufferList& list) {
    for (UInt32 b = 0; b < list.mNumberBuffers; ++b)
        if (list.mBuffers[b].mData)
            std::memset(list.mBuffers[b].mData, 0, list.mBuffers[b].mDataByteSize);
}

void AUBufferList::CopyContents(const AudioBufferList& source, AudioBufferList& destination) {
    for (UInt32 b = 0; b < source.mNumberBuffers && b < destination.mNumberBuffers; ++b) {
        const AudioBuffer& from = source.mBuffers[b];
        AudioBuffer& to = destination.mBuffers[b];
        if (from.mData == to.mData || !from.mData || !to.mData)
            continue;
        // The smaller size limits the copy and becomes the destination's size: 2048 bytes into
        // room for 1024 copies 1024.
        const UInt32 bytes =
            from.mDataByteSize < to.mDataByteSize ? from.mDataByteSize : to.mDataByteSize;
        std::memcpy(to.mData, from.mData, bytes);
        to.mDataByteSize = bytes;
    }
}
