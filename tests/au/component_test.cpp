// The component entry: Component Manager selectors, identity answers, the
// open lock, and every exception turned into a status.
#include "au/sorvel_entry.h"
#include "tests/au/allocation_hook.h"
#include "tests/au/au_host.h"

#include "au/kit/ComponentCallWords.h"
#include "au/kit/DenormalFlushGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// Drives the component entry through host-side calls and checks the status or value that comes
// back for identity questions, malformed records, failed allocations and exceptions thrown in the
// middle of a render. Most tests open a HostedUnit; the ones about opening and destruction handle
// instances directly. The allocation hook injects failures or delays by object size, so a test
// that arms it clears it again before going on. The concurrency test shares two atomic counters
// with the function it hands to the hook.
TEST(Component, AnswersVersionAndCanDo) {
    HostedUnit host;
    EXPECT_EQ(CallComponentVersion(host.unit()), 0x00010000);
    const SInt16 handled[] = {kComponentOpenSelect,
                              kComponentCloseSelect,
                              kComponentCanDoSelect,
                              kComponentVersionSelect,
                              kAudioUnitInitializeSelect,
                              kAudioUnitUninitializeSelect,
                              kAudioUnitGetPropertyInfoSelect,
                              kAudioUnitGetPropertySelect,
                              kAudioUnitSetPropertySelect,
                              kAudioUnitGetParameterSelect,
                              kAudioUnitSetParameterSelect,
                              kAudioUnitResetSelect,
                              kAudioUnitRenderSelect,
                              kAudioUnitScheduleParametersSelect};
    for (const SInt16 selector : handled) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(CallComponentCanDo(host.unit(), selector), 1);
    }
    EXPECT_EQ(CallComponentCanDo(host.unit(), 99), 0);
    EXPECT_EQ(CallComponentCanDo(host.unit(), -7), 0);
}

TEST(Component, UnknownSelectorsAndShortRecordsAreRefused) {
    HostedUnit host;
    // The record carries a payload, so the refusal comes from the selector and not from an empty
    // record.
    ComponentParameters unknown = componentcall::makeRecord(SInt16(99), 1L);
    EXPECT_EQ(CallComponentDispatch(host.unit(), &unknown), badComponentSelector);
    ComponentParameters unknownNegative = componentcall::makeRecord(SInt16(-9));
    EXPECT_EQ(CallComponentDispatch(host.unit(), &unknownNegative), badComponentSelector);
    // A render record with only two of its five words.
    ComponentParameters shortRender =
        componentcall::makeRecord(kAudioUnitRenderSelect, UInt32(0), UInt32(512));
    EXPECT_EQ(CallComponentDispatch(host.unit(), &shortRender), paramErr);
    // Any selector but open needs the stored object.
    ComponentParameters initialize = componentcall::makeRecord(kAudioUnitInitializeSelect);
    // Calls the entry directly with null storage, the state of an instance whose open never stored
    // an object.
    EXPECT_EQ(SorvelEntry(&initialize, nullptr), badComponentInstance);
}

TEST(Component, LatencyAndTailAreZeroAtEveryRate) {
    for (const double rate : {44100.0, 8000.0, 48000.0, 96000.0, 192000.0, 11025.5}) {
        SCOPED_TRACE(rate);
        HostedUnit host;
        ASSERT_EQ(host.setFormats(2, rate), noErr);
        UInt32 size = 0;
        // Starts as true, so the check below passes only if the call really wrote false.
        Boolean writable = true;
        ASSERT_EQ(AudioUnitGetPropertyInfo(host.unit(), kAudioUnitProperty_TailTime,
                                           kAudioUnitScope_Global, 0, &size, &writable),
                  noErr);
        EXPECT_EQ(size, sizeof(Float64));
        EXPECT_FALSE(writable);
        // Starting at -1 shows that the zeros come from the unit and not from untouched variables.
        Float64 latency = -1.0, tail = -1.0;
        EXPECT_EQ(host.getFloat64Property(kAudioUnitProperty_Latency, latency), noErr);
        EXPECT_EQ(host.getFloat64Property(kAudioUnitProperty_TailTime, tail), noErr);
        EXPECT_EQ(latency, 0.0);
        EXPECT_EQ(tail, 0.0);
        // -0.0 == 0.0 holds, so the sign needs a check of its own.
        EXPECT_FALSE(std::signbit(latency));
    }
}

