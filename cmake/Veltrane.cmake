# Helpers shared by the folders' CMakeLists.

# GCC 12 reports false positives inside the standard library's string code once it inlines deeply (release builds).
set(VELTRANE_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict -Wno-array-bounds -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-stringop-overread>)

# The test configuration compiles the tests' own code (and the benchmarks', which it only runs briefly) unoptimised: it
# compiles in about half the time, and the product code it calls stays at the configuration's level. The sanitizers
# are the same for both.
set(VELTRANE_TEST_CODE_LEVEL -O0 CACHE STRING "Optimisation of the tests' own code in a Debug build")
set(VELTRANE_TEST_CODE_OPTIONS $<$<CONFIG:Debug>:${VELTRANE_TEST_CODE_LEVEL}>)
# Under the address sanitizer the tests' own memory accesses call the library's checks instead of carrying them
# inline: the same checks, in about a third less compile time of a test file. The program's code, where the tests spend
# their time, keeps the inline checks.
if(VELTRANE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND VELTRANE_TEST_CODE_OPTIONS $<$<CONFIG:Debug>:--param=asan-instrumentation-with-call-threshold=0>)
endif()

# Precompiled headers: what nearly every file of a kind of target includes is parsed once, not once per file. Each
# kind has a donor, an object library of one empty file that compiles the headers; the targets of the kind reuse its
# result. Files get their kind's headers ahead of their own includes, so one that forgets an include still compiles
# here: a build with -DVELTRANE_PCH=OFF shows it.
option(VELTRANE_PCH "Precompile the headers every file of a target includes" ON)
set(VELTRANE_PCH_STD <algorithm> <atomic> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
    <mutex> <set> <string> <string_view> <vector>)
set(VELTRANE_PCH_TEST_STD <filesystem> <fstream> <sstream> <gtest/gtest.h>)
# kind: headers; usage requirements the headers need.
set(VELTRANE_PCH_win ${VELTRANE_PCH_STD} <win/win32.h>)
set(VELTRANE_PCH_afx ${VELTRANE_PCH_win} <afx/afx.h>)
set(VELTRANE_PCH_manager ${VELTRANE_PCH_win} <nlohmann/json.hpp>)
set(VELTRANE_PCH_LIBS_manager nlohmann_json::nlohmann_json)
set(VELTRANE_PCH_test-win ${VELTRANE_PCH_win} ${VELTRANE_PCH_TEST_STD})
set(VELTRANE_PCH_LIBS_test-win GTest::gtest)
set(VELTRANE_PCH_test-afx ${VELTRANE_PCH_afx} ${VELTRANE_PCH_TEST_STD})
set(VELTRANE_PCH_LIBS_test-afx GTest::gtest)
set(VELTRANE_PCH_test-manager ${VELTRANE_PCH_manager} ${VELTRANE_PCH_TEST_STD})
set(VELTRANE_PCH_LIBS_test-manager GTest::gtest nlohmann_json::nlohmann_json)
set(VELTRANE_PCH_bench ${VELTRANE_PCH_afx} <filesystem> <benchmark/benchmark.h>)
set(VELTRANE_PCH_LIBS_bench benchmark::benchmark)

