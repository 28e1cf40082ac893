# cmake -DBUILD_DIR=... -DPREFIX=... -DDEMO_ARCHIVE=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/quarnite bin/quarnite-cli share/quarnite/TMainStrings.txt share/quarnite/Buildings.txt share/quarnite/quarnite-help.md
             share/applications/quarnite.desktop share/icons/hicolor/scalable/apps/quarnite.svg)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The installed command line lists the demo archive's textures.
execute_process(COMMAND ${PREFIX}/bin/quarnite-cli textures ${DEMO_ARCHIVE}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installed quarnite-cli failed (${result}): ${err}")
endif()
string(REGEX MATCHALL "\n" lines "${out}")
list(LENGTH lines count)
if(count LESS 2)
  message(FATAL_ERROR "installed quarnite-cli listed no textures:\n${out}")
endif()
# The installed command line imports the demo bitmap and says where its files went.
get_filename_component(demo_dir ${DEMO_ARCHIVE} DIRECTORY)
execute_process(COMMAND ${PREFIX}/bin/quarnite-cli import ${demo_dir}/NeueTextur.bmp --archive ${DEMO_ARCHIVE}
                        --out ${PREFIX}/imported --owner Someone
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out MATCHES "^texture [0-9A-F]+ NeueTextur.bmp\npalette [0-9]+\nfolder .*\nfiles 37\n$")
  message(FATAL_ERROR "installed quarnite-cli import failed (${result}): ${out}${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
