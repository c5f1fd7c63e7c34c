# Writes the AppStream metainfo from its template: the version the game reports, and the
# screenshots of docs/screenshots under the address where they are published (none listed when
# no address is given).
#   cmake -DTEMPLATE=... -DOUT=... -DVERSION=0.9.0 [-DSCREENSHOTS_URL=https://host/folder/] -P metainfo.cmake
set(shots "")
if(SCREENSHOTS_URL)
  if(NOT SCREENSHOTS_URL MATCHES "/$")
    string(APPEND SCREENSHOTS_URL "/")
  endif()
  set(shots "  <screenshots>\n")
  # kind|file|caption: the first is the one shown first
  foreach(entry "default|3-800x480-midfight.png|Mid-fight on story level 3" "plain|3-800x480-crit.png|A critical hit"
                "plain|3-800x480-victory.png|Victory")
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 kind)
    list(GET parts 1 file)
    list(GET parts 2 caption)
    if(kind STREQUAL "default")
      string(APPEND shots "    <screenshot type=\"${kind}\">\n")
    else()
      string(APPEND shots "    <screenshot>\n")
    endif()
    string(APPEND shots "      <caption>${caption}</caption>\n      <image>${SCREENSHOTS_URL}${file}</image>\n    </screenshot>\n")
  endforeach()
  string(APPEND shots "  </screenshots>\n")
endif()
set(TF_METAINFO_SCREENSHOTS "${shots}")
set(TF_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
