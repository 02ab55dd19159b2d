/*
 * Drives one CLAP plug-in from creation to destruction and plays the host's side of the interface.
 * The constructor creates and initialises the plug-in, then caches its parameters, shown values
 * and ports. Audio needs activate, then startProcessing, then process; the destructor undoes those
 * steps in reverse. Calls from the plug-in arrive at free functions, which find their instance
 * through the host record. Parameter changes go out as event lists through process or
 * flushParameters, and both update the shown values first.
 */
#include "tools/claphost/clap_instance.h"

#include "tools/hostcore/host_error.h"

#include <algorithm>
#include <cstring>

namespace sorvel::claphost {
namespace {

using hostcore::HostError;

// hostData holds the instance's own address, set in the constructor's initialiser list, so
// callbacks work even during the plug-in's init.
ClapInstance& instanceOf(const clapabi::Host* host) {
    return *static_cast<ClapInstance*>(host->hostData);
}

void hostRescan(const clapabi::Host* host, uint32_t flags) {
    instanceOf(host).rescanRequested(flags);
}
void hostClear(const clapabi::Host*, clapabi::Id, uint32_t) {}
// A rendering host flushes whenever it sends changes anyway.
void hostRequestFlush(const clapabi::Host*) {}

const clapabi::HostParams kHostParams = {hostRescan, hostClear, hostRequestFlush};

// Plug-ins ask the host for extensions; this host offers clap.params, so a
// plug-in can tell it that values changed outside process.
const void* hostExtension(const clapabi::Host*, const char* id) {
    // Other extension ids get null, which tells the plug-in that the host lacks them.
    return std::strcmp(id, clapabi::kExtParams) == 0 ? &kHostParams : nullptr;
}
// Requests a rendering host has no use for: it processes anyway.
void hostRequest(const clapabi::Host*) {}

// Returning true reports the event as accepted; false would tell the plug-in that the queue had
// refused it.
bool discardEvent(const clapabi::OutputEvents*, const clapabi::EventHeader*) {
    return true;
}

const clapabi::OutputEvents kDiscardedOutput = {nullptr, discardEvent};

// For fixed-size arrays filled by the plug-in: stops at the terminator or at capacity, so a full
// array without a terminator is not overrun.
std::string boundedText(const char* text, size_t capacity) {
    return std::string(text, strnlen(text, capacity));
}

// Collects a saved state. Each write is taken whole and appended, so the plug-in may save in as
// many pieces as it likes.
struct ByteSink {
    std::vector<unsigned char> bytes;
    static int64_t write(const clapabi::OutputStream* stream, const void* buffer, uint64_t size) {
        auto& sink = *static_cast<ByteSink*>(stream->ctx);
        const auto* from = static_cast<const unsigned char*>(buffer);
        sink.bytes.insert(sink.bytes.end(), from, from + size);
        return int64_t(size);
    }
};

// Hands out at most 7 bytes per read, so plug-ins that assume one read
// gives everything are caught.
struct ByteSource {
    // Borrowed from the caller of loadState and must outlive the load call.
    const std::vector<unsigned char>* bytes;
    size_t position = 0;
    static int64_t read(const clapabi::InputStream* stream, void* buffer, uint64_t size) {
        auto& source = *static_cast<ByteSource*>(stream->ctx);
        const size_t left = source.bytes->size() - source.position;
        // A 20-byte state read with a large buffer arrives as 7, 7 and 6 bytes, then 0 for the
        // end. A request for 4 bytes gets at most 4.
        const size_t count = size_t(std::min<uint64_t>({size, left, 7}));
        if (count == 0) // an empty state has no data pointer to copy from
            return 0;
        std::memcpy(buffer, source.bytes->data() + source.position, count);
        source.position += count;
        return int64_t(count);
    }
};

} // namespace

// The plug-in is given the address of host_, so the instance has to stay where it was built;
// copying is deleted in the class.
ClapInstance::ClapInstance(const ClapLibrary& library, uint32_t index)
    : host_{clapabi::kVersion, this,          "sorvel",    "quellbrook", "",
            "1.0.0",           hostExtension, hostRequest, hostRequest,  hostRequest} {
    const clapabi::PluginDescriptor& d = library.descriptor(index);
    label_ = library.path() + " (" + d.id + ")";
    plugin_ = library.factory().createPlugin(&library.factory(), &host_, d.id);
    if (plugin_ == nullptr)
        throw HostError(label_ + ": the factory created no plug-in");
    if (!plugin_->init(plugin_)) {
        // The destructor does not run when a constructor throws, so the refused plug-in is
        // destroyed here.
        plugin_->destroy(plugin_);
        throw HostError(label_ + ": init refused");
    }
    // Extensions are asked for only after init has succeeded. Each may be null, and the methods
    // that use them handle that.
    params_ = static_cast<const clapabi::PluginParams*>(
        plugin_->getExtension(plugin_, clapabi::kExtParams));
    state_ = static_cast<const clapabi::PluginState*>(
        plugin_->getExtension(plugin_, clapabi::kExtState));
    audioPorts_ = static_cast<const clapabi::PluginAudioPorts*>(
        plugin_->getExtension(plugin_, clapabi::kExtAudioPorts));
    // The parameter list must come first, because the shown values are read by walking it.
    readParameters();
    readShownValues();
    readAudioPorts();
}

void ClapInstance::readShownValues() {
    shownValues_.clear();
    for (const ParameterInfo& parameter : parameters_) {
        // The default stays when the plug-in has no getValue or leaves the value unwritten.
        // params_ needs no null test, since without it parameters_ is empty.
        double value = parameter.defaultValue;
        if (params_->getValue != nullptr)
            params_->getValue(plugin_, parameter.id, &value);
        shownValues_.push_back(value);
    }
}

void ClapInstance::showSentValues(const EventList& events) {
    for (const clapabi::EventParamValue& event : events.events()) {
        // Events name a parameter by id, while shownValues_ goes by index. Unknown ids are
        // ignored, and of several events for one parameter the last wins.
        const auto found =
            std::find_if(parameters_.begin(), parameters_.end(),
                         [&event](const ParameterInfo& p) { return p.id == event.paramId; });
        if (found != parameters_.end())
            shownValues_[size_t(found - parameters_.begin())] = event.value;
    }
}

void ClapInstance::rescanRequested(uint32_t flags) {
    // Recorded whatever the flags are, but only a values or all rescan rereads the values. The
    // reread replaces values set from sent events with what the plug-in reports.
    rescans_.push_back(flags);
    if ((flags & (clapabi::kParamRescanValues | clapabi::kParamRescanAll)) != 0)
        readShownValues();
}

// CLAP requires this order: stop processing, deactivate, destroy. The two flags are set only after
// the plug-in agreed, so a refused step is not undone.
ClapInstance::~ClapInstance() {
    if (processing_)
        plugin_->stopProcessing(plugin_);
    if (active_)
        plugin_->deactivate(plugin_);
    plugin_->destroy(plugin_);
}

bool ClapInstance::hasExtension(const char* id) const {
    return plugin_->getExtension(plugin_, id) != nullptr;
}

void ClapInstance::readParameters() {
    if (params_ == nullptr)
        return;
    const uint32_t count = params_->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clapabi::ParamInfo info{};
        if (!params_->getInfo(plugin_, i, &info))
            throw HostError(label_ + ": no information for parameter " + std::to_string(i));
        parameters_.push_back({info.id, boundedText(info.name, sizeof info.name),
                               boundedText(info.module, sizeof info.module), info.flags,
                               info.minValue, info.maxValue, info.defaultValue});
    }
}

