# Warnings are errors for our own code; third-party targets keep their own settings.
function(quarn_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Werror
        -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
        -Wconversion -Wsign-conversion -Wnull-dereference -Wimplicit-fallthrough)
endfunction()
