/*
 * Builds and recognises packed native-endian 32-bit float PCM. Whatever the constructor builds,
 * interleaved or not, passes IsCommonFloat32.
 */
#include "au/kit/CAStreamBasicDescription.h"

CAStreamBasicDescription::CAStreamBasicDescription(double sampleRate, UInt32 numChannels,
                                                   CommonPCMFormat, bool interleaved)
    : AudioStreamBasicDescription{} {
    const UInt32 bytesPerSample = sizeof(Float32);
    mSampleRate = sampleRate;
    mFormatID = kAudioFormatLinearPCM;
    mFormatFlags = kAudioFormatFlagsNativeFloatPacked;
    mFramesPerPacket = 1;
    mChannelsPerFrame = numChannels;
    mBitsPerChannel = 8 * bytesPerSample;
    if (interleaved) {
        // Stereo takes 4 * 2 = 8 bytes a frame.
        mBytesPerFrame = mBytesPerPacket = bytesPerSample * numChannels;
    } else {
        mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
        // Byte counts cover one buffer, so stereo stays at 4 while mChannelsPerFrame is 2.
        mBytesPerFrame = mBytesPerPacket = bytesPerSample;
    }
}

bool CAStreamBasicDescription::IsCommonFloat32() const {
    // The big-endian bit is in the mask so that a description with it set fails the comparison.
    const UInt32 layoutFlags =
        kAudioFormatFlagIsFloat | kAudioFormatFlagIsBigEndian | kAudioFormatFlagIsPacked;
    const UInt32 samplesPerFrameInBuffer = NumberInterleavedChannels();
    return IsPCM() && (mFormatFlags & layoutFlags) == kAudioFormatFlagsNativeFloatPacked &&
           (mFormatFlags & kAudioFormatFlagIsSignedInteger) == 0 && mBitsPerChannel == 32 &&
           mFramesPerPacket == 1 && mBytesPerFrame == 4 * samplesPerFrameInBuffer &&
           mBytesPerPacket == mBytesPerFrame;
}
