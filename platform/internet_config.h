/* Internet Config: the part a Mac build calls to open a web address. On every other platform
 * our own stand-in answers with the same names and shapes, and opens nothing. */
#ifndef QUARN_PLATFORM_INTERNET_CONFIG_H
#define QUARN_PLATFORM_INTERNET_CONFIG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t OSStatus;
typedef uint32_t OSType;
typedef const unsigned char* ConstStr255Param;
typedef struct OpaqueICInstance* ICInstance;

#define noErr 0

OSStatus ICStart(ICInstance* instance, OSType signature);
OSStatus ICStop(ICInstance instance);
OSStatus ICLaunchURL(ICInstance instance, ConstStr255Param hint, const char* data, long length,
                     long* selectionStart, long* selectionEnd);

#ifdef __cplusplus
}
#endif

#endif
