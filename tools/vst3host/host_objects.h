// The objects a host hands a VST3 plug-in: a byte stream for state, and the
// parameter changes of one block. The host owns them; their reference counts
// are not kept.
#pragma once

#include "vst3/interface/processor.h"

#include <memory>
#include <vector>

namespace sorvel::vst3host {

// A growable buffer behind the VST3 stream interface. Since reading and writing share one
// position, a stream just written has to be sought back to 0, or its bytes put in a new stream,
// before they can be read from the start.
class MemoryStream final : public vst3abi::IBStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    vst3abi::tresult queryInterface(const vst3abi::TUID iid, void** object) override;
    // The constant count means that release never destroys the object; it lives exactly as long as
    // its owner keeps it.
    vst3abi::uint32 addRef() override { return 1; }
    vst3abi::uint32 release() override { return 1; }
    vst3abi::tresult read(void* buffer, vst3abi::int32 numBytes,
                          vst3abi::int32* numBytesRead) override;
    vst3abi::tresult write(void* buffer, vst3abi::int32 numBytes,
                           vst3abi::int32* numBytesWritten) override;
    vst3abi::tresult seek(vst3abi::int64 position, vst3abi::int32 mode,
                          vst3abi::int64* result) override;
    vst3abi::tresult tell(vst3abi::int64* position) override;

    // The whole content, wherever the position stands; the reference is good only while the stream
    // lives.
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
    // Between 0 and bytes_.size() inclusive; the subtraction in read relies on it.
    size_t position_ = 0;
};

// One parameter's changes, as points with a sample offset and a value.
class ValueQueue final : public vst3abi::IParamValueQueue {
public:
    explicit ValueQueue(vst3abi::ParamID id) : id_(id) {}

    vst3abi::tresult queryInterface(const vst3abi::TUID iid, void** object) override;
    vst3abi::uint32 addRef() override { return 1; }
    vst3abi::uint32 release() override { return 1; }
    vst3abi::ParamID getParameterId() override { return id_; }
    vst3abi::int32 getPointCount() override { return vst3abi::int32(points_.size()); }
    vst3abi::tresult getPoint(vst3abi::int32 index, vst3abi::int32& sampleOffset,
                              vst3abi::ParamValue& value) override;
    vst3abi::tresult addPoint(vst3abi::int32 sampleOffset, vst3abi::ParamValue value,
                              vst3abi::int32& index) override;

private:
    struct Point {
        vst3abi::int32 offset;
        vst3abi::ParamValue value;
    };
    vst3abi::ParamID id_;
    // Sorted by offset with no offset twice; the binary search in addPoint depends on the order.
    std::vector<Point> points_;
};

// Queues stand in the order their parameters were first added, not by id. An object used for
// several blocks needs a clear() in between, or the old points are sent again.
class ParameterChanges final : public vst3abi::IParameterChanges {
public:
    vst3abi::tresult queryInterface(const vst3abi::TUID iid, void** object) override;
    vst3abi::uint32 addRef() override { return 1; }
    vst3abi::uint32 release() override { return 1; }
    vst3abi::int32 getParameterCount() override { return vst3abi::int32(queues_.size()); }
    vst3abi::IParamValueQueue* getParameterData(vst3abi::int32 index) override;
    vst3abi::IParamValueQueue* addParameterData(const vst3abi::ParamID& id,
                                                vst3abi::int32& index) override;

    // A point for `id` at `offset`, in the parameter's queue.
    void add(vst3abi::ParamID id, vst3abi::int32 offset, vst3abi::ParamValue value);
    // Destroys the queues, so pointers handed out by getParameterData or addParameterData end
    // here.
    void clear() { queues_.clear(); }
    // False as soon as a queue exists, even one without points.
    bool empty() const { return queues_.empty(); }

private:
    // Held through pointers so that a queue keeps its address when the vector grows.
    std::vector<std::unique_ptr<ValueQueue>> queues_;
};

} // namespace sorvel::vst3host