# veltrane_precompile(<target> <kind>): the target's files start with the precompiled headers of their kind.
function(veltrane_precompile target kind)
    if(NOT VELTRANE_PCH)
        return()
    endif()
    if(NOT DEFINED VELTRANE_PCH_${kind})
        message(FATAL_ERROR "${target}: no precompiled headers of the kind ${kind}")
    endif()
    set(donor veltrane_pch_${kind})
    if(NOT TARGET ${donor})
        add_library(${donor} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
        target_include_directories(${donor} PRIVATE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
        target_compile_options(${donor} PRIVATE ${VELTRANE_WARNINGS})
        target_link_libraries(${donor} PRIVATE ${VELTRANE_PCH_LIBS_${kind}})
        target_precompile_headers(${donor} PRIVATE ${VELTRANE_PCH_${kind}})
        # Under the compiler cache, the headers' compile must not find its previous output: the cache would key it
        # on that old file instead of on the headers (see the launcher).
        if(CMAKE_CXX_COMPILER_LAUNCHER)
            set_target_properties(${donor} PROPERTIES
                CXX_COMPILER_LAUNCHER "sh;${PROJECT_SOURCE_DIR}/cmake/pch_launcher.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
        endif()
        # Its users' options, or the compiler would not take the headers.
        if(kind MATCHES "^test-|^bench$")
            target_compile_options(${donor} PRIVATE ${VELTRANE_TEST_CODE_OPTIONS})
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Unity builds: a target's files are compiled a few at a time as one, so the headers, and the inline and template
# code they share, are compiled once per batch rather than once per file. cmake/unity_clashes.py sorts the files into
# batches at configure time so that no two files of a batch have a name at namespace scope (anonymous-namespace
# helpers, statics, constants) in common; files that define macros or include the host's C headers are compiled
# alone, and so are those VELTRANE_UNITY_SKIP lists. After adding such a name to a file, run cmake again (a new file is
# found anyway) if the build then reports it as redefined.
option(VELTRANE_UNITY "Compile the files of each target in batches" ON)
set(VELTRANE_UNITY_BATCH 8 CACHE STRING "Files per batch of a unity build")
set(VELTRANE_UNITY_SKIP "" CACHE STRING "Source files (absolute paths) never put in a unity batch")

# veltrane_unity(<target>): the target is built in unity batches. The batches of all such targets are sorted at the
# end of the top folder's CMakeLists, once every folder has added its sources, by one run of the script.
function(veltrane_unity target)
    if(VELTRANE_UNITY AND VELTRANE_PYTHON3_RESOLVED)
        get_property(targets GLOBAL PROPERTY VELTRANE_UNITY_TARGETS)
        if(NOT targets)
            cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL veltrane_unity_all)
        endif()
        set_property(GLOBAL APPEND PROPERTY VELTRANE_UNITY_TARGETS ${target})
    endif()
endfunction()

function(veltrane_unity_all)
    get_property(targets GLOBAL PROPERTY VELTRANE_UNITY_TARGETS)
    # A line per target: its output file and its files, separated by tabs.
    set(jobs "")
    set(batched)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(files)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
                list(APPEND files ${file})
            endif()
        endforeach()
        list(LENGTH files count)
        if(count LESS 2)
            continue()
        endif()
        if(VELTRANE_UNITY_SKIP)
            list(REMOVE_ITEM files ${VELTRANE_UNITY_SKIP})
        endif()
        list(JOIN files "\t" line)
        string(APPEND jobs "${binary_dir}/${target}_unity_batches.txt\t${line}\n")
        list(APPEND batched ${target})
    endforeach()
    if(NOT batched)
        return()
    endif()
    set(job_file ${CMAKE_BINARY_DIR}/unity_jobs.txt)
    file(WRITE ${job_file} "${jobs}")
    execute_process(COMMAND ${VELTRANE_PYTHON3_RESOLVED} ${PROJECT_SOURCE_DIR}/cmake/unity_clashes.py --jobs ${job_file}
        ${VELTRANE_UNITY_BATCH} ${CMAKE_BINARY_DIR}/unity_names.cache
        "${PROJECT_SOURCE_DIR}/platform;${PROJECT_SOURCE_DIR};${PROJECT_SOURCE_DIR}/tests;${PROJECT_SOURCE_DIR}/tests/app"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(WARNING "cmake/unity_clashes.py failed; built without batches")
        return()
    endif()
    foreach(target IN LISTS batched)
        veltrane_unity_batches(${target})
    endforeach()
endfunction()

# The target's batches as the script sorted them.
function(veltrane_unity_batches target)
    get_target_property(binary_dir ${target} BINARY_DIR)
    # "<batch> <file>" lines; a file without a batch ("-") is compiled alone.
    file(STRINGS ${binary_dir}/${target}_unity_batches.txt lines)
    set(batches)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([0-9]+) (.*)$")
            list(APPEND batch_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
            list(APPEND batches ${CMAKE_MATCH_1})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES batches)
    # Each batch is a file that includes its files by their paths relative to it (CMake's own unity build would
    # write absolute ones): the same text in any clone, so a fresh clone elsewhere takes the batches from the
    # compiler cache without preprocessing them. Written only when its text changes.
    set(batch_dir ${binary_dir}/${target}_unity)
    foreach(batch IN LISTS batches)
        set(text "/* The files of batch ${batch} of ${target} (cmake/Veltrane.cmake, veltrane_unity). */\n")
        foreach(file IN LISTS batch_${batch})
            file(RELATIVE_PATH relative ${batch_dir} ${file})
            string(APPEND text "#include \"${relative}\"\n")
        endforeach()
        file(CONFIGURE OUTPUT ${batch_dir}/batch_${batch}.cpp CONTENT "${text}" @ONLY)
        set_source_files_properties(${batch_${batch}} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${batch_dir}/batch_${batch}.cpp)
    endforeach()
    # A type of a file's anonymous namespace in a member of a class of its own header is sound in the file itself, but
    # the compiler warns once the file is included into another (the batch).
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# One library per source folder: every .cpp below the folder, found anew when files are added. PCH names the kind of
# precompiled headers its files share (afx unless given).
function(veltrane_library name)
    cmake_parse_arguments(ARG "" "PCH" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${VELTRANE_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(NOT ARG_PCH)
        set(ARG_PCH afx)
    endif()
    if(NOT ARG_PCH STREQUAL "none")
        veltrane_precompile(${name} ${ARG_PCH})
    endif()
    veltrane_unity(${name})
endfunction()

# BATCHED folders: one test process takes whole suites while it holds at most this many cases (0: one suite a process).
set(VELTRANE_TEST_GROUP_CASES 50 CACHE STRING "Cases a test process of a batched folder holds at most, in whole suites")

# Tests start python3 (the project-file tests' layout writer, for one). Where python3 on PATH is a version manager's
# shim, each start costs seconds; the tests get the interpreter it resolves to first on their PATH instead.
set(VELTRANE_TEST_TIMEOUT 120)
set(VELTRANE_TEST_ENVIRONMENT_MODIFICATION)
find_program(VELTRANE_PYTHON3 python3)
if(VELTRANE_PYTHON3)
    execute_process(COMMAND ${VELTRANE_PYTHON3} -c "import sys; print(sys.executable)"
        OUTPUT_VARIABLE python_executable OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE python_status)
    file(REAL_PATH ${VELTRANE_PYTHON3} python_found)
    # The interpreter itself, for the configure-time scripts: a shim would cost seconds per target.
    set(VELTRANE_PYTHON3_RESOLVED ${VELTRANE_PYTHON3})
    if(python_status EQUAL 0 AND python_executable AND EXISTS "${python_executable}")
        set(VELTRANE_PYTHON3_RESOLVED ${python_executable})
        file(REAL_PATH ${python_executable} python_real)
        if(NOT python_real STREQUAL python_found)
            get_filename_component(python_dir ${python_executable} DIRECTORY)
            set(VELTRANE_TEST_ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${python_dir}")
        endif()
    endif()
endif()

# The properties of every test from the time limit, the environment and its modification above (a folder's own
# time limit or environment in veltrane_test_folder).
macro(veltrane_test_properties)
    set(VELTRANE_TEST_PROPERTIES TIMEOUT ${VELTRANE_TEST_TIMEOUT})
    if(VELTRANE_TEST_ENVIRONMENT)
        list(APPEND VELTRANE_TEST_PROPERTIES ENVIRONMENT "${VELTRANE_TEST_ENVIRONMENT}")
    endif()
    if(VELTRANE_TEST_ENVIRONMENT_MODIFICATION)
        list(APPEND VELTRANE_TEST_PROPERTIES ENVIRONMENT_MODIFICATION "${VELTRANE_TEST_ENVIRONMENT_MODIFICATION}")
    endif()
endmacro()
veltrane_test_properties()

# One test executable per test folder: every .cpp in it (a new test file is picked up by the next build), linked
# with the harness; without BATCHED, each test case runs in a process of its own with a per-test time limit, so a
# hang fails fast. Such a test is named as gtest names the case, without the parameter's printed value (a case's
# struct prints as its bytes, pointers too, which would rename the test from build to build and put spaces in a name
# ctest's record of test times cannot keep).
# LOCKED <gtest filter> <lock>: the tests the filter names hold the CTest resource lock while they run (tests that
# bind fixed ports, for one).
# BATCHED: whole test suites run as one test, their cases in one process, which saves the start-up of a process per
# case (VELTRANE_TEST_GROUP_CASES says how many suites share one). Only for folders whose cases leave no state behind in the process (shown by running the whole executable
# in shuffled order); each case still gets its own fresh folders from the harness. With LOCKED, the cases the filter
# names run as a test of their own per suite, holding the lock.
# ENVIRONMENT <NAME=value>...: set for the folder's tests as well.
# PCH <kind>: the precompiled headers of the folder's files (test-afx unless given; see veltrane_precompile).
# TIMEOUT <seconds>: the time limit of each of the folder's tests, where its cases run longer than the usual one.
function(veltrane_test_folder name)
    cmake_parse_arguments(ARG "BATCHED" "PCH;TIMEOUT" "LIBS;LOCKED;ENVIRONMENT" ${ARGN})
    if(ARG_TIMEOUT)
        set(VELTRANE_TEST_TIMEOUT ${ARG_TIMEOUT})
    endif()
    list(APPEND VELTRANE_TEST_ENVIRONMENT ${ARG_ENVIRONMENT})
    veltrane_test_properties()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_options(${name} PRIVATE ${VELTRANE_WARNINGS} ${VELTRANE_TEST_CODE_OPTIONS})
    target_link_libraries(${name} PRIVATE veltrane_testsupport ${ARG_LIBS})
    if(NOT ARG_PCH)
        set(ARG_PCH test-afx)
    endif()
    veltrane_precompile(${name} ${ARG_PCH})
    veltrane_unity(${name})
    if(ARG_BATCHED)
        veltrane_suite_tests(${name} ${ARG_LOCKED})
        return()
    endif()
    if(NOT ARG_LOCKED)
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            NO_PRETTY_VALUES
            PROPERTIES ${VELTRANE_TEST_PROPERTIES})
        return()
    endif()
    list(GET ARG_LOCKED 0 filter)
    list(GET ARG_LOCKED 1 lock)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        TEST_FILTER "-${filter}"
        PROPERTIES ${VELTRANE_TEST_PROPERTIES})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        TEST_FILTER "${filter}"
        PROPERTIES ${VELTRANE_TEST_PROPERTIES} RESOURCE_LOCK ${lock})
endfunction()

# One test per suite of the executable name (see BATCHED above), found when CTest starts, as gtest_discover_tests'
# PRE_TEST mode does. Optional: a gtest filter of cases that hold a CTest resource lock, and the lock's name.
function(veltrane_suite_tests name)
    # ARGVn past ARGC would read the caller's arguments, so only the ones passed are taken.
    set(lock_filter "")
    set(lock "")
    if(ARGC GREATER 2)
        set(lock_filter "${ARGV1}")
        set(lock "${ARGV2}")
    endif()
    set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
    set(exe "$<TARGET_FILE:${name}>")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[${exe}]==])
    if(NOT EXISTS [==[${ctest_file}]==] OR [==[${exe}]==] IS_NEWER_THAN [==[${ctest_file}]==]
            OR [==[${include_file}]==] IS_NEWER_THAN [==[${ctest_file}]==])
        set(TEST_EXECUTABLE [==[${exe}]==])
        set(CTEST_FILE [==[${ctest_file}]==])
        set(TEST_TIMEOUT ${VELTRANE_TEST_TIMEOUT})
        set(TEST_ENVIRONMENT [==[${VELTRANE_TEST_ENVIRONMENT}]==])
        set(TEST_ENVIRONMENT_MODIFICATION [==[${VELTRANE_TEST_ENVIRONMENT_MODIFICATION}]==])
        set(TEST_LOCK_FILTER [==[${lock_filter}]==])
        set(TEST_LOCK [==[${lock}]==])
        set(TEST_GROUP_CASES ${VELTRANE_TEST_GROUP_CASES})
        include([==[${PROJECT_SOURCE_DIR}/cmake/VeltraneSuiteTests.cmake]==])
    endif()
    include([==[${ctest_file}]==])
else()
    add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# veltrane_source_paths(<target> [PUBLIC]): the target reads files of the source or build tree
# (tests/support/SourcePaths.h).
# Their absolute folders are compiled into one small library only: as a definition of every file of the target they
# would make each of them miss the compiler cache in a fresh clone of another folder, as CI makes.
function(veltrane_source_paths target)
    if(NOT TARGET veltrane_source_paths)
        add_library(veltrane_source_paths STATIC ${PROJECT_SOURCE_DIR}/tests/support/paths/SourcePaths.cpp)
        target_include_directories(veltrane_source_paths PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_compile_options(veltrane_source_paths PRIVATE ${VELTRANE_WARNINGS})
        target_compile_definitions(veltrane_source_paths PRIVATE VELTRANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
            VELTRANE_BUILD_DIR="${PROJECT_BINARY_DIR}" VELTRANE_PROGRAM_DIR="${VELTRANE_PROGRAM_DIR}")
    endif()
    set(scope PRIVATE)
    if(ARGC GREATER 1)
        set(scope ${ARGV1})
    endif()
    target_link_libraries(${target} ${scope} veltrane_source_paths)
endfunction()
