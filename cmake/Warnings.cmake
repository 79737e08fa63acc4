# Warnings per target; KAL_WERROR (set in CI) turns them into errors.
function(kal_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
        -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
    if(KAL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A GoogleTest executable of one module, registered with ctest; ENV adds
# variables ("NAME=value") to German time and the C.UTF-8 locale.
function(kal_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    set(env TZ=Europe/Berlin LANG=C.UTF-8 ${ARG_ENV})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    kal_warnings(${name})
    # The variables through env(1) in front of the program, for the listing
    # of its tests and for each test: CMake 3.25's gtest_discover_tests passes
    # a list in PROPERTIES ENVIRONMENT as separate words, and only the first
    # variable was set (the XDG folders of the command line's tests were not).
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${env}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}.")
endfunction()

# A Google Benchmark executable; `make bench` runs every one of them.
function(kal_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    kal_warnings(${name})
    set_property(GLOBAL APPEND PROPERTY KAL_BENCHES ${name})
endfunction()

# A QtTest executable of the widgets or the window, run offscreen in German
# time under the German locale of a German desktop (the C library's numbers
# then have a decimal comma); its config and data places lie in the build folder (the tests that
# build a window use temporary ones of their own as well).
function(kal_qtest name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    kal_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Europe/Berlin;LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/xdg/${name}/config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/xdg/${name}/data;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/xdg/${name}/cache;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/xdg/${name}/state;DBUS_SESSION_BUS_ADDRESS=disabled:")
endfunction()
