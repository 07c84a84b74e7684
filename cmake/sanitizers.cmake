# QUARN_SANITIZE applies to everything built here, so the host, the module files and the tests
# share one runtime.
if(QUARN_SANITIZE)
    list(JOIN QUARN_SANITIZE "," _quarn_sanitizers)
    add_compile_options(-fsanitize=${_quarn_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${_quarn_sanitizers})
endif()
