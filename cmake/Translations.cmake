# Translations: resources/languages/<code>.po compiled into Languages/<code>/messages.mo beside the program, where
# the program looks for its catalogs. The "pot" target refreshes resources/languages/messages.pot from the sources.
file(GLOB QM_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/languages/*.po)
set(QM_MO_FILES "")
foreach(po IN LISTS QM_PO_FILES)
    get_filename_component(code ${po} NAME_WE)
    set(mo ${CMAKE_CURRENT_BINARY_DIR}/Languages/${code}/messages.mo)
    add_custom_command(OUTPUT ${mo}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/Languages/${code}
        COMMAND ${QM_MSGFMT} --check-format -o ${mo} ${po}
        DEPENDS ${po}
        COMMENT "Compiling the ${code} catalog")
    list(APPEND QM_MO_FILES ${mo})
endforeach()
add_custom_target(quillmere_languages ALL DEPENDS ${QM_MO_FILES})

# The "pot" target collects the texts of the whole source into messages.pot (cmake/CollectTexts.cmake) and merges
# them into every translation, where new texts wait untranslated; the Catalogs check fails until they are translated.
if(QM_XGETTEXT AND QM_MSGMERGE)
    set(QM_POT_FILE ${CMAKE_SOURCE_DIR}/resources/languages/messages.pot)
    set(QM_MERGE_COMMANDS "")
    foreach(po IN LISTS QM_PO_FILES)
        get_filename_component(code ${po} NAME_WE)
        if(NOT code STREQUAL "en") # English is the texts themselves
            list(APPEND QM_MERGE_COMMANDS COMMAND ${QM_MSGMERGE} --quiet --no-wrap --update --backup=none ${po} ${QM_POT_FILE})
        endif()
    endforeach()
    add_custom_target(pot
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DXGETTEXT=${QM_XGETTEXT} -DOUTPUT=${QM_POT_FILE}
            -P ${CMAKE_SOURCE_DIR}/cmake/CollectTexts.cmake
        ${QM_MERGE_COMMANDS}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Collecting the translatable texts into resources/languages/messages.pot and the translations")
endif()
