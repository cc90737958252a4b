# The shipped data beside the core library, so the core finds it with no override.
file(GLOB_RECURSE VORN_SHIPPED_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/WQEditor/*)
set(VORN_PRODUCT_DATA_STAMP ${VORN_PRODUCT_DIR}/component/WQEditor.stamp)
add_custom_command(OUTPUT ${VORN_PRODUCT_DATA_STAMP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VORN_PRODUCT_DIR}/component/WQEditor
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/WQEditor ${VORN_PRODUCT_DIR}/component/WQEditor
    COMMAND ${CMAKE_COMMAND} -E touch ${VORN_PRODUCT_DATA_STAMP}
    DEPENDS ${VORN_SHIPPED_DATA}
    COMMENT "Copying the shipped data into the product folder")
add_custom_target(vorn_product_data ALL DEPENDS ${VORN_PRODUCT_DATA_STAMP})
file(MAKE_DIRECTORY ${VORN_PRODUCT_DIR}/addons)

# vorn_addon_library(<target> [OUTPUT_DIRECTORY <dir>] [SUFFIX <suffix>] SOURCES ... [LIBRARIES ...]):
# an add-on library. Add-ons carry the suffix ".dylib" on every platform, since the component
# loads only files with that suffix; they land in the product's add-on folder unless told
# otherwise. They never link the core library.
function(vorn_addon_library target)
    cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY;SUFFIX" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_OUTPUT_DIRECTORY)
        set(ARG_OUTPUT_DIRECTORY ${VORN_PRODUCT_DIR}/addons)
    endif()
    if(NOT ARG_SUFFIX)
        set(ARG_SUFFIX ".dylib")
    endif()
    add_library(${target} SHARED ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES
        SUFFIX ${ARG_SUFFIX}
        LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
    target_link_libraries(${target} PRIVATE vorn_xpq21_interfaces vorn_xpq21_widgets vorn_xpq21_utilities
        vorn_xpq21_memapi vorn_xpq21_qtqlmserver ${ARG_LIBRARIES})
endfunction()
