# Sorvel.vst3/Contents/Resources/moduleinfo.json, generated from the product
# description; built with the host compiler, so only in the native build.
add_executable(sorvel_vst3_generate_moduleinfo ${CMAKE_CURRENT_LIST_DIR}/generate_moduleinfo.cpp)
target_include_directories(sorvel_vst3_generate_moduleinfo PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(sorvel_vst3_generate_moduleinfo PRIVATE sorvel_product)
set(SORVEL_VST3_MODULEINFO ${SORVEL_VST3_BUNDLE}/Contents/Resources/moduleinfo.json)
add_custom_command(
    OUTPUT ${SORVEL_VST3_MODULEINFO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVEL_VST3_BUNDLE}/Contents/Resources
    COMMAND sorvel_vst3_generate_moduleinfo ${SORVEL_VST3_MODULEINFO}
    DEPENDS sorvel_vst3_generate_moduleinfo
    COMMENT "Generating the VST3 bundle's moduleinfo.json")
add_custom_target(sorvel_vst3_moduleinfo ALL DEPENDS ${SORVEL_VST3_MODULEINFO})
install(FILES ${SORVEL_VST3_MODULEINFO}
    DESTINATION ${SORVEL_INSTALL_VST3_DIR}/Sorvel.vst3/Contents/Resources COMPONENT vst3)
