# QUARN_SANITIZE applies to everything built here, so the host, the module files and the tests
# share one runtime.
if(QUARN_SANITIZE)
    list(JOIN QUARN_SANITIZE "," _quarn_sanitizers)
    add_compile_options(-fsanitize=${_quarn_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${_quarn_sanitizers})
endif()

# Programs are linked at a fixed address under the address sanitizer: their instrumentation data holds
# over a million pointers, which a position-independent program relocates at every start (a
# fifth of a second), and the tests and the validator's checks start programs thousands of
# times. Module files stay position-independent, as they must.
if("address" IN_LIST QUARN_SANITIZE AND NOT WIN32)
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
