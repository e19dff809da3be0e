# Applied to every target of the build, Qt's own code excepted.
if(CHESS_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CHESS_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT CHESS_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CHESS_SANITIZE must be empty, 'address' or 'thread'")
endif()

# libFuzzer builds (clang only): every target gets coverage instrumentation and the address and
# undefined-behaviour checks; the targets of tests/fuzz link libFuzzer's driver.
option(CHESS_FUZZ "Build the fuzz targets of tests/fuzz as libFuzzer programs (clang only)" OFF)
if(CHESS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CHESS_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
