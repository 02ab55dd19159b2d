// A small, test-only loader for 32-bit Windows DLLs inside a Linux i386
// process (run under qemu-i386, since this machine's kernel runs no 32-bit
// code and so no 32-bit Wine). It handles what a run-time-less plug-in DLL
// needs and refuses everything else with a one-line reason: it maps the
// sections, applies HIGHLOW relocations, binds KERNEL32 imports to stubs,
// runs the DLL entry and looks exports up by name.
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/pe32_kernel32_stubs.h"
#include "tools/hostcore/plugin_module.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <sys/mman.h>
#include <vector>

namespace sorvel::hostcore {
namespace {

constexpr uint16_t kMachineI386 = 0x014c;
constexpr uint16_t kOptionalHeaderMagic32 = 0x010b;
constexpr uint32_t kExportDirectory = 0, kImportDirectory = 1, kRelocationDirectory = 5;
constexpr uint16_t kRelocationAbsolute = 0, kRelocationHighLow = 3;
constexpr uint32_t kDllProcessDetach = 0, kDllProcessAttach = 1;

using DllEntry = int(__attribute__((stdcall)) *)(void* instance, uint32_t reason, void* reserved);

// The memcpy copies allow unaligned offsets, which a cast to a wider pointer would not. Bytes keep
// the host's order, which on i386 is the little-endian order PE files use.
uint16_t read16(const uint8_t* at) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint32_t read32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Reads everything into memory so that headers and sections can be picked out by file offset. An
// empty file is no error here; parseHeaders rejects it as truncated.
std::vector<uint8_t> readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw HostError("cannot load " + path + ": cannot open the file");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The constructor does all the loading, and its order matters: parseHeaders supplies the sizes and
// directories, mapSections creates the image they point into, and only a relocated and bound image
// can run its entry. From then on everything is addressed as image_ plus an RVA (an offset from
// the image's start) that has passed checkedRva.
class PortableExecutableModule final : public PluginModule {
public:
    explicit PortableExecutableModule(const std::string& path) : path_(path) {
        // Needed only while loading: mapSections copies what it uses, so the image keeps no
        // pointer into this buffer.
        const std::vector<uint8_t> file = readWholeFile(path);
        parseHeaders(file);
        mapSections(file);
        applyRelocations();
        bindImports();
        // An entry RVA of 0 means the DLL has no entry, so both the attach and the detach call are
        // skipped.
        entry_ = entryRva_ != 0 ? reinterpret_cast<DllEntry>(image_ + checkedRva(entryRva_, 1))
                                : nullptr;
        // A zero return means the DLL refused. The exception leaves the constructor, so the
        // destructor never runs and no detach call follows, but mapping_ is a finished member and
        // still unmaps the image.
        if (entry_ != nullptr && entry_(image_, kDllProcessAttach, nullptr) == 0)
            fail("its entry refused to attach");
        attached_ = true;
    }

    // The detach call runs in the destructor's body, before the members are destroyed, so the
    // DLL's code is still mapped while it executes. Functions obtained from findFunction must not
    // be called after this.
    ~PortableExecutableModule() override {
        if (attached_ && entry_ != nullptr)
            entry_(image_, kDllProcessDetach, nullptr);
    }
    PortableExecutableModule(const PortableExecutableModule&) = delete;
    PortableExecutableModule& operator=(const PortableExecutableModule&) = delete;

