# lustrowidy_export_headers(<target> <part>): lets users of <target> include "<part>/file.h" and
# nothing else of src/. Each library's public include folder holds one link, named after the
# part, to src/<part>; a library sees the parts it links and no others, so a lower layer that
# includes a higher one fails to build.
set(_lustrowidy_source_root ${CMAKE_CURRENT_LIST_DIR}/../src)

function(lustrowidy_export_headers target part)
  set(folder ${CMAKE_BINARY_DIR}/exported-headers/${part})
  file(MAKE_DIRECTORY ${folder})
  cmake_path(SET source NORMALIZE ${_lustrowidy_source_root}/${part})
  file(CREATE_LINK ${source} ${folder}/${part} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${folder})
endfunction()
