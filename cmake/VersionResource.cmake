# imagoreel_embed_version_resource(TARGET)
#
# Gives the executable TARGET its version resource: the VS_VERSIONINFO
# structure (fixed file information, the strings of one translation and the
# translation table), written at build time by imagoreel-versionres into the
# ELF section ".versioninfo". The program reads its company, product and
# version from there at run time, so the values below, set once in the root
# CMakeLists.txt, are their only source:
#   IMAGOREEL_COMPANY_NAME, IMAGOREEL_PRODUCT_NAME, IMAGOREEL_FILE_DESCRIPTION,
#   IMAGOREEL_LEGAL_COPYRIGHT, IMAGOREEL_VERSION_TRANSLATION and PROJECT_VERSION
#   (file and product version). InternalName and OriginalFileName are the
#   target's output name.
#
# On Windows the same fields become a VERSIONINFO resource script, compiled by
# windres into the executable, where GetFileVersionInfo finds it.
if(WIN32)
  enable_language(RC)
endif()

function(imagoreel_embed_version_resource target)
  get_target_property(file_name ${target} OUTPUT_NAME)
  if(NOT file_name)
    set(file_name ${target})
  endif()
  if(WIN32)
    imagoreel_version_resource_script(${target} "${file_name}.exe")
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_versionresource.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND imagoreel-versionres ${source}
      ${PROJECT_VERSION} ${PROJECT_VERSION} ${IMAGOREEL_VERSION_TRANSLATION}
      "CompanyName=${IMAGOREEL_COMPANY_NAME}"
      "FileDescription=${IMAGOREEL_FILE_DESCRIPTION}"
      "FileVersion=${PROJECT_VERSION}"
      "InternalName=${file_name}"
      "LegalCopyright=${IMAGOREEL_LEGAL_COPYRIGHT}"
      "OriginalFileName=${file_name}"
      "ProductName=${IMAGOREEL_PRODUCT_NAME}"
      "ProductVersion=${PROJECT_VERSION}"
    DEPENDS imagoreel-versionres
    COMMENT "Writing the version resource of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()

# The Windows resource script for TARGET, whose file is FILE_NAME.
function(imagoreel_version_resource_script target file_name)
  string(REPLACE "." "," numbers "${PROJECT_VERSION}")
  string(SUBSTRING "${IMAGOREEL_VERSION_TRANSLATION}" 0 4 language)
  string(SUBSTRING "${IMAGOREEL_VERSION_TRANSLATION}" 4 4 code_page)
  set(strings "")
  foreach(pair
      "CompanyName=${IMAGOREEL_COMPANY_NAME}"
      "FileDescription=${IMAGOREEL_FILE_DESCRIPTION}"
      "FileVersion=${PROJECT_VERSION}"
      "InternalName=${file_name}"
      "LegalCopyright=${IMAGOREEL_LEGAL_COPYRIGHT}"
      "OriginalFileName=${file_name}"
      "ProductName=${IMAGOREEL_PRODUCT_NAME}"
      "ProductVersion=${PROJECT_VERSION}")
    string(FIND "${pair}" "=" at)
    string(SUBSTRING "${pair}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${pair}" ${at} -1 text)
    string(REPLACE "\"" "\"\"" text "${text}")
    string(APPEND strings "      VALUE \"${name}\", \"${text}\"\n")
  endforeach()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  file(CONFIGURE OUTPUT ${script} CONTENT [=[
#include <winver.h>
1 VERSIONINFO
FILEVERSION @numbers@
PRODUCTVERSION @numbers@
FILEFLAGSMASK 0x3F
FILEFLAGS 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
FILESUBTYPE 0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "@IMAGOREEL_VERSION_TRANSLATION@"
    BEGIN
@strings@    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x@language@, 0x@code_page@
  END
END
]=] @ONLY)
  target_sources(${target} PRIVATE ${script})
endfunction()
