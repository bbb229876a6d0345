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

# td_headers(target FOLDERS a/b ... FILES c ... HEADERS d/X.h ...): the headers of src/<folder>
# become reachable, as "<folder>/X.h", to the target and to whatever links it, and nothing else
# of src/ does. Each library gets an include root of its own holding a link per folder (FOLDERS,
# subfolders included), a link per header of a folder (FILES, for a folder whose subfolders are
# other libraries) or a link per named header (HEADERS). So an include of a library that is not
# linked fails to compile: layers hold by construction.
function(td_headers target)
  cmake_parse_arguments(H "" "" "FOLDERS;FILES;HEADERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # A folder or a single header: one link under the root, at the same path as under src/.
  foreach(path ${H_FOLDERS} ${H_HEADERS})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${path})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  foreach(folder ${H_FILES})
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    foreach(h ${headers})
      get_filename_component(name ${h} NAME)
      if(NOT IS_SYMLINK ${root}/${folder}/${name})
        file(CREATE_LINK ${h} ${root}/${folder}/${name} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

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
