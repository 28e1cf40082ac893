# Runs the window program with --help, --help-all and --version and no display: each prints
# and exits 0 without a window. -DPROGRAM=path/to/quarnite -DVERSION=x.y.z
function(run_option option expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          ${PROGRAM} ${option}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "quarnite ${option} exited with ${code}: ${err}")
  endif()
  if(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "quarnite ${option} printed:\n${out}\nwhich lacks: ${expect}")
  endif()
  set(last_out "${out}" PARENT_SCOPE)
endfunction()

run_option(--version "^quarnite ${VERSION}\n$")
run_option(--help "Usage: .*\\[FILE\\.\\.\\.\\].*--help-all")
set(help "${last_out}")
if(help MATCHES "-stylesheet")
  message(FATAL_ERROR "--help names the toolkit's options, which are --help-all's")
endif()
run_option(--help-all "-stylesheet FILE")
string(FIND "${last_out}" "${help}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "--help-all does not begin with what --help prints")
endif()
