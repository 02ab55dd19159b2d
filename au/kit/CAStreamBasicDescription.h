// Stand-in for the SDK's stream description helper: a stream description
// with the constructors and questions the kit asks of it.
#pragma once

#include "au/kit/AudioUnit/CoreAudioTypes.h"

class CAStreamBasicDescription : public AudioStreamBasicDescription {
public:
    enum CommonPCMFormat { kPCMFormatOther = 0, kPCMFormatFloat32 = 1 };

    CAStreamBasicDescription() : AudioStreamBasicDescription{} {}
    CAStreamBasicDescription(const AudioStreamBasicDescription& description)
        : AudioStreamBasicDescription(description) {}
    // 32-bit float linear PCM, native byte order; one buffer per channel
    // unless interleaved.
    CAStreamBasicDescription(double sampleRate, UInt32 numChannels, CommonPCMFormat format,
                             bool interleaved);

    UInt32 NumberChannels() const { return mChannelsPerFrame; }
    bool IsInterleaved() const { return (mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0; }
    // Buffers a buffer list of this format holds.
    UInt32 NumberChannelStreams() const { return IsInterleaved() ? 1 : mChannelsPerFrame; }
    // Samples of one frame in one buffer.
    UInt32 NumberInterleavedChannels() const { return IsInterleaved() ? mChannelsPerFrame : 1; }
    bool IsPCM() const { return mFormatID == kAudioFormatLinearPCM; }
    // Native-endian packed 32-bit float, interleaved or not.
    bool IsCommonFloat32() const;
    UInt32 FramesToBytes(UInt32 frames) const { return frames * mBytesPerFrame; }
};

inline constexpr double kAUDefaultSampleRate = 44100.0;
inline constexpr UInt32 kAUDefaultMaxFramesPerSlice = 1156;
