# Fails when a translatable text of the sources is missing from resources/languages/messages.pot, or is not
# translated (or only fuzzily) in a translation; English needs none. Refresh both with the "pot" target.
# cmake -DSOURCE_DIR=<root> -DXGETTEXT=<xgettext> -DMSGCMP=<msgcmp> -DWORK_DIR=<dir> -P Catalogs.cmake
set(collected ${WORK_DIR}/collected.pot)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DXGETTEXT=${XGETTEXT} -DOUTPUT=${collected}
                    -P ${SOURCE_DIR}/cmake/CollectTexts.cmake
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Collecting the texts failed")
endif()
set(languages ${SOURCE_DIR}/resources/languages)
set(failures "")
execute_process(COMMAND ${MSGCMP} --use-untranslated ${languages}/messages.pot ${collected}
                RESULT_VARIABLE result ERROR_VARIABLE missing)
if(NOT result EQUAL 0)
    string(APPEND failures "messages.pot lacks texts of the sources:\n${missing}\n")
endif()
file(GLOB translations ${languages}/*.po)
foreach(po IN LISTS translations)
    get_filename_component(code ${po} NAME_WE)
    if(code STREQUAL "en")
        continue()
    endif()
    execute_process(COMMAND ${MSGCMP} ${po} ${collected} RESULT_VARIABLE result ERROR_VARIABLE missing)
    if(NOT result EQUAL 0)
        string(APPEND failures "${code}.po leaves texts of the sources untranslated:\n${missing}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}The lines named are in ${collected}. Build the 'pot' target to collect the texts, "
                        "then translate them.")
endif()