TEST(Component, StartsInPlaceAndNotBypassed) {
    HostedUnit host;
    EXPECT_EQ(host.getUInt32Property(kAudioUnitProperty_InPlaceProcessing), 1u);
    EXPECT_EQ(host.getUInt32Property(kAudioUnitProperty_BypassEffect), 0u);
    UInt32 size = 0;
    EXPECT_EQ(AudioUnitGetPropertyInfo(host.unit(), kAudioUnitProperty_SupportedNumChannels,
                                       kAudioUnitScope_Global, 0, &size, nullptr),
              kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(
        AudioUnitGetPropertyInfo(host.unit(), 64000, kAudioUnitScope_Global, 0, &size, nullptr),
        kAudioUnitErr_InvalidProperty);
}

TEST(Component, DeletingThroughEitherBaseDestroysTheWholeUnit) {
    // Initialized, so that destruction also has kernels to delete (ASan checks both).
    for (const bool viaCreator : {false, true}) {
        // Built without a component instance, so the test owns the object and can delete it
        // through a base pointer of its choice.
        auto* unit = new sorvel::au::Sorvel(nullptr);
        unit->PostConstructor();
        ASSERT_EQ(unit->DoInitialize(), noErr);
        // One kernel per channel; the default format has two channels.
        ASSERT_EQ(unit->GetKernelList().size(), 2u);
        if (viaCreator)
            delete static_cast<AUElementCreator*>(unit);
        else
            delete static_cast<ComponentBase*>(unit);
    }
}

// Threads inside slowConstruction at this moment; the next counter keeps the highest number seen.
// The test resets both, so it can run repeatedly in one process.
std::atomic<int> constructing{0};
std::atomic<int> mostAtOnce{0};

void slowConstruction() {
    // fetch_add returns the old count, so adding 1 includes this thread: the first to enter gets
    // 1, a second one overlapping it gets 2.
    const int now = constructing.fetch_add(1) + 1;
    int seen = mostAtOnce.load();
    // Raises the peak to now unless another thread has already stored a higher one. A failed
    // exchange reloads seen, so the condition is tested again with the fresh value.
    while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
    }
    // Holds the window open long enough for the other thread to enter as well if nothing keeps it
    // out.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    constructing.fetch_sub(1);
}

TEST(Component, OpensFromTwoThreadsRunOneAfterTheOther) {
    constructing = 0;
    mostAtOnce = 0;
    // Both threads spin on this flag, so neither gets a head start from being created first.
    std::atomic<bool> go{false};
    AudioUnit units[2] = {nullptr, nullptr};
    OSStatus statuses[2] = {-1, -1};
    // Runs slowConstruction when memory of the unit's size is allocated, which puts the delay
    // inside the open call.
    allocation_hook::observeSize(sizeof(sorvel::au::Sorvel), slowConstruction);
    std::thread threads[2];
    for (int t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] {
            while (!go.load()) {
            }
            statuses[t] = OpenAComponent(SorvelComponent(), &units[t]);
        });
    go = true;
    // The statuses and units are plain variables; joining makes the threads' writes visible here.
    for (std::thread& thread : threads)
        thread.join();
    allocation_hook::clear();
    // Exactly 1 proves two things: 2 would mean overlapping opens, and 0 would mean the hook never
    // ran.
    EXPECT_EQ(mostAtOnce.load(), 1);
    for (int t = 0; t < 2; ++t) {
        ASSERT_EQ(statuses[t], noErr);
        ASSERT_NE(units[t], nullptr);
    }
    EXPECT_NE(GetComponentInstanceStorage(units[0]), GetComponentInstanceStorage(units[1]));
    // Both instances are complete and independent.
    EXPECT_EQ(
        AudioUnitSetParameter(units[0], sorvel::kHighGain, kAudioUnitScope_Global, 0, 0.9f, 0),
        noErr);
    float value = 0.0f;
    EXPECT_EQ(AudioUnitGetParameter(units[1], sorvel::kHighGain, kAudioUnitScope_Global, 0, &value),
              noErr);
    // 0.5 is the control's default, so the 0.9 set on the first instance did not reach the second.
    EXPECT_EQ(value, 0.5f);
    for (AudioUnit unit : units)
        EXPECT_EQ(CloseComponent(unit), noErr);
}

