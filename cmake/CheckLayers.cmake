# cmake -DSOURCE_DIR=... -DLAYERS="folder=used,used|folder=..." -P CheckLayers.cmake
#
# Fails, naming every offending line, when a source directly in one of the
# folders includes a header from another folder of the source tree that the
# folder does not use: an include that runs up or across the layers.
string(REPLACE "|" ";" layers "${LAYERS}")
set(faults "")
foreach(layer ${layers})
  string(REGEX REPLACE "=.*" "" folder "${layer}")
  string(REGEX REPLACE "^[^=]*=" "" uses "${layer}")
  string(REPLACE "," ";" uses "${uses}")
  file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header "${line}")
      get_filename_component(from "${header}" DIRECTORY)
      # Only the source tree's own folders count (not system or library headers).
      if(NOT IS_DIRECTORY ${SOURCE_DIR}/${from} OR from STREQUAL folder)
        continue()
      endif()
      list(FIND uses "${from}" used)
      if(used EQUAL -1)
        set(allowed ${folder} ${uses})
        string(JOIN ", " allowed ${allowed})
        string(APPEND faults "  ${file} includes ${header}: ${folder} may include only from ${allowed}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that run up or across the layers:\n${faults}")
endif()
