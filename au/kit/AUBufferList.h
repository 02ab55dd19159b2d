// A bus's buffer list: either memory of its own, allocated outside the audio
// path, or buffers borrowed from a caller or from another bus.
#pragma once

#include "au/kit/CAStreamBasicDescription.h"

#include <memory>
#include <vector>

class AUBufferList {
public:
    AUBufferList() = default;
    AUBufferList(const AUBufferList&) = delete;
    AUBufferList& operator=(const AUBufferList&) = delete;

    // Sizes the list and (if wanted) the sample memory for the format; not
    // for the audio thread.
    void Allocate(const CAStreamBasicDescription& format, UInt32 maxFrames, bool ownMemory);
    void Deallocate();

    // Points every buffer at the own memory, sized for `frames`.
    AudioBufferList& PrepareBuffer(const CAStreamBasicDescription& format, UInt32 frames);
    // Leaves every buffer without memory, for a source that supplies its own.
    AudioBufferList& PrepareNullBuffer(const CAStreamBasicDescription& format, UInt32 frames);
    // Borrows the pointers of another list of the same shape.
    AudioBufferList& SetBufferList(const AudioBufferList& other);

    AudioBufferList& GetBufferList() { return *list_; }
    bool IsAllocated() const { return list_ != nullptr; }
    UInt32 AllocatedFrames() const { return allocatedFrames_; }

    static void ZeroBuffer(AudioBufferList& list);
    // Copies sample contents where source and destination memory differ.
    static void CopyContents(const AudioBufferList& source, AudioBufferList& destination);

private:
    std::vector<AudioBuffer> listStorage_; // header and buffers share this block
    std::vector<Float32> memory_;
    AudioBufferList* list_ = nullptr;
    UInt32 allocatedFrames_ = 0;
    UInt32 channelsPerBuffer_ = 0;
};

// Number of AudioBuffer slots a list of `buffers` entries needs when laid out
// over AudioBuffer-sized storage (the header shares the first slot).
UInt32 AudioBufferListSlots(UInt32 buffers);