TEST(Component, FailedOpenLeavesNoInstance) {
    allocation_hook::failNextOfSize(sizeof(sorvel::au::Sorvel));
    // A non-null start value shows that the failed open itself stores null.
    AudioUnit unit = reinterpret_cast<AudioUnit>(1);
    EXPECT_EQ(OpenAComponent(SorvelComponent(), &unit), memFullErr);
    allocation_hook::clear();
    EXPECT_EQ(unit, nullptr);
    // The open lock was released: the next open works.
    HostedUnit host;
    EXPECT_EQ(CallComponentVersion(host.unit()), 0x00010000);
}

TEST(Component, KernelAllocationFailureIsMemFullAndLeavesTheUnitUninitialized) {
    HostedUnit host;
    InputSource source{testSignal(2, 64)};
    ASSERT_EQ(host.attach(source), noErr);
    // Makes the allocation of a kernel fail, so the error arises while initialize is running and
    // not in the open call.
    allocation_hook::failNextOfSize(sizeof(sorvel::au::Sorvel::SorvelKernel));
    EXPECT_EQ(host.initialize(), memFullErr);
    allocation_hook::clear();
    Channels output;
    EXPECT_EQ(host.render(64, output), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(host.initialize(), noErr);
    // The retry must end with two kernels, with nothing left over from the failed attempt.
    EXPECT_EQ(host.object().GetKernelList().size(), 2u);
    EXPECT_EQ(host.render(64, output), noErr);
}

// Throws inside the render call (from the host's input callback, which the
// kit calls) and checks the status the entry returns.
TEST(Component, ExceptionsBecomeStatuses) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        OSStatus expected;
    };
    // Integer statuses pass through unchanged, and an OSErr is widened with its sign. Handlers
    // match the exact type, without numeric conversion, so a thrown long falls to the general -1
    // like a double does.
    const Case cases[] = {
        {"OSStatus", [] { throw OSStatus(-12345); }, -12345},
        {"positive OSStatus", [] { throw OSStatus(70000); }, 70000},
        {"OSErr, sign-extended", [] { throw OSErr(-2); }, -2},
        {"OSErr at its minimum", [] { throw OSErr(-32768); }, -32768},
        {"bad_alloc", [] { throw std::bad_alloc(); }, memFullErr},
        {"runtime_error", [] { throw std::runtime_error("x"); }, -1},
        {"a double", [] { throw 2.5; }, -1},
        {"a long", [] { throw 5L; }, -1},
    };
    HostedUnit host;
    InputSource source{testSignal(2, 4096)};
    ASSERT_EQ(host.attach(source), noErr);
    ASSERT_EQ(host.initialize(), noErr);
    // Render changes this setting while it runs. Comparing it after each throw checks that
    // unwinding restores it too.
    const UInt32 controlBefore = CurrentFloatingPointControl();
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        source.duringPull = tc.thrower;
        Channels output;
        EXPECT_EQ(host.render(32, output), tc.expected);
        EXPECT_EQ(CurrentFloatingPointControl(), controlBefore);
    }
    source.duringPull = nullptr;
    Channels output;
    // The same initialized unit must still render after all the exceptions.
    EXPECT_EQ(host.render(32, output), noErr);
}

TEST(Component, RenderFlushesDenormalsAndRestoresTheSetting) {
    HostedUnit host;
    InputSource source{testSignal(2, 256)};
    bool flushing = false;
    double product = -1.0;
    source.duringPull = [&] {
        // Sampled inside the callback, because the setting is only changed for the duration of the
        // render call.
        flushing = (CurrentFloatingPointControl() & DenormalFlushBits()) == DenormalFlushBits();
        // volatile keeps the compiler from working out the product at build time, where the
        // run-time setting has no effect. The result, 1e-315, lies below the smallest normal
        // double of about 2.2e-308.
        volatile double tiny = 1e-300;
        product = tiny * 1e-15; // a denormal result without flushing
    };
    ASSERT_EQ(host.attach(source), noErr);
    ASSERT_EQ(host.initialize(), noErr);
    const UInt32 before = CurrentFloatingPointControl();
    // The test proves nothing if flushing is already on, so that is ruled out first.
    ASSERT_EQ(before & DenormalFlushBits(), 0u);
    Channels output;
    ASSERT_EQ(host.render(128, output), noErr);
    EXPECT_TRUE(flushing);
    EXPECT_EQ(product, 0.0);
    EXPECT_EQ(CurrentFloatingPointControl(), before);
    volatile double tiny = 1e-300;
    EXPECT_GT(tiny * 1e-15, 0.0); // outside the render call denormals survive
}

} // namespace
