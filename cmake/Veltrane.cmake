# Helpers shared by the folders' CMakeLists.

# GCC 12 reports false positives inside the standard library's string code once it inlines deeply (release builds).
set(VELTRANE_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict -Wno-array-bounds -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-stringop-overread>)

# One library per source folder: every .cpp below the folder, found anew when files are added.
function(veltrane_library name)
    cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${VELTRANE_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Tests start python3 (the project-file tests' layout writer, for one). Where python3 on PATH is a version manager's
# shim, each start costs seconds; the tests get the interpreter it resolves to first on their PATH instead.
set(VELTRANE_TEST_TIMEOUT 120)
set(VELTRANE_TEST_PROPERTIES TIMEOUT ${VELTRANE_TEST_TIMEOUT})
set(VELTRANE_TEST_ENVIRONMENT_MODIFICATION)
if(VELTRANE_TEST_ENVIRONMENT)
    list(APPEND VELTRANE_TEST_PROPERTIES ENVIRONMENT "${VELTRANE_TEST_ENVIRONMENT}")
endif()
find_program(VELTRANE_PYTHON3 python3)
if(VELTRANE_PYTHON3)
    execute_process(COMMAND ${VELTRANE_PYTHON3} -c "import sys; print(sys.executable)"
        OUTPUT_VARIABLE python_executable OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE python_status)
    file(REAL_PATH ${VELTRANE_PYTHON3} python_found)
    if(python_status EQUAL 0 AND python_executable AND EXISTS "${python_executable}")
        file(REAL_PATH ${python_executable} python_real)
        if(NOT python_real STREQUAL python_found)
            get_filename_component(python_dir ${python_executable} DIRECTORY)
            set(VELTRANE_TEST_ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${python_dir}")
            list(APPEND VELTRANE_TEST_PROPERTIES ENVIRONMENT_MODIFICATION "${VELTRANE_TEST_ENVIRONMENT_MODIFICATION}")
        endif()
    endif()
endif()

# One test executable per test folder: every .cpp in it, linked with the harness; each test case runs in a
# process of its own with a per-test time limit, so a hang fails fast.
# LOCKED <gtest filter> <lock>: the tests the filter names hold the CTest resource lock while they run (tests that
# bind fixed ports, for one).
# BATCHED: each test suite runs as one test, its cases in one process, which saves the start-up of a process per
# case. Only for folders whose cases leave no state behind in the process (shown by running the whole executable
# in shuffled order); each case still gets its own fresh folders from the harness.
# ENVIRONMENT <NAME=value>...: set for the folder's tests as well.
function(veltrane_test_folder name)
    cmake_parse_arguments(ARG "BATCHED" "" "LIBS;LOCKED;ENVIRONMENT" ${ARGN})
    if(ARG_ENVIRONMENT)
        set(VELTRANE_TEST_ENVIRONMENT ${VELTRANE_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
        set(VELTRANE_TEST_PROPERTIES TIMEOUT ${VELTRANE_TEST_TIMEOUT} ENVIRONMENT "${VELTRANE_TEST_ENVIRONMENT}")
        if(VELTRANE_TEST_ENVIRONMENT_MODIFICATION)
            list(APPEND VELTRANE_TEST_PROPERTIES ENVIRONMENT_MODIFICATION "${VELTRANE_TEST_ENVIRONMENT_MODIFICATION}")
        endif()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_options(${name} PRIVATE ${VELTRANE_WARNINGS})
    target_link_libraries(${name} PRIVATE veltrane_testsupport ${ARG_LIBS})
    if(ARG_BATCHED)
        if(ARG_LOCKED)
            message(FATAL_ERROR "${name}: BATCHED and LOCKED do not go together")
        endif()
        veltrane_suite_tests(${name})
        return()
    endif()
    if(NOT ARG_LOCKED)
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES ${VELTRANE_TEST_PROPERTIES})
        return()
    endif()
    list(GET ARG_LOCKED 0 filter)
    list(GET ARG_LOCKED 1 lock)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "-${filter}"
        PROPERTIES ${VELTRANE_TEST_PROPERTIES})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "${filter}"
        PROPERTIES ${VELTRANE_TEST_PROPERTIES} RESOURCE_LOCK ${lock})
endfunction()

# One test per suite of the executable name (see BATCHED above), found when CTest starts, as gtest_discover_tests'
# PRE_TEST mode does.
function(veltrane_suite_tests name)
    set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
    set(exe "$<TARGET_FILE:${name}>")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[${exe}]==])
    if(NOT EXISTS [==[${ctest_file}]==] OR [==[${exe}]==] IS_NEWER_THAN [==[${ctest_file}]==])
        set(TEST_EXECUTABLE [==[${exe}]==])
        set(CTEST_FILE [==[${ctest_file}]==])
        set(TEST_TIMEOUT ${VELTRANE_TEST_TIMEOUT})
        set(TEST_ENVIRONMENT [==[${VELTRANE_TEST_ENVIRONMENT}]==])
        set(TEST_ENVIRONMENT_MODIFICATION [==[${VELTRANE_TEST_ENVIRONMENT_MODIFICATION}]==])
        include([==[${PROJECT_SOURCE_DIR}/cmake/VeltraneSuiteTests.cmake]==])
    endif()
    include([==[${ctest_file}]==])
else()
    add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
