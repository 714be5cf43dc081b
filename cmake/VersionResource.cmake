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
function(imagoreel_embed_version_resource target)
  get_target_property(file_name ${target} OUTPUT_NAME)
  if(NOT file_name)
    set(file_name ${target})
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
