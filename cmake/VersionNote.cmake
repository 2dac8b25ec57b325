# Writes the version texts of a program into an ELF note section of its file:
# section ".note.korbalin.version", note owner "Korbalin", type 1, its
# descriptor a run of NUL-terminated "Key" "Value" pairs.
# `readelf -n <program>` shows it; common/modfileinfo reads it with libelf.
set(_korbalin_note_template "${CMAKE_CURRENT_LIST_DIR}/versionnote.cpp.in")

function(korbalin_version_note target description internal_name original_file_name)
  set(pairs
    "CompanyName" "${KORBALIN_COMPANY}"
    "FileDescription" "${description}"
    "FileVersion" "${KORBALIN_FILE_VERSION}"
    "InternalName" "${internal_name}"
    "LegalCopyright" "${KORBALIN_COPYRIGHT}"
    "OriginalFileName" "${original_file_name}"
    "ProductName" "${KORBALIN_PRODUCT}"
    "ProductVersion" "${KORBALIN_FILE_VERSION}")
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
