# How the native build (the root) and the page (hosts/page) alike compile: the
# language, the warnings, and kegel_target for each target of the project.
get_filename_component(KEGEL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

set(KEGEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 at -O3 warns falsely about overlapping copies inside std::string
  # concatenation.
  list(APPEND KEGEL_WARNINGS -Wno-restrict)
endif()

function(kegel_target target)
  target_compile_options(${target} PRIVATE ${KEGEL_WARNINGS})
  target_include_directories(${target} PUBLIC ${KEGEL_ROOT})
endfunction()