    // Searches the name table from start to end. A missing name, a bad ordinal or a forwarded
    // export gives null, while a table or string outside the image throws HostError.
    ExportedFunction findFunction(const char* name) const override {
        if (exports_.size == 0)
            return nullptr;
        const uint8_t* directory = image_ + checkedRva(exports_.rva, 40);
        const uint32_t nameCount = read32(directory + 24);
        const uint32_t functionCount = read32(directory + 20);
        const uint8_t* functions = image_ + checkedRva(read32(directory + 28), functionCount * 4);
        const uint8_t* names = image_ + checkedRva(read32(directory + 32), nameCount * 4);
        const uint8_t* ordinals = image_ + checkedRva(read32(directory + 36), nameCount * 2);
        for (uint32_t i = 0; i < nameCount; ++i) {
            if (std::strcmp(cString(read32(names + 4 * i)), name) != 0)
                continue;
            // Names and ordinals are parallel tables, and the ordinal indexes the function table
            // directly, without the directory's ordinal base. If the match is at i = 2 and
            // ordinals[2] holds 5, the address is read at functions + 20.
            const uint16_t ordinal = read16(ordinals + 2 * i);
            if (ordinal >= functionCount)
                return nullptr;
            const uint32_t rva = read32(functions + 4 * ordinal);
            // An address inside the export directory forwards to another DLL.
            if (rva >= exports_.rva && rva < exports_.rva + exports_.size)
                return nullptr;
            return reinterpret_cast<ExportedFunction>(image_ + checkedRva(rva, 1));
        }
        return nullptr;
    }

private:
    struct Directory {
        uint32_t rva = 0, size = 0;
    };

    // Unmaps also when a later loading step throws out of the constructor.
    class Mapping {
    public:
        Mapping() = default;
        ~Mapping() {
            if (data_ != nullptr)
                munmap(data_, size_);
        }
        Mapping(const Mapping&) = delete;
        Mapping& operator=(const Mapping&) = delete;
        // Takes ownership without releasing an earlier mapping, so it may be called only once per
        // object, as mapSections does.
        void reset(void* data, size_t size) { data_ = data, size_ = size; }

    private:
        void* data_ = nullptr;
        size_t size_ = 0;
    };

    [[noreturn]] void fail(const std::string& reason) const {
        throw HostError("cannot load " + path_ + ": " + reason);
    }

    // Returns rva unchanged if `length` bytes from it fit in the image, and throws otherwise.
    // Comparing with the space left avoids a sum that could wrap: in an image of 0x3000 bytes, rva
    // 0x2ffe with length 4 fails because only 2 bytes remain. An rva equal to the image size
    // passes only with length 0.
    uint32_t checkedRva(uint32_t rva, uint32_t length) const {
        if (rva > imageSize_ || length > imageSize_ - rva)
            fail("an address lies outside the image");
        return rva;
    }

    // Looks for the terminator before handing the pointer out, so that strcmp and string building
    // on the result stop inside the image.
    const char* cString(uint32_t rva) const {
        const uint32_t start = checkedRva(rva, 1);
        if (std::memchr(image_ + start, 0, imageSize_ - start) == nullptr)
            fail("a name runs past the end of the image");
        return reinterpret_cast<const char*>(image_ + start);
    }

