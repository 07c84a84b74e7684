// Stand-in for the part of Core Foundation the Growl notifier uses, where the Mac's own is not
// at hand. Strings hold UTF-16 as Core Foundation's do; every object is counted, so that a leak
// or a release too many shows.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core_foundation.h"
#include "platform/core_foundation_record.h"

namespace {

enum : CFTypeID { stringType = 7, dictionaryType = 18, arrayType = 19, numberType = 22 };

std::recursive_mutex& lock() {
    static std::recursive_mutex mutex;
    return mutex;
}

struct State {
    std::set<const void*> alive;
    platform::cf::ObjectCounts counts;
    bool refuseConversions = false;
};

State& state() {
    static State* s = new State; // outlives every static that still holds an object
    return *s;
}

bool refused(const char* text) {
    if (!state().refuseConversions || text == nullptr) {
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

struct CFObject {
    explicit CFObject(CFTypeID t, bool isConstant = false) : type(t), constant(isConstant) {}
    virtual ~CFObject() = default;
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;

    CFTypeID type;
    bool constant;
    CFIndex references = 1;
};

struct __CFString : CFObject {
    explicit __CFString(bool isConstant = false) : CFObject(stringType, isConstant) {}
    std::u16string text;
};

struct __CFDictionary : CFObject {
    __CFDictionary() : CFObject(dictionaryType) {}
    ~__CFDictionary() override;
    CFDictionaryKeyCallBacks keys{};
    CFDictionaryValueCallBacks values{};
    std::vector<std::pair<const void*, const void*>> entries;
};

struct __CFArray : CFObject {
    __CFArray() : CFObject(arrayType) {}
    ~__CFArray() override;
    CFArrayCallBacks callBacks{};
    std::vector<const void*> values;
};

struct __CFNumber : CFObject {
    __CFNumber() : CFObject(numberType) {}
    bool integral = true;
    std::int64_t whole = 0;
    double real = 0.0;
};

namespace {

// Mac Roman 0x80 to 0xFF in Unicode; 0x00 to 0x7F are ASCII.
constexpr std::array<char16_t, 128> macRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

bool isObject(const void* object) {
    return object != nullptr && state().alive.count(object) != 0;
}

template <class T>
T* make() {
    auto* object = new (std::nothrow) T;
    if (object == nullptr) {
        return nullptr;
    }
    std::lock_guard guard(lock());
    state().alive.insert(static_cast<CFObject*>(object));
    ++state().counts.created;
    return object;
}

// Objects of this stand-in are CFObjects; a constant string is one too but is never counted.
CFObject* object(CFTypeRef ref) {
    return static_cast<CFObject*>(const_cast<void*>(ref));
}

template <class T>
T* as(CFTypeRef ref, CFTypeID type) {
    if (ref == nullptr) {
        return nullptr;
    }
    CFObject* o = object(ref);
    return o->type == type ? static_cast<T*>(o) : nullptr;
}

// Decodes text in encoding; false when the encoding cannot take it.
bool decode(const char* text, CFStringEncoding encoding, std::u16string& out) {
    if (text == nullptr) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t length = std::strlen(text);
    out.clear();
    switch (encoding) {
    case kCFStringEncodingMacRoman:
        for (std::size_t i = 0; i < length; ++i) {
            out.push_back(bytes[i] < 0x80 ? static_cast<char16_t>(bytes[i])
                                          : macRomanHigh[bytes[i] - 0x80u]);
        }
        return true;
    case kCFStringEncodingASCII:
        for (std::size_t i = 0; i < length; ++i) {
            if (bytes[i] >= 0x80) {
                return false;
            }
            out.push_back(static_cast<char16_t>(bytes[i]));
        }
        return true;
    case kCFStringEncodingUTF8:
        for (std::size_t i = 0; i < length;) {
            const unsigned char lead = bytes[i];
            std::size_t extra = 0;
            char32_t code = lead;
            if (lead >= 0xC2 && lead <= 0xDF) {
                extra = 1;
                code = lead & 0x1Fu;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                extra = 2;
                code = lead & 0x0Fu;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                extra = 3;
                code = lead & 0x07u;
            } else if (lead >= 0x80) {
                return false;
            }
            if (extra >= length - i) {
                return false;
            }
            for (std::size_t k = 1; k <= extra; ++k) {
                if ((bytes[i + k] & 0xC0u) != 0x80u) {
                    return false;
                }
                code = (code << 6) | (bytes[i + k] & 0x3Fu);
            }
            const bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
            if (overlong || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
                return false;
            }
            i += extra + 1;
            if (code >= 0x10000) {
                code -= 0x10000;
                out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
            } else {
                out.push_back(static_cast<char16_t>(code));
            }
        }
        return true;
    default:
        return false;
    }
}

// Encodes text; false when the encoding cannot take a character.
bool encode(const std::u16string& text, CFStringEncoding encoding, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (encoding == kCFStringEncodingMacRoman) {
            std::size_t k = 0;
            while (k < macRomanHigh.size() && macRomanHigh[k] != c) {
                ++k;
            }
            if (k == macRomanHigh.size()) {
                return false;
            }
            out.push_back(static_cast<char>(0x80 + k));
        } else if (encoding == kCFStringEncodingUTF8) {
            char32_t code = c;
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
                code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                       (static_cast<char32_t>(text[++i]) - 0xDC00);
            }
            if (code < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            } else if (code < 0x10000) {
                out.push_back(static_cast<char>(0xE0 | (code >> 12)));
                out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | (code >> 18)));
                out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            }
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            return false;
        }
    }
    return true;
}

