// Reference-counted objects behind the CoreFoundation stand-in. Not meant for
// the audio thread: every operation may allocate.
#include "au/kit/CoreFoundation/CoreFoundation.h"

#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

enum class Kind : CFTypeID { String = 7, Number = 22, Dictionary = 18, Array = 19 };

// Common head of every object here. The count starts at 1, the reference the creator owns, and the
// virtual destructor lets CFRelease delete any kind through this base.
struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    const Kind kind;
    std::atomic<CFIndex> retainCount{1};
    // Set before the pointer is first handed out and not changed later, so it can be read without
    // a lock.
    bool immortal = false;
};

// The reference arrives as a plain void pointer to the derived object, so Object has to stay the
// first base of every type below, at offset zero. Null is not checked, and the callers dereference
// the result.
const Object* asObject(CFTypeRef ref) {
    return static_cast<const Object*>(ref);
}

} // namespace

struct __CFString : Object {
    explicit __CFString(std::string t) : Object(Kind::String), text(std::move(t)) {}
    std::string text;
};

struct __CFNumber : Object {
    __CFNumber(bool integer, double v) : Object(Kind::Number), isInteger(integer), value(v) {}
    bool isInteger;
    double value; // exact for every SInt32 and Float32 and Float64
};

struct __CFDictionary : Object {
    __CFDictionary() : Object(Kind::Dictionary) {}
    // Gives back the two references CFDictionarySetValue took for each entry, so values the caller
    // has already released are deleted here.
    ~__CFDictionary() override {
        for (auto& entry : entries) {
            CFRelease(entry.second.first);
            CFRelease(entry.second.second);
        }
    }
    // Looked up by a copy of the key's text, so two different string objects with equal text name
    // the same entry. The pair holds the retained key object and value.
    std::map<std::string, std::pair<CFStringRef, CFTypeRef>> entries;
};

// Copies the pointers but not what they point at: the caller's list may go away after creation,
// the pointed-to objects must outlive the array's use.
struct __CFArray : Object {
    __CFArray(const void** v, CFIndex count) : Object(Kind::Array), values(v, v + count) {}
    std::vector<const void*> values;
};

CFTypeRef CFRetain(CFTypeRef object) {
    const Object* o = asObject(object);
    // Immortal strings skip the counting here and in CFRelease, so their count stays at 1 however
    // often they are passed around.
    if (!o->immortal)
        const_cast<Object*>(o)->retainCount.fetch_add(1);
    return object;
}

void CFRelease(CFTypeRef object) {
    const Object* o = asObject(object);
    if (o->immortal)
        return;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The atomic step lets exactly one of several releasing threads see that 1 and delete.
    if (const_cast<Object*>(o)->retainCount.fetch_sub(1) == 1)
        delete o;
}

CFTypeID CFGetTypeID(CFTypeRef object) {
    return CFTypeID(asObject(object)->kind);
}
CFIndex CFGetRetainCount(CFTypeRef object) {
    return asObject(object)->retainCount.load();
}
CFTypeID CFStringGetTypeID() {
    return CFTypeID(Kind::String);
}
CFTypeID CFNumberGetTypeID() {
    return CFTypeID(Kind::Number);
}
CFTypeID CFDictionaryGetTypeID() {
    return CFTypeID(Kind::Dictionary);
}
CFTypeID CFArrayGetTypeID() {
    return CFTypeID(Kind::Array);
}

