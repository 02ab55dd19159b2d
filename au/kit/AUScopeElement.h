// Stand-in for the SDK's elements and scopes. An element holds parameters
// (indexed: IDs 0..count-1); an I/O element adds a stream format and a buffer
// list; input elements pull their audio from a connection or a callback.
#pragma once

#include "au/kit/AUBufferList.h"
#include "au/kit/AudioUnit/AudioUnit.h"
#include "au/kit/CAStreamBasicDescription.h"

#include <atomic>
#include <memory>
#include <vector>

class AUBase;

class AUElement {
public:
    explicit AUElement(AUBase* audioUnit) : mAudioUnit(audioUnit) {}
    virtual ~AUElement() = default;
    AUElement(const AUElement&) = delete;
    AUElement& operator=(const AUElement&) = delete;

    // Makes IDs 0..count-1 valid, each 0 until set. Not for the audio thread.
    void UseIndexedParameters(int numberOfParameters);
    UInt32 GetNumberOfParameters() const { return mNumParameters; }

    // Both throw kAudioUnitErr_InvalidParameter (as an OSStatus) for an ID out
    // of range. Each value is one 32-bit float, stored and loaded whole, so a
    // host thread may set while the render thread reads.
    AudioUnitParameterValue GetParameter(AudioUnitParameterID id) const;
    void SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value);

    AUBase* GetAudioUnit() const { return mAudioUnit; }

private:
    AUBase* mAudioUnit;
    std::unique_ptr<std::atomic<AudioUnitParameterValue>[]> mParameters;
    UInt32 mNumParameters = 0;
};

class AUIOElement : public AUElement {
public:
    explicit AUIOElement(AUBase* audioUnit);

    const CAStreamBasicDescription& GetStreamFormat() const { return mStreamFormat; }
    virtual OSStatus SetStreamFormat(const CAStreamBasicDescription& format);

    // Whether the bus keeps sample memory of its own (on by default).
    bool WillAllocateBuffer() const { return mWillAllocate; }
    void SetWillAllocateBuffer(bool allocate) { mWillAllocate = allocate; }

    void AllocateBuffer(UInt32 maxFrames);
    void DeallocateBuffer() { mIOBuffer.Deallocate(); }
    AudioBufferList& PrepareBuffer(UInt32 frames) {
        return mIOBuffer.PrepareBuffer(mStreamFormat, frames);
    }
    AudioBufferList& PrepareNullBuffer(UInt32 frames) {
        return mIOBuffer.PrepareNullBuffer(mStreamFormat, frames);
    }
    AudioBufferList& SetBufferList(const AudioBufferList& list) {
        return mIOBuffer.SetBufferList(list);
    }
    AudioBufferList& GetBufferList() { return mIOBuffer.GetBufferList(); }
    bool HasBuffer() const { return mIOBuffer.IsAllocated(); }

protected:
    CAStreamBasicDescription mStreamFormat;
    AUBufferList mIOBuffer;
    bool mWillAllocate = true;
};

class AUInputElement : public AUIOElement {
public:
    explicit AUInputElement(AUBase* audioUnit) : AUIOElement(audioUnit) {}

    void SetConnection(const AudioUnitConnection& connection);
    void SetInputCallback(AURenderCallback proc, void* refCon);
    bool IsActive() const { return mInputType != kNoInput; }
    bool HasConnection() const { return mInputType == kFromConnection; }

    // Fills this bus's buffer list with `frames` frames from the connection
    // or the callback. The source may replace the buffer pointers with its own.
    OSStatus PullInput(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& timeStamp,
                       AudioUnitElement element, UInt32 frames);

private:
    enum InputType { kNoInput, kFromConnection, kFromCallback };
    InputType mInputType = kNoInput;
    AudioUnitConnection mConnection{};
    AURenderCallback mInputProc = nullptr;
    void* mInputProcRefCon = nullptr;
};

class AUOutputElement : public AUIOElement {
public:
    explicit AUOutputElement(AUBase* audioUnit) : AUIOElement(audioUnit) {}
};

// Makes the elements of a scope; AUBase is one.
class AUElementCreator {
public:
    virtual ~AUElementCreator() = default;
    virtual AUElement* CreateElement(AudioUnitScope scope, AudioUnitElement element) = 0;
};

class AUScope {
public:
    AUScope() = default;
    AUScope(const AUScope&) = delete;
    AUScope& operator=(const AUScope&) = delete;

    void Initialize(AUElementCreator* creator, AudioUnitScope scope, UInt32 numElements);
    UInt32 GetNumberOfElements() const { return UInt32(mElements.size()); }
    // Null when out of range.
    AUElement* GetElement(UInt32 index) const {
        return index < mElements.size() ? mElements[index].get() : nullptr;
    }
    AUIOElement* GetIOElement(UInt32 index) const;
    AudioUnitScope GetScope() const { return mScope; }

private:
    AudioUnitScope mScope = kAudioUnitScope_Global;
    std::vector<std::unique_ptr<AUElement>> mElements;
};
