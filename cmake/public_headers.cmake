# Public include roots. A library's users find only the headers it offers them: each library
# gets a folder in the build tree holding links to its public headers under their usual names
# ("engine/core/scene/node.h"), and that folder, not the checkout, is what its users see. The
# library's own sources build against the checkout root, so they (and tests, fuzz targets, tools
# and benchmarks, which add the root themselves) may include everything.
#
# gw_public_headers(TARGET FOLDER...): every header under the checkout-relative FOLDERs, except
# those under an internal/ folder, which the library keeps to itself.
function(gw_public_headers target)
  set(root ${CMAKE_BINARY_DIR}/public-include/${target})
  file(REMOVE_RECURSE ${root})  # links of headers that moved or went away go too
  foreach(folder ${ARGN})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(FILTER headers EXCLUDE REGEX "/internal/")
    foreach(header ${headers})
      get_filename_component(dir ${root}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} INTERFACE ${root})
endfunction()