    // Fills the size, address and directory members from the file alone; image_ is still null
    // here. Each part is checked with need() before it is read, because its offset or length comes
    // from the part before it.
    void parseHeaders(const std::vector<uint8_t>& file) {
        auto need = [&](size_t offset, size_t length) {
            if (offset > file.size() || length > file.size() - offset)
                fail("not a PE file (truncated headers)");
        };
        // 64 bytes cover the DOS header up to and including the 4-byte offset of the PE header at
        // 0x3c.
        need(0, 64);
        if (file[0] != 'M' || file[1] != 'Z')
            fail("not a PE file (no MZ header)");
        const uint32_t nt = read32(&file[0x3c]);
        // 24 bytes are the 4-byte signature and the 20-byte file header; the optional header
        // follows directly.
        need(nt, 24);
        if (std::memcmp(&file[nt], "PE\0\0", 4) != 0)
            fail("not a PE file (no PE signature)");
        if (read16(&file[nt + 4]) != kMachineI386)
            fail("not a 32-bit x86 DLL");
        const uint16_t sectionCount = read16(&file[nt + 6]);
        const uint16_t optionalSize = read16(&file[nt + 20]);
        const size_t optional = nt + 24;
        need(optional, optionalSize);
        // The fixed PE32 fields take 96 bytes, the last being the directory count at offset 92.
        // The data directories start right after them.
        if (optionalSize < 96 || read16(&file[optional]) != kOptionalHeaderMagic32)
            fail("not a PE32 image");
        entryRva_ = read32(&file[optional + 16]);
        imageBase_ = read32(&file[optional + 28]);
        imageSize_ = read32(&file[optional + 56]);
        headerSize_ = read32(&file[optional + 60]);
        const uint32_t directoryCount = read32(&file[optional + 92]);
        // A directory that the count or the header's size leaves out comes back as zeros, which
        // later steps take as absent. Relocations, index 5, need an optional header of at least 96
        // + 8 * 6 = 144 bytes.
        auto directory = [&](uint32_t index) {
            Directory d;
            if (index < directoryCount && 96u + 8u * (index + 1) <= optionalSize) {
                d.rva = read32(&file[optional + 96 + 8 * index]);
                d.size = read32(&file[optional + 100 + 8 * index]);
            }
            return d;
        };
        exports_ = directory(kExportDirectory);
        imports_ = directory(kImportDirectory);
        relocations_ = directory(kRelocationDirectory);
        sectionTable_ = optional + optionalSize;
        sectionCount_ = sectionCount;
        need(sectionTable_, size_t(sectionCount) * 40);
        // Bounding the headers by both the image and the file is what lets mapSections copy
        // headerSize_ bytes without another check. A zero size would make mmap fail.
        if (imageSize_ == 0 || imageSize_ > (1u << 30) || headerSize_ > imageSize_ ||
            headerSize_ > file.size())
            fail("implausible image size");
    }