void ClapInstance::readAudioPorts() {
    if (audioPorts_ == nullptr)
        return;
    // Inputs and outputs are numbered separately, each from index 0.
    for (bool isInput : {true, false}) {
        const uint32_t count = audioPorts_->count(plugin_, isInput);
        for (uint32_t i = 0; i < count; ++i) {
            clapabi::AudioPortInfo info{};
            if (!audioPorts_->get(plugin_, i, isInput, &info))
                throw HostError(label_ + ": no information for audio port " + std::to_string(i));
            (isInput ? inputs_ : outputs_)
                .push_back({info.id, boundedText(info.name, sizeof info.name), info.flags,
                            info.channelCount, info.portType ? info.portType : ""});
        }
    }
}

// Returns a position in parameters_, not a CLAP id; with duplicate names the first one wins.
int ClapInstance::findParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name)
            return int(i);
    return -1;
}

double ClapInstance::parameterValue(clapabi::Id id) const {
    double value = 0.0;
    if (params_ == nullptr || !params_->getValue(plugin_, id, &value))
        throw HostError(label_ + ": no value for parameter id " + std::to_string(id));
    return value;
}

std::string ClapInstance::valueText(clapabi::Id id, double value) const {
    char text[256] = {};
    if (params_ == nullptr || params_->valueToText == nullptr ||
        !params_->valueToText(plugin_, id, value, text, sizeof text))
        return "";
    return boundedText(text, sizeof text);
}

