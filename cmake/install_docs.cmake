# Installs the documentation so that it reads offline: every file under docs/ (pages, pictures,
# diagrams) and the top-level README.md, below DOC_DIR at the same places as in the source tree, and
# then every file of the source tree that an installed page links to, at its own place there too, so
# that each relative link of each installed page leads to an installed file. A page reached so is
# read for links in turn; a link to a folder installs the folder's README.md. Run by cmake --install,
# with SOURCE_DIR (the source tree) and DOC_DIR (relative to the install prefix) set.

set(destination "${CMAKE_INSTALL_PREFIX}/${DOC_DIR}")
file(GLOB_RECURSE pages RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/docs/*")
list(APPEND pages README.md)
set(installed "")
set(queue "")

# Installs the file at path (relative to the source tree), once, and queues it when it is a page.
macro(install_source_file path)
  list(FIND installed "${path}" seen)
  if(seen EQUAL -1)
    list(APPEND installed "${path}")
    get_filename_component(folder_of_file "${destination}/${path}" DIRECTORY)
    file(INSTALL DESTINATION "${folder_of_file}" TYPE FILE FILES "${SOURCE_DIR}/${path}")
    if("${path}" MATCHES "\\.md$")
      list(APPEND queue "${path}")
    endif()
  endif()
endmacro()

foreach(page IN LISTS pages)
  install_source_file("${page}")
endforeach()

while(queue)
  list(POP_FRONT queue page)
  file(READ "${SOURCE_DIR}/${page}" text)
  get_filename_component(folder "${SOURCE_DIR}/${page}" DIRECTORY)
  # Markdown links "](target)" and HTML images. Semicolons would split CMake's lists, and square
  # brackets keep them from splitting: both go first, the link's "](" becoming ">(".
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  # Fenced code blocks hold commands, not links: of the pieces between fences, every second one.
  string(REPLACE "```" ";" pieces "${text}")
  set(text "")
  set(inside_code FALSE)
  foreach(piece IN LISTS pieces)
    if(NOT inside_code)
      string(APPEND text "${piece}")
    endif()
    if(inside_code)
      set(inside_code FALSE)
    else()
      set(inside_code TRUE)
    endif()
  endforeach()
  string(REGEX MATCHALL ">\\([^)# \t\n]+|src=\"[^\"]+\"" links "${text}")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^>\\(|^src=\"|\"$" "" target "${link}")
    if(target MATCHES "^[a-zA-Z][a-zA-Z0-9+.-]*:")
      continue()  # a web address or a mail address
    endif()
    get_filename_component(linked "${folder}/${target}" ABSOLUTE)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${linked}")
    if(relative MATCHES "^\\.\\./" OR relative STREQUAL "")
      continue()  # outside the source tree, or the tree itself
    endif()
    if(IS_DIRECTORY "${linked}")
      if(EXISTS "${linked}/README.md")
        install_source_file("${relative}/README.md")
      endif()
    elseif(EXISTS "${linked}")
      install_source_file("${relative}")
    endif()
  endforeach()
endwhile()
