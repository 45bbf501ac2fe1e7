# Test programs compile their sources in batches: each batch is one generated
# translation unit that #includes several test files (a unity build), which saves
# the repeated parsing of the Qt, platform and GoogleTest headers. This works
# because every test file puts everything after its #includes inside a namespace
# named after the file (`namespace FooTests {` ... `}  // namespace FooTests` in
# FooTests.cpp), keeps `using namespace` inside it and #undefs its own macros at
# the end. A test file without that namespace line is compiled on its own, so a
# new file that does not follow the convention still builds, only more slowly.
option(KV_UNITY_TESTS "Compile the test programs in batches of test files" ON)
# Sixteen rather than eight: a batch spends several seconds on the Qt, platform
# and GoogleTest headers and on the inline functions it instantiates from them,
# whatever its own size, and on two processors the build is the sum of its batches
# (in a cold build on two processors the test programs' batches took a third less
# time sanitized, a fifth less optimised).
set(KV_UNITY_BATCH_SIZE 16 CACHE STRING "Most test files in one unity batch")
# Test files that cannot share a translation unit with others of their program
# even though they are wrapped, by path below the source folder. The window's
# number test reaches the grid's header, whose printer orientation clashes with
# the platform printer's in the batch of the print tests.
set(KV_UNITY_ALONE app/tests/NumbersOnScreenTest.cpp)
# The libraries are compiled the same way, with CMake's own unity builds: most of
# their files are short and the time goes into parsing the same headers and
# compiling the same inline functions again in every translation unit. Unlike the
# test files, a library's files are not wrapped in a namespace of their own: their
# file-local helpers share a batch's unnamed namespace, and batches larger than
# eight put helpers of the same name side by side (the grid's and the icon
# reader's did not compile in batches of sixteen).
option(KV_UNITY_LIBS "Compile the libraries in batches of source files" ON)
set(KV_UNITY_LIB_BATCH_SIZE 8 CACHE STRING "Most source files in one unity batch of a library")

# Sanitizer settings of every test run. AddressSanitizer fills the start of each
# new block with garbage so that reads of memory nobody wrote go wrong visibly;
# its default of 4 KB per allocation took a fifth of the tests' time in the
# solver's many mid-sized vectors, while 256 bytes still cover the fields of
# almost every object.
set(KV_TEST_ASAN_OPTIONS "detect_leaks=1:max_malloc_fill_size=256")
# The office suite that some tests start to read our files clears several large
# bitmaps as it starts; with the C library's allocator on huge pages that takes a
# twentieth of the page faults and a fifth of the time. A C library that does not
# know the setting ignores it, and the sanitizers' allocator does not read it.
set(KV_TEST_GLIBC_TUNABLES "glibc.malloc.hugetlb=1")
# The environment every test process starts with: headless, with the settings above.
set(KV_TEST_ENVIRONMENT
    QT_QPA_PLATFORM=offscreen
    ASAN_OPTIONS=${KV_TEST_ASAN_OPTIONS}
    LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp
    GLIBC_TUNABLES=${KV_TEST_GLIBC_TUNABLES})