const void* retainElement(const void* value, CFRetainCallBack retain) {
    return retain != nullptr ? retain(kCFAllocatorDefault, value) : value;
}

void releaseElement(const void* value, CFReleaseCallBack release) {
    if (release != nullptr) {
        release(kCFAllocatorDefault, value);
    }
}

const void* typeRetain(CFAllocatorRef, const void* value) {
    return CFRetain(value);
}

void typeRelease(CFAllocatorRef, const void* value) {
    CFRelease(value);
}

} // namespace

__CFDictionary::~__CFDictionary() {
    for (const auto& [key, value] : entries) {
        releaseElement(value, values.release);
        releaseElement(key, keys.release);
    }
}

__CFArray::~__CFArray() {
    for (const void* value : values) {
        releaseElement(value, callBacks.release);
    }
}

extern "C" {

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0,       &typeRetain, &typeRelease,
                                                                nullptr, &CFEqual,    &CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, &typeRetain, &typeRelease,
                                                                    nullptr, &CFEqual};
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, &typeRetain, &typeRelease, nullptr, &CFEqual};

CFTypeRef CFRetain(CFTypeRef ref) {
    std::lock_guard guard(lock());
    ++state().counts.retains;
    if (!isObject(ref)) {
        ++state().counts.misuses;
        return ref;
    }
    if (!object(ref)->constant) {
        ++object(ref)->references;
    }
    return ref;
}

void CFRelease(CFTypeRef ref) {
    CFObject* gone = nullptr;
    {
        std::lock_guard guard(lock());
        ++state().counts.releases;
        if (ref != nullptr && isObject(ref) && object(ref)->constant) {
            return;
        }
        if (!isObject(ref)) {
            ++state().counts.misuses;
            return;
        }
        if (--object(ref)->references == 0) {
            gone = object(ref);
            state().alive.erase(ref);
            ++state().counts.destroyed;
        }
    }
    // Outside the lock's count: a container releases its elements here.
    delete gone;
}

CFIndex CFGetRetainCount(CFTypeRef ref) {
    std::lock_guard guard(lock());
    return isObject(ref) ? object(ref)->references : 0;
}

CFTypeID CFGetTypeID(CFTypeRef ref) {
    return ref != nullptr ? object(ref)->type : 0;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
    if (a == b) {
        return 1;
    }
    if (a == nullptr || b == nullptr || object(a)->type != object(b)->type) {
        return 0;
    }
    // Both are of one type, so each pair is both null or neither; the check says so to the
    // optimiser too.
    const auto* s = as<const __CFString>(a, stringType);
    const auto* t = as<const __CFString>(b, stringType);
    if (s != nullptr && t != nullptr) {
        return s->text == t->text ? 1 : 0;
    }
    const auto* n = as<const __CFNumber>(a, numberType);
    const auto* m = as<const __CFNumber>(b, numberType);
    if (n != nullptr && m != nullptr) {
        const double x = n->integral ? static_cast<double>(n->whole) : n->real;
        const double y = m->integral ? static_cast<double>(m->whole) : m->real;
        return x == y ? 1 : 0;
    }
    return 0;
}

CFHashCode CFHash(CFTypeRef ref) {
    if (const auto* s = as<const __CFString>(ref, stringType)) {
        return std::hash<std::u16string>{}(s->text);
    }
    return reinterpret_cast<std::uintptr_t>(ref);
}

CFTypeID CFStringGetTypeID(void) {
    return stringType;
}
CFTypeID CFDictionaryGetTypeID(void) {
    return dictionaryType;
}
CFTypeID CFArrayGetTypeID(void) {
    return arrayType;
}
CFTypeID CFNumberGetTypeID(void) {
    return numberType;
}

CFStringRef __CFStringMakeConstantString(const char* text) {
    std::lock_guard guard(lock());
    static auto* constants = new std::map<std::string, __CFString*>;
    const std::string key = text != nullptr ? text : "";
    auto found = constants->find(key);
    if (found != constants->end()) {
        return found->second;
    }
    auto* string = new __CFString(true);
    if (!decode(key.c_str(), kCFStringEncodingMacRoman, string->text)) {
        string->text.clear();
    }
    state().alive.insert(static_cast<CFObject*>(string));
    constants->emplace(key, string);
    return string;
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) {
    return make<__CFString>();
}