bool ClapInstance::valueFromText(clapabi::Id id, const std::string& text, double& value) const {
    return params_ != nullptr && params_->textToValue != nullptr &&
           params_->textToValue(plugin_, id, text.c_str(), &value);
}

void ClapInstance::flushParameters(const EventList& events) {
    // Comes before flush, because the plug-in may ask for a rescan from inside that call. The
    // values it then reports must replace the sent ones, not be overwritten by them.
    showSentValues(events);
    if (params_ != nullptr && params_->flush != nullptr)
        params_->flush(plugin_, events.list(), &kDiscardedOutput);
}

void ClapInstance::activate(double sampleRate, uint32_t maxFrames) {
    // The 1 is the smallest block length, so blocks from 1 to maxFrames frames may follow.
    if (!plugin_->activate(plugin_, sampleRate, 1, maxFrames))
        throw HostError(label_ + ": activate refused");
    active_ = true;
}

void ClapInstance::startProcessing() {
    if (!plugin_->startProcessing(plugin_))
        throw HostError(label_ + ": start_processing refused");
    processing_ = true;
}

void ClapInstance::process(SampleSize size, const std::vector<void*>& inputChannels,
                           const std::vector<void*>& outputChannels, uint32_t frames,
                           const EventList& events) {
    // Updated before the plug-in runs, for the same reason as in flushParameters.
    showSentValues(events);
    // Splits the flat channel list into one buffer per port without copying audio. With ports of 2
    // and 1 channels, the first takes pointers 0 and 1 and the second takes pointer 2. The list
    // must hold at least as many pointers as the ports have channels together.
    auto buffersFor = [size](const std::vector<AudioPort>& ports,
                             const std::vector<void*>& channels) {
        std::vector<clapabi::AudioBuffer> buffers;
        size_t next = 0;
        for (const AudioPort& port : ports) {
            clapabi::AudioBuffer buffer{};
            buffer.channelCount = port.channelCount;
            void* const* first = channels.data() + next;
            if (size == SampleSize::Bits32)
                buffer.data32 = reinterpret_cast<float**>(const_cast<void**>(first));
            else
                buffer.data64 = reinterpret_cast<double**>(const_cast<void**>(first));
            next += port.channelCount;
            buffers.push_back(buffer);
        }
        return buffers;
    };
    const std::vector<clapabi::AudioBuffer> in = buffersFor(inputs_, inputChannels);
    std::vector<clapabi::AudioBuffer> out = buffersFor(outputs_, outputChannels);
    // The null is the transport: the plug-in is told of no tempo or song position.
    const clapabi::Process call = {steadyTime_,
                                   frames,
                                   nullptr,
                                   in.data(),
                                   out.data(),
                                   uint32_t(in.size()),
                                   uint32_t(out.size()),
                                   events.list(),
                                   &kDiscardedOutput};
    if (plugin_->process(plugin_, &call) == clapabi::kProcessError)
        throw HostError(label_ + ": process reported an error");
    // Counts frames over the instance's life: blocks of 512 start at 0, 512 and 1024. A block that
    // fails does not advance it.
    steadyTime_ += frames;
}

std::vector<unsigned char> ClapInstance::saveState() const {
    if (state_ == nullptr)
        throw HostError(label_ + " has no state extension");
    ByteSink sink;
    const clapabi::OutputStream stream = {&sink, ByteSink::write};
    if (!state_->save(plugin_, &stream))
        throw HostError(label_ + ": saving the state failed");
    return sink.bytes;
}

// A refusal by the plug-in comes back as false, while a missing extension throws. Shown values are
// not reread here; they change only if the plug-in asks for a rescan.
bool ClapInstance::loadState(const std::vector<unsigned char>& bytes) {
    if (state_ == nullptr)
        throw HostError(label_ + " has no state extension");
    ByteSource source{&bytes};
    const clapabi::InputStream stream = {&source, ByteSource::read};
    // Zero once the state is used up, so further reads keep returning 0.
    return state_->load(plugin_, &stream);
}

} // namespace sorvel::claphost
