/* The host's identification words and its instance-update function. */
#ifndef QUARN_HOSTAPI_LWHOST_H
#define QUARN_HOSTAPI_LWHOST_H

#ifdef __cplusplus
extern "C" {
#endif

#define LW_PRODUCT_INFO_GLOBAL "Product Info"
#define LW_SYSTEM_ID_GLOBAL "System ID"
#define LW_INSTANCE_UPDATE_GLOBAL "Instance Update"

/* Product word: major version in bits 20 to 23, minor version in bits 16 to 19. */
#define LW_PRODUCT_MAJOR(word) (((word)&0x00F00000u) >> 20)
#define LW_PRODUCT_MINOR(word) (((word)&0x000F0000u) >> 16)

/* System word: the top four bits name the host program; 1 is the modeller. */
#define LW_SYSTEM_PROGRAM_MASK 0xF0000000u
#define LW_SYSTEM_LAYOUT 0x00000000u
#define LW_SYSTEM_MODELLER 0x10000000u
#define LW_SYSTEM_RENDER_NODE 0x20000000u

/* "Instance Update": tell the host that an instance of a class changed. */
typedef void LWInstUpdate(const char* className, void* instance);

#ifdef __cplusplus
}
#endif

#endif
