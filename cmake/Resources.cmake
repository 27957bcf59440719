# veltrane_resource_table(target module input): turns a resource script of ours into C++ tables compiled into target.
function(veltrane_resource_table target module input)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${module}_resources.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/rcgen.py --module ${module} --input ${input} --output ${output}
        DEPENDS ${input} ${PROJECT_SOURCE_DIR}/tools/rcgen.py
        COMMENT "Generating the ${module} resource tables")
    target_sources(${target} PRIVATE ${output})
endfunction()