CFStringRef __CFStringMakeConstantString(const char* text) {
    static std::mutex mutex;
    // A list keeps its elements in place as it grows. The returned pointers are addresses of these
    // elements, so a container that moves them would leave earlier callers with dangling strings.
    static std::list<__CFString> constants; // never shrinks: the strings live for the process
    std::lock_guard<std::mutex> lock(mutex);
    // The search is linear and runs under the lock, so its cost grows with the number of distinct
    // texts. Callers that need a name often do better to keep the pointer.
    for (const __CFString& s : constants)
        if (s.text == text)
            return &s;
    constants.emplace_back(text);
    // Marked while the lock is still held, before another thread can find the string. Without the
    // mark a CFRelease could delete an element that the list owns.
    constants.back().immortal = true;
    return &constants.back();
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding) {
    return new __CFString(text);
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding) {
    const std::string& text = string->text;
    // The sign test comes first because a negative size would turn into a huge size_t. A text of 7
    // bytes needs 8 with its NUL, so a bufferSize of 7 fails and leaves the buffer untouched.
    if (bufferSize <= 0 || text.size() + 1 > size_t(bufferSize))
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

CFIndex CFStringGetLength(CFStringRef string) {
    return CFIndex(string->text.size());
}

// The type tells how to read the memory behind value, so it must match what the caller points at.
// All three types are kept as a double, and any other type gives null.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
    switch (type) {
    case kCFNumberSInt32Type:
        return new __CFNumber(true, *static_cast<const SInt32*>(value));
    case kCFNumberFloat32Type:
        return new __CFNumber(false, *static_cast<const Float32*>(value));
    case kCFNumberFloat64Type:
        return new __CFNumber(false, *static_cast<const Float64*>(value));
    }
    return nullptr;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
    const double v = number->value;
    switch (type) {
    case kCFNumberSInt32Type: {
        // Tested before the cast, because converting an out-of-range double to an integer is
        // undefined. NaN fails both comparisons and so takes the same path: 0 is stored and the
        // result is false.
        const bool fits = v >= -2147483648.0 && v <= 2147483647.0;
        const SInt32 converted = fits ? SInt32(v) : 0;
        *static_cast<SInt32*>(value) = converted;
        // A fraction is cut off but reported: 2.5 stores 2 and returns false, 2.0 stores 2 and
        // returns true.
        return fits && double(converted) == v;
    }
    case kCFNumberFloat32Type: {
        const auto converted = static_cast<Float32>(v);
        *static_cast<Float32*>(value) = converted;
        // 0.5 survives the round trip and returns true; the double 0.1 does not and returns false
        // with the nearest Float32 stored. NaN never equals itself, so v != v is what accepts it.
        return double(converted) == v || v != v;
    }
    case kCFNumberFloat64Type:
        *static_cast<Float64*>(value) = v;
        return true;
    }
    return false;
}

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks{};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks{};

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks*,
                                                 const CFDictionaryValueCallBacks*) {
    return new __CFDictionary();
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
    const auto* k = static_cast<CFStringRef>(key);
    // The new key and value are retained before the old ones are released. If the same value is
    // set again and the dictionary holds its only reference, the count goes 1, 2, 1; the other
    // order would delete it in between.
    CFRetain(k);
    CFRetain(value);
    auto found = dictionary->entries.find(k->text);
    if (found != dictionary->entries.end()) {
        CFRelease(found->second.first);
        CFRelease(found->second.second);
        // The map's own text key stays, while the stored key object becomes the new one, matching
        // the reference just taken.
        found->second = {k, value};
    } else {
        dictionary->entries.emplace(k->text, std::make_pair(k, value));
    }
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key) {
    auto found = dictionary->entries.find(static_cast<CFStringRef>(key)->text);
    if (found == dictionary->entries.end())
        return;
    // From here on only the iterator is used, since the key passed in may be the stored key object
    // that this release deletes.
    CFRelease(found->second.first);
    CFRelease(found->second.second);
    dictionary->entries.erase(found);
}

// The result is borrowed, not retained: it holds until the entry is replaced or removed or the
// dictionary goes. A caller that keeps it longer must retain it. An absent key gives null.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
    auto found = dictionary->entries.find(static_cast<CFStringRef>(key)->text);
    return found == dictionary->entries.end() ? nullptr : found->second.second;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
    return CFIndex(dictionary->entries.size());
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys,
                                  const void** values) {
    size_t i = 0;
    // The map iterates in text order, so keys[i] and values[i] belong to the same entry. Each
    // array passed needs room for CFDictionaryGetCount entries, and the references written are
    // borrowed.
    for (const auto& entry : dictionary->entries) {
        if (keys)
            keys[i] = entry.second.first;
        if (values)
            values[i] = entry.second.second;
        ++i;
    }
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count,
                         const CFArrayCallBacks*) {
    return new __CFArray(values, count);
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    return CFIndex(array->values.size());
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    return array->values[size_t(index)];
}
