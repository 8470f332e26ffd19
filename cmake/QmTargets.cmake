# Compile settings for our own targets only (third-party code keeps its own).
function(qm_our_target target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2)
    if(QM_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE wxNO_UNSAFE_WXSTRING_CONV)
    if(QM_SANITIZE)
        # Undefined behaviour ends the process, so a finding fails its test instead of scrolling by. No vptr check:
        # wxDynamicCast casts down before it asks wx whether the object is of that class.
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
            -fno-sanitize=vptr -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()

# Every .cpp below the given folders of `base` (recursively), so new files need no CMake edit.
function(qm_glob_sources out base)
    set(sources "")
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${base}/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A library made of every source below the given folders (recursively), so new files need no CMake edit.
function(qm_add_library target)
    cmake_parse_arguments(ARG "" "PCH" "DIRS;EXCLUDE;LIBS;DEFS" ${ARGN})
    qm_glob_sources(sources ${CMAKE_SOURCE_DIR} ${ARG_DIRS})
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ex}")
    endforeach()
    if(NOT sources)
        # Nothing built here yet: an interface library keeps the dependency graph in place.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_LIBS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    target_compile_definitions(${target} PRIVATE ${ARG_DEFS})
    qm_our_target(${target})
    if(ARG_PCH)
        target_precompile_headers(${target} PRIVATE ${ARG_PCH})
    endif()
endfunction()

# One test executable per group of folders: every .cpp below them, our test main, ctest entries per test case.
# LABEL is unit (no display), gui (Xvfb) or e2e (Xvfb and real X11 programs).
function(qm_add_test_executable target)
    cmake_parse_arguments(ARG "" "LABEL;PCH" "DIRS;LIBS" ${ARGN})
    qm_glob_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_DIRS})
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    if(ARG_LABEL STREQUAL "unit")
        target_link_libraries(${target} PRIVATE qm_test_main_unit)
    else()
        target_link_libraries(${target} PRIVATE qm_test_main_gui)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    qm_our_target(${target})
    if(ARG_PCH)
        target_precompile_headers(${target} PRIVATE ${ARG_PCH})
    endif()
    qm_link_sqlite3mc(${target})
    if(NOT ARG_LABEL STREQUAL "unit")
        # Each GUI test case gets an X server and window manager of its own (tests/tools/with-display).
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/tools/with-display)
    endif()
    set(environment "")
    if(QM_SANITIZE)
        # What the desktop libraries keep until exit is not ours to free (tests/lsan.supp); the programs a test
        # starts inherit the setting. GLib and GTK have no frame pointers: under a display the leak checker takes
        # whole stacks the slow way, so a suppression can name the library function and not all of GLib.
        set(leak_options "suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
        if(NOT ARG_LABEL STREQUAL "unit")
            string(APPEND leak_options ":fast_unwind_on_malloc=0")
        endif()
        set(environment ENVIRONMENT "LSAN_OPTIONS=${leak_options}")
    endif()
    # The tests' own bounds stretch by the factor of tests/common/WaitScale.h in sanitizer builds; so does this one.
    set(timeout 120)
    if(QM_SANITIZE)
        set(timeout 600)
    endif()
    # Each test case runs in its own process, so each gets its own temporary HOME (see tests/common).
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${timeout} ${environment})
endfunction()
