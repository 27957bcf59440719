# veltrane_resource_table(target module input): compiles a resource script of ours (tools/rcgen.py) into C++ tables
# built into target. The table named "program" is the program's own; any other module name is a resource library
# that LoadLibrary finds under that name. Files the script includes are tracked through a depfile.
function(veltrane_resource_table target module input)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${module}_resources.cpp)
    set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${module}_resources.d)
    add_custom_command(OUTPUT ${output}
        COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/rcgen.py --module ${module} --input ${input} --output ${output}
            --depfile ${depfile}
        DEPENDS ${input} ${PROJECT_SOURCE_DIR}/tools/rcgen.py
        DEPFILE ${depfile}
        COMMENT "Generating the ${module} resource tables"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()

# veltrane_resource_bundle(target input output): compiles a resource script into a resource library file (a
# translation to place beside the program) that target depends on.
function(veltrane_resource_bundle target input output)
    get_filename_component(module ${output} NAME_WE)
    set(depfile ${output}.d)
    add_custom_command(OUTPUT ${output}
        COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/rcgen.py --module ${module} --input ${input} --bundle ${output}
            --depfile ${depfile}
        DEPENDS ${input} ${PROJECT_SOURCE_DIR}/tools/rcgen.py
        DEPFILE ${depfile}
        COMMENT "Generating the resource library ${module}"
        VERBATIM)
    add_custom_target(${target}_${module} DEPENDS ${output})
    add_dependencies(${target} ${target}_${module})
endfunction()