void CFStringAppendCString(CFMutableStringRef string, const char* text, CFStringEncoding encoding) {
    std::lock_guard guard(lock());
    std::u16string decoded;
    if (string == nullptr || string->constant || refused(text) ||
        !decode(text, encoding, decoded)) {
        return;
    }
    string->text += decoded;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding) {
    std::u16string decoded;
    {
        std::lock_guard guard(lock());
        if (refused(text) || !decode(text, encoding, decoded)) {
            return nullptr;
        }
    }
    __CFString* string = make<__CFString>();
    if (string != nullptr) {
        string->text = std::move(decoded);
    }
    return string;
}

CFIndex CFStringGetLength(CFStringRef string) {
    const auto* s = as<const __CFString>(string, stringType);
    return s != nullptr ? static_cast<CFIndex>(s->text.size()) : 0;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex size,
                           CFStringEncoding encoding) {
    const auto* s = as<const __CFString>(string, stringType);
    std::string encoded;
    if (s == nullptr || buffer == nullptr || size <= 0 || !encode(s->text, encoding, encoded) ||
        encoded.size() + 1 > static_cast<std::size_t>(size)) {
        return 0;
    }
    std::memcpy(buffer, encoded.c_str(), encoded.size() + 1);
    return 1;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
    __CFDictionary* dictionary = make<__CFDictionary>();
    if (dictionary != nullptr) {
        if (keyCallBacks != nullptr) {
            dictionary->keys = *keyCallBacks;
        }
        if (valueCallBacks != nullptr) {
            dictionary->values = *valueCallBacks;
        }
    }
    return dictionary;
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value) {
    if (dictionary == nullptr) {
        return;
    }
    const void* kept = retainElement(value, dictionary->values.retain);
    for (auto& entry : dictionary->entries) {
        const bool same = dictionary->keys.equal != nullptr
                              ? dictionary->keys.equal(entry.first, key) != 0
                              : entry.first == key;
        if (same) {
            const void* old = std::exchange(entry.second, kept);
            releaseElement(old, dictionary->values.release);
            return;
        }
    }
    dictionary->entries.emplace_back(retainElement(key, dictionary->keys.retain), kept);
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
    if (dictionary == nullptr) {
        return nullptr;
    }
    for (const auto& [k, v] : dictionary->entries) {
        if (dictionary->keys.equal != nullptr ? dictionary->keys.equal(k, key) != 0 : k == key) {
            return v;
        }
    }
    return nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
    return dictionary != nullptr ? static_cast<CFIndex>(dictionary->entries.size()) : 0;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks) {
    __CFArray* array = make<__CFArray>();
    if (array != nullptr && callBacks != nullptr) {
        array->callBacks = *callBacks;
    }
    return array;
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
    if (array != nullptr) {
        array->values.push_back(retainElement(value, array->callBacks.retain));
    }
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    return array != nullptr ? static_cast<CFIndex>(array->values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    if (array == nullptr || index < 0 || static_cast<std::size_t>(index) >= array->values.size()) {
        return nullptr;
    }
    return array->values[static_cast<std::size_t>(index)];
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
    if (value == nullptr) {
        return nullptr;
    }
    std::int64_t whole = 0;
    switch (type) {
    case kCFNumberSInt32Type:
        whole = *static_cast<const std::int32_t*>(value);
        break;
    case kCFNumberIntType:
        whole = *static_cast<const int*>(value);
        break;
    case kCFNumberSInt64Type:
        whole = *static_cast<const std::int64_t*>(value);
        break;
    case kCFNumberLongType:
        whole = *static_cast<const long*>(value);
        break;
    default:
        return nullptr;
    }
    __CFNumber* number = make<__CFNumber>();
    if (number != nullptr) {
        number->whole = whole;
    }
    return number;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
    const auto* n = as<const __CFNumber>(number, numberType);
    if (n == nullptr || value == nullptr) {
        return 0;
    }
    const std::int64_t whole = n->integral ? n->whole : static_cast<std::int64_t>(n->real);
    switch (type) {
    case kCFNumberSInt32Type:
        *static_cast<std::int32_t*>(value) = static_cast<std::int32_t>(whole);
        break;
    case kCFNumberIntType:
        *static_cast<int*>(value) = static_cast<int>(whole);
        break;
    case kCFNumberSInt64Type:
        *static_cast<std::int64_t*>(value) = whole;
        break;
    case kCFNumberLongType:
        *static_cast<long*>(value) = static_cast<long>(whole);
        break;
    default:
        return 0;
    }
    return 1;
}

} // extern "C"

namespace platform::cf {

ObjectCounts objectCounts() {
    std::lock_guard guard(lock());
    return state().counts;
}

void refuseConversions(bool refuse) {
    std::lock_guard guard(lock());
    state().refuseConversions = refuse;
}

} // namespace platform::cf
