# Writes the text of IN to OUT as a C++ raw string literal, for a file the
# program carries in itself.
file(READ ${IN} text)
if(text MATCHES "\\)embedded\"")
  message(FATAL_ERROR "${IN} holds the literal's end mark")
endif()
file(WRITE ${OUT} "R\"embedded(${text})embedded\"\n")
