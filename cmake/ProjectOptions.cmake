# td_target_defaults(target): warnings as errors and sanitizers for our own code only.
function(td_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-unused-parameter -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports writes "into a region of size 0" inside std::vector copies at -O3 that
    # cannot happen (a known false positive of its string-op analysis).
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow)
  endif()
  if(TD_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(TD_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  endif()
endfunction()

# Engine invariants are checked in Debug and sanitizer builds (engine/core/Assert.h).
add_compile_definitions($<$<CONFIG:Debug>:ENGINE_ASSERTS>)
if(TD_SANITIZE OR TD_TSAN)
  add_compile_definitions(ENGINE_ASSERTS)
endif()

if(TD_SANITIZE)
  # Link everything (tests, third-party static bits) with the sanitizer runtimes.
  add_link_options(-fsanitize=address,undefined)
endif()
if(TD_TSAN)
  add_link_options(-fsanitize=thread)
endif()

# td_add_test(name SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
function(td_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  td_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${T_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()
