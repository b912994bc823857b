# Run at every build: writes the program's version, with the checkout's revision when there is
# one, into OUTPUT, and touches the file only when the text changes so nothing else rebuilds.
# Inputs: SOURCE_DIR, OUTPUT, VERSION.
set(revision "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=10 HEAD
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(revision "")
  endif()
endif()
set(full "${VERSION}")
if(revision)
  set(full "${VERSION} (git ${revision})")
endif()
set(text "// Generated at build time.\n#include \"core/common/program_version.h\"\n\n\
QString tavrel::programVersion()\n{\n    return QStringLiteral(\"${full}\");\n}\n\n\
QString tavrel::releaseNumber()\n{\n    return QStringLiteral(\"${VERSION}\");\n}\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