# Sources every test program is linked with: a GoogleTest environment that gives the
# program a temporary folder (and, started by hand, a settings folder) of its own.
# An object library, so that the environment's self-registering object file is
# linked in although nothing refers to it.
if(KV_BUILD_TESTS)
  add_library(kv_test_support OBJECT ${CMAKE_SOURCE_DIR}/testsupport/TestEnvironment.cpp
              ${CMAKE_SOURCE_DIR}/testsupport/FailingDisk.cpp)
  target_include_directories(kv_test_support PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(kv_test_support PUBLIC kv_rtl GTest::gtest)
endif()

# kv_test_program(<target>)
# Link settings of the programs CTest starts. They are linked as fixed-address
# executables: a position-independent test program spends a fifth of a second
# of every start applying millions of relative relocations, and CTest starts
# well over a hundred of them.
function(kv_test_program target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# kv_test_sources(<out-var> <target> <files...>)
# Returns the sources to compile for test program <target>: the generated batch
# files, the files compiled on their own, and the batched files marked as
# headers (listed for IDEs, not compiled). A batch includes its files by their
# path below the source folder (an include directory of every test program), so
# the generated text is the same in every checkout and compiler caches hit.
function(kv_test_sources out target)
  set(_alone)
  set(_batched)
  foreach(_f IN LISTS ARGN)
    get_filename_component(_stem ${_f} NAME_WE)
    file(STRINGS ${_f} _wrapped REGEX "^namespace ${_stem} {" LIMIT_COUNT 1)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_f})
    if(KV_UNITY_TESTS AND _wrapped AND NOT _rel IN_LIST KV_UNITY_ALONE)
      list(APPEND _batched ${_f})
    else()
      list(APPEND _alone ${_f})
    endif()
  endforeach()
  list(LENGTH _batched _n)
  if(_n LESS 2 OR KV_UNITY_BATCH_SIZE LESS 2)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  # Batches of equal size (within one file), in file-name order.
  math(EXPR _count "(${_n} + ${KV_UNITY_BATCH_SIZE} - 1) / ${KV_UNITY_BATCH_SIZE}")
  set(_units)
  set(_first 0)
  math(EXPR _lastbatch "${_count} - 1")
  foreach(_b RANGE ${_lastbatch})
    math(EXPR _end "(${_b} + 1) * ${_n} / ${_count}")
    set(_text "// Generated by CMake: one translation unit for several test files.\n")
    math(EXPR _lastfile "${_end} - 1")
    foreach(_i RANGE ${_first} ${_lastfile})
      list(GET _batched ${_i} _f)
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_f})
      string(APPEND _text "#include \"${_rel}\"\n")
    endforeach()
    set(_unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/batch_${_b}.cpp)
    # Rewritten only when the text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${_unit} CONTENT "${_text}" @ONLY)
    list(APPEND _units ${_unit})
    set(_first ${_end})
  endforeach()
  set_source_files_properties(${_batched} PROPERTIES HEADER_FILE_ONLY ON)
  # GCC takes a test file included by a batch for a header and warns about its
  # fixtures holding types of the file's unnamed namespace; each file is still
  # compiled exactly once, so the warning does not apply.
  set_source_files_properties(${_units} PROPERTIES
    COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set(${out} ${_units} ${_alone} ${_batched} PARENT_SCOPE)
endfunction()

# kv_module(<target> <folder> DEPS <libs...> [TEST_DEPS <libs...>] [EXCLUDE <files...>]
#           [SHARDS <n>])
# Builds every .cpp of <folder> into a static library (an interface library while
# the folder has no sources) and every .cpp of <folder>/tests into one GoogleTest
# program registered with CTest as <n> shards (default 2), so that `ctest -j`
# spreads one program's cases over the cores. Sources are globbed so that adding a unit needs
# no edit here.
function(kv_module target folder)
  cmake_parse_arguments(KV "" "SHARDS" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  if(NOT KV_SHARDS)
    set(KV_SHARDS 2)
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(_x IN LISTS KV_EXCLUDE)
    list(REMOVE_ITEM _src ${CMAKE_SOURCE_DIR}/${folder}/${_x})
  endforeach()
  if(_src)
    add_library(${target} STATIC ${_src})
    if(KV_UNITY_LIBS)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KV_UNITY_LIB_BATCH_SIZE})
    endif()
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${KV_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${KV_DEPS})
  endif()

  if(KV_BUILD_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
    if(_tests)
      set(_t ${target}_tests)
      kv_test_sources(_test_src ${_t} ${_tests})
      add_executable(${_t} ${_test_src})
      target_link_libraries(${_t} PRIVATE ${target} ${KV_TEST_DEPS} kv_test_support GTest::gtest GTest::gtest_main)
      kv_test_program(${_t})
      # The test programs are glue around the libraries they test: optimised
      # lightly they compile several times faster, and the libraries keep the
      # build type's optimisation. Sanitized, they are not optimised at all and
      # leave the undefined-behaviour checks to the libraries, keeping the
      # address sanitizer's: a batch of test files took 21 s with both at -Og and
      # 14 s so, and the tests ran no longer.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        if(KV_SANITIZE)
          target_compile_options(${_t} PRIVATE -O0 -fno-sanitize=undefined)
        else()
          target_compile_options(${_t} PRIVATE -Og)
        endif()
      endif()
      target_compile_definitions(${_t} PRIVATE
        KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        KV_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata"
        KV_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/${folder}/tests/fixtures")
      # Headless, with a settings store and a temporary folder of its own per
      # shard, so that tests never touch the user's configuration and shards
      # running side by side never see each other's files.
      math(EXPR _last "${KV_SHARDS} - 1")
      foreach(_i RANGE ${_last})
        set(_tmp ${CMAKE_BINARY_DIR}/test-tmp/${_t}/${_i})
        file(MAKE_DIRECTORY ${_tmp})
        add_test(NAME ${_t}/${_i} COMMAND ${_t} --gtest_brief=1)
        set(_env ${KV_TEST_ENVIRONMENT} TMPDIR=${_tmp} KV_CONFIG_DIR=${CMAKE_BINARY_DIR}/test-config/${_t}/${_i}
                 GTEST_TOTAL_SHARDS=${KV_SHARDS} GTEST_SHARD_INDEX=${_i})
        set_tests_properties(${_t}/${_i} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 1500)
      endforeach()
    endif()
  endif()
endfunction()
