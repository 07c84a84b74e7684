/* Multiprocessing Services: the part a Mac build calls. On every other platform our own
 * stand-in answers with the same name and shape. */
#ifndef QUARN_PLATFORM_MULTIPROCESSING_H
#define QUARN_PLATFORM_MULTIPROCESSING_H

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned long ItemCount;

ItemCount MPProcessors(void);

#ifdef __cplusplus
}
#endif

#endif
