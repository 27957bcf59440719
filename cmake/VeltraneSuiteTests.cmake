# Included by CTest before the tests run, when the executable is newer than CTEST_FILE: lists the test suites of a
# gtest executable and writes one test per suite, named "<Suite>.*", that runs the suite's cases in one process.
# Inputs: TEST_EXECUTABLE, CTEST_FILE, TEST_TIMEOUT (per case), TEST_ENVIRONMENT and TEST_ENVIRONMENT_MODIFICATION
# (lists, may be empty).
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
    elseif(suite AND line MATCHES "^  [^ ]")
        math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
endforeach()

# Values as bracket arguments, so semicolons and quotes pass through unchanged.
function(veltrane_bracket out value)
    set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

set(content "")
veltrane_bracket(exe "${TEST_EXECUTABLE}")
foreach(suite IN LISTS suites)
    # Each case keeps its own time limit; the suite's is their sum.
    math(EXPR timeout "${TEST_TIMEOUT} * ${count_${suite}}")
    veltrane_bracket(name "${suite}.*")
    veltrane_bracket(filter "--gtest_filter=${suite}.*")
    string(APPEND content "add_test(${name} ${exe} ${filter})\n")
    string(APPEND content "set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout}")
    if(TEST_ENVIRONMENT)
        veltrane_bracket(value "${TEST_ENVIRONMENT}")
        string(APPEND content " ENVIRONMENT ${value}")
    endif()
    if(TEST_ENVIRONMENT_MODIFICATION)
        veltrane_bracket(value "${TEST_ENVIRONMENT_MODIFICATION}")
        string(APPEND content " ENVIRONMENT_MODIFICATION ${value}")
    endif()
    string(APPEND content ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
