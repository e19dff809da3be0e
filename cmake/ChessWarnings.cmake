option(CHESS_WERROR "Treat warnings in our own code as errors" OFF)

# Warnings for every target of ours. Exact floating-point evaluation is part of the engine's
# behaviour, so no compiler may fuse a multiply and an add.
function(chess_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -ffp-contract=off)
  if(CHESS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
