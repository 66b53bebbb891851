# quorvel_link_hot_functions_first(target): in optimised Linux builds linked by LLVM's linker, the
# functions listed in cmake/hot-functions.txt (those that run at a normal start and on every
# refresh) are laid out first, next to each other. The kernel maps code a 64 KiB window at a time
# around each page that runs, so code that runs only on rarer paths then stays out of memory
# instead of sharing windows with code that runs. bench/hot_functions.py makes the list; a
# function missing from it still works, it only costs one more window while it runs.
set(QUORVEL_HOT_FUNCTIONS ${CMAKE_CURRENT_LIST_DIR}/hot-functions.txt)

function(quorvel_link_hot_functions_first target)
  if(NOT QUORVEL_LINKER_LLD)
    return()
  endif()
  # Names the list has and the program no longer has are expected between two runs of the script.
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:
    LINKER:--symbol-ordering-file=${QUORVEL_HOT_FUNCTIONS} LINKER:--no-warn-symbol-ordering>)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUORVEL_HOT_FUNCTIONS})
endfunction()
