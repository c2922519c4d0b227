# Fails when the program named by PROGRAM needs a Qt Gui or Widgets library.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\[libQt[0-9]*(Gui|Widgets|OpenGL)[^]]*\\]" gui "${dynamic}")
if(gui)
  message(FATAL_ERROR "${PROGRAM} needs ${gui}; it must run on Qt Core alone")
endif()
