/* Load and save states: the host's readers and writers over nested blocks of its files. */
#ifndef QUARN_HOSTAPI_LWIO_H
#define QUARN_HOSTAPI_LWIO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t LWID;

/* Four characters packed into a block identifier, the first in the most significant byte. */
#define LW_BLOCK_ID(a, b, c, d)                                                                    \
    ((((LWID)(unsigned char)(a)) << 24) | (((LWID)(unsigned char)(b)) << 16) |                     \
     (((LWID)(unsigned char)(c)) << 8) | ((LWID)(unsigned char)(d)))

/* A block identifier and the token under which text files write it. A list of them is
 * closed by { 0, NULL }. */
typedef struct st_LWBlockIdent {
    LWID id;
    const char* token;
} LWBlockIdent;

/* Every read returns the number of values read; a short count means the block or the data
 * ended (or, in text, that the next value is not of the kind asked for), and the rest of the
 * destination is left as it was. readStr reads one string into at most max bytes, always
 * NUL-terminated, and answers the bytes it took from the data (the NUL included), 0 when there
 * was none. findBlock answers the next block whose identifier is in the list, entering it and
 * passing over any other block; 0 when the enclosing block (or the data) holds no more. */
typedef struct st_LWLoadState {
    int form;
    void* handle;
    int (*read)(void* handle, char* buffer, int count);
    int (*readI2)(void* handle, int16_t* values, int count);
    int (*readI4)(void* handle, int32_t* values, int count);
    int (*readU1)(void* handle, uint8_t* values, int count);
    int (*readU4)(void* handle, uint32_t* values, int count);
    int (*readStr)(void* handle, char* buffer, int max);
    int (*readF8)(void* handle, double* values, int count);
    LWID (*findBlock)(void* handle, const LWBlockIdent* idList);
    void (*endBlock)(void* handle);
    int (*depth)(void* handle);
} LWLoadState;

typedef struct st_LWSaveState {
    int form;
    void* handle;
    void (*write)(void* handle, const char* buffer, int count);
    void (*writeI2)(void* handle, const int16_t* values, int count);
    void (*writeI4)(void* handle, const int32_t* values, int count);
    void (*writeU1)(void* handle, const uint8_t* values, int count);
    void (*writeU4)(void* handle, const uint32_t* values, int count);
    void (*writeStr)(void* handle, const char* text);
    void (*writeF8)(void* handle, const double* values, int count);
    void (*beginBlock)(void* handle, const LWBlockIdent* id, int leaf);
    void (*endBlock)(void* handle);
    int (*depth)(void* handle);
} LWSaveState;

/* form: which of the host's two file forms the state reads or writes. */
enum {
    LW_IO_OBJECT = 0, /* compact binary blocks */
    LW_IO_SCENE = 1   /* text, each block under its token */
};

#ifdef __cplusplus
}
#endif

#endif
