// Marks the symbols a module file exports; everything else stays hidden.
#pragma once

#if defined(_WIN32)
#define QUARN_EXPORT __declspec(dllexport)
#else
#define QUARN_EXPORT __attribute__((visibility("default")))
#endif
