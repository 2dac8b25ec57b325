# Writes the version texts of a program into an ELF note section of its file:
# section ".note.korbalin.version", note owner "Korbalin", type 1, its
# descriptor a run of NUL-terminated "Key" "Value" pairs.
# `readelf -n <program>` shows it; common/modfileinfo reads it with libelf.
set(_korbalin_note_template "${CMAKE_CURRENT_LIST_DIR}/versionnote.cpp.in")

#   korbalin_version_note(<target> <description> <internal name> <original file name>
#                         [VERSION <file version>] [PRODUCT <product name>])
# VERSION and PRODUCT default to the project's (test programs choose theirs).
function(korbalin_version_note target description internal_name original_file_name)
  cmake_parse_arguments(A "" "VERSION;PRODUCT" "" ${ARGN})
  set(version "${KORBALIN_FILE_VERSION}")
  if(DEFINED A_VERSION)
    set(version "${A_VERSION}")
  endif()
  set(product "${KORBALIN_PRODUCT}")
  if(DEFINED A_PRODUCT)
    set(product "${A_PRODUCT}")
  endif()
  set(pairs
    "CompanyName" "${KORBALIN_COMPANY}"
    "FileDescription" "${description}"
    "FileVersion" "${version}"
    "InternalName" "${internal_name}"
    "LegalCopyright" "${KORBALIN_COPYRIGHT}"
    "OriginalFileName" "${original_file_name}"
    "ProductName" "${product}"
    "ProductVersion" "${version}")
  set(NOTE_DESC "")
  foreach(item IN LISTS pairs)
    string(REPLACE "\\" "\\\\" item "${item}")
    string(REPLACE "\"" "\\\"" item "${item}")
    string(APPEND NOTE_DESC "    \"${item}\\0\"\n")
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_versionnote.cpp")
  configure_file("${_korbalin_note_template}" "${out}" @ONLY)
  target_sources(${target} PRIVATE "${out}")
endfunction()
