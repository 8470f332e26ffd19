# Collects every translatable text of the sources into a template (.pot): _("..."), wxTRANSLATE("..."),
# wxPLURAL, wxGETTEXT_IN_CONTEXT and wxGetTranslation("...").
# cmake -DSOURCE_DIR=<root> -DXGETTEXT=<xgettext> -DOUTPUT=<file.pot> -P CollectTexts.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
list(SORT sources)
execute_process(
    COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=_ --keyword=wxTRANSLATE --keyword=wxGetTranslation
        --keyword=wxPLURAL:1,2 --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --add-comments=TRANSLATORS: --sort-by-file
        --package-name=Quillmere --msgid-bugs-address=https://quillmere.example.org/feedback/ --add-location=file
        --force-po -o ${OUTPUT} ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "xgettext failed (${result})")
endif()
