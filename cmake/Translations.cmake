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

if(QM_XGETTEXT)
    file(GLOB_RECURSE QM_TRANSLATABLE_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
        ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
    list(SORT QM_TRANSLATABLE_SOURCES)
    add_custom_target(pot
        COMMAND ${QM_XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=_ --keyword=wxTRANSLATE
            --keyword=wxPLURAL:1,2 --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --add-comments=TRANSLATORS: --sort-by-file
            --package-name=Quillmere --msgid-bugs-address=https://quillmere.example.org/feedback/ --add-location=file -o resources/languages/messages.pot
            ${QM_TRANSLATABLE_SOURCES}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Collecting the translatable texts into resources/languages/messages.pot")
endif()
