/* PlaySoundA, the multimedia call that plays an event sound of the user's sound scheme. A
 * Windows build takes the system's own; everywhere else our stand-in records and plays
 * nothing. */
#ifndef QUARN_PLATFORM_SOUND_H
#define QUARN_PLATFORM_SOUND_H

#if defined(_WIN32)
#include <windows.h>
/* mmsystem.h needs windows.h first. */
#include <mmsystem.h>
#else

#include "platform/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int BOOL;
typedef void* HMODULE;

#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_APPLICATION 0x0080
#define SND_ALIAS 0x00010000

BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

#ifdef __cplusplus
}
#endif

#endif

#endif
