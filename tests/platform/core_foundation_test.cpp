// The Core Foundation stand-in holds to what the notifier relies on: Mac Roman read with its
// own table, containers that keep their elements through the type callbacks, counts that show
// every object gone.
#include <gtest/gtest.h>

#include <string>

#include "platform/core_foundation.h"
#include "platform/core_foundation_record.h"

namespace quarn::test {
namespace {

std::string utf8(CFStringRef string) {
    char buffer[1024];
    return CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer
                                                                                    : "(refused)";
}

TEST(CoreFoundationStandIn, MacRomanRoundTripsEveryByte) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    CFMutableStringRef string = CFStringCreateMutable(kCFAllocatorDefault, 0);
    CFStringAppendCString(string, all.c_str(), kCFStringEncodingMacRoman);
    EXPECT_EQ(CFStringGetLength(string), 255);
    char back[512];
    ASSERT_TRUE(CFStringGetCString(string, back, sizeof back, kCFStringEncodingMacRoman));
    EXPECT_EQ(std::string(back), all);
    CFRelease(string);

    CFStringRef sample = CFStringCreateWithCString(kCFAllocatorDefault, "\x80\xA5\xC9\xDB\xF0\xFF",
                                                   kCFStringEncodingMacRoman);
    EXPECT_EQ(utf8(sample), "\u00C4\u2022\u2026\u20AC\uF8FF\u02C7");
    char small[4];
    EXPECT_FALSE(CFStringGetCString(sample, small, sizeof small, kCFStringEncodingUTF8));
    CFRelease(sample);
}

TEST(CoreFoundationStandIn, ContainersKeepAndReleaseTheirElements) {
    const platform::cf::ObjectCounts before = platform::cf::objectCounts();
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(array, CFSTR("a"));
    CFDictionarySetValue(dictionary, CFSTR("Key"), array);
    CFRelease(array); // the dictionary keeps it
    EXPECT_EQ(
        CFArrayGetCount(static_cast<CFArrayRef>(CFDictionaryGetValue(dictionary, CFSTR("Key")))),
        1);
    // Keys compare by content: a string made at run time finds the constant one.
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "Key", kCFStringEncodingASCII);
    EXPECT_EQ(CFDictionaryGetValue(dictionary, key), array);
    const int one = 1;
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &one);
    CFDictionarySetValue(dictionary, key, number); // replaces the array, which goes
    CFRelease(number);
    CFRelease(key); // the dictionary kept its first key
    // The dictionary and the number.
    EXPECT_EQ(platform::cf::objectCounts().alive() - before.alive(), 2);
    CFRelease(dictionary);

    const platform::cf::ObjectCounts after = platform::cf::objectCounts();
    EXPECT_EQ(after.alive(), before.alive());
    EXPECT_EQ(after.misuses, before.misuses);
    CFRelease(dictionary); // once too often: counted, not a crash
    EXPECT_EQ(platform::cf::objectCounts().misuses, before.misuses + 1);
}

} // namespace
} // namespace quarn::test