    void mapSections(const std::vector<uint8_t>& file) {
        // A single mapping with all rights serves every section: the loader still has to patch it,
        // and the DLL then runs from it. Anonymous memory starts as zeros, so whatever no section
        // fills reads as zero.
        void* memory = mmap(nullptr, imageSize_, PROT_READ | PROT_WRITE | PROT_EXEC,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            fail("cannot map the image");
        image_ = static_cast<uint8_t*>(memory);
        // Hands over ownership before the first check that can throw, so a bad section does not
        // leak the mapping.
        mapping_.reset(image_, imageSize_);
        std::memcpy(image_, file.data(), headerSize_);
        for (uint32_t i = 0; i < sectionCount_; ++i) {
            const uint8_t* header = &file[sectionTable_ + 40 * i];
            const uint32_t virtualAddress = read32(header + 12);
            const uint32_t rawSize = read32(header + 16);
            const uint32_t rawOffset = read32(header + 20);
            const uint32_t virtualSize = read32(header + 8);
            // Copies the smaller of the two sizes, or the raw size if the virtual one is 0.
            // Virtual 0x123 with raw 0x200 copies 0x123 bytes and drops the file padding; virtual
            // 0x1000 with raw 0x200 copies 0x200 and leaves the rest zero.
            const uint32_t copied =
                virtualSize != 0 && virtualSize < rawSize ? virtualSize : rawSize;
            if (rawOffset > file.size() || copied > file.size() - rawOffset)
                fail("a section lies outside the file");
            std::memcpy(image_ + checkedRva(virtualAddress, copied), &file[rawOffset], copied);
        }
    }

    void applyRelocations() {
        // Unsigned arithmetic also works when the image lands below its preferred base, since the
        // sum wraps back. With base 0x10000000 and the image at 0x40000000, delta is 0x30000000
        // and a stored 0x10001234 becomes 0x40001234.
        const uint32_t delta = uint32_t(reinterpret_cast<uintptr_t>(image_)) - imageBase_;
        uint32_t offset = 0;
        while (offset + 8 <= relocations_.size) {
            const uint8_t* block = image_ + checkedRva(relocations_.rva + offset, 8);
            const uint32_t page = read32(block);
            const uint32_t blockSize = read32(block + 4);
            // A block size under 8 could not even hold its own header, and 0 would keep the loop
            // at the same offset forever.
            if (blockSize < 8 || blockSize > relocations_.size - offset)
                fail("a relocation block is malformed");
            checkedRva(relocations_.rva + offset, blockSize);
            for (uint32_t entry = 8; entry + 2 <= blockSize; entry += 2) {
                const uint16_t item = read16(block + entry);
                const uint16_t type = uint16_t(item >> 12);
                // Absolute entries only pad a block to its alignment and patch nothing.
                if (type == kRelocationAbsolute)
                    continue;
                if (type != kRelocationHighLow)
                    fail("relocation type " + std::to_string(type) + " is not supported");
                // The top four bits are the type and the low twelve the offset in the page: item
                // 0x3010 in page 0x1000 is a HIGHLOW patch at RVA 0x1010.
                uint8_t* target = image_ + checkedRva(page + (item & 0x0fffu), 4);
                const uint32_t value = read32(target) + delta;
                std::memcpy(target, &value, sizeof value);
            }
            offset += blockSize;
        }
    }

    // Foreign libraries are named before missing functions: "imports
    // msvcrt.dll" says more about a DLL than the first KERNEL32 gap would.
    void bindImports() {
        if (imports_.size == 0)
            return;
        // The first pass only checks library names and leaves the image untouched; the second
        // fills in the addresses.
        for (int pass = 0; pass < 2; ++pass) {
            // The walk ends at the descriptor whose name and address table are both zero, not at
            // the directory's size. Without one it runs until a check throws.
            for (uint32_t descriptor = imports_.rva;; descriptor += 20) {
                const uint8_t* entry = image_ + checkedRva(descriptor, 20);
                const uint32_t nameRva = read32(entry + 12);
                const uint32_t bound = read32(entry + 16);
                if (nameRva == 0 && bound == 0)
                    break;
                const char* library = cString(nameRva);
                if (strcasecmp(library, "KERNEL32.dll") != 0)
                    fail(std::string("imports ") + library +
                         ", which this loader does not provide");
                if (pass == 1)
                    bindKernel32(read32(entry), bound);
            }
        }
    }

    // Replaces each entry of the address table at `bound` with its stub's address. Names come from
    // the lookup table or, if there is none, from the address table itself, which works because
    // each slot is read before it is overwritten.
    void bindKernel32(uint32_t lookup, uint32_t bound) {
        for (uint32_t slot = 0;; slot += 4) {
            const uint32_t thunk = read32(image_ + checkedRva((lookup ? lookup : bound) + slot, 4));
            if (thunk == 0)
                return;
            if ((thunk & 0x80000000u) != 0)
                fail("imports KERNEL32 by ordinal");
            // The entry points to a 2-byte hint followed by the name, so 2 skips the hint.
            const char* function = cString(thunk + 2);
            void* stub = findKernel32Stub(function);
            if (stub == nullptr)
                fail(std::string("imports KERNEL32.") + function +
                     ", which this loader does not provide");
            const uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(stub));
            std::memcpy(image_ + checkedRva(bound + slot, 4), &address, sizeof address);
        }
    }

    std::string path_;
    Mapping mapping_;
    // Points into mapping_, which owns the memory.
    uint8_t* image_ = nullptr;
    uint32_t imageSize_ = 0, headerSize_ = 0, imageBase_ = 0, entryRva_ = 0;
    size_t sectionTable_ = 0;
    uint32_t sectionCount_ = 0;
    Directory exports_, imports_, relocations_;
    DllEntry entry_ = nullptr;
    bool attached_ = false;
};

} // namespace

std::unique_ptr<PluginModule> loadPluginModule(const std::string& path) {
    return std::make_unique<PortableExecutableModule>(path);
}

} // namespace sorvel::hostcore
