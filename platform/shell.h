/* ShellExecuteA: the part of the Windows shell a Windows build calls to open a web address.
 * Elsewhere our own stand-in answers with the same name and shape, and opens nothing. */
#ifndef QUARN_PLATFORM_SHELL_H
#define QUARN_PLATFORM_SHELL_H

#if defined(_WIN32)
#include <windows.h>
/* shellapi.h needs windows.h first. */
#include <shellapi.h>
#else

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HWND;
typedef void* HINSTANCE;
typedef const char* LPCSTR;
typedef int INT;

#define SW_SHOW 5

HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, INT show);

#ifdef __cplusplus
}
#endif

#endif

#endif
