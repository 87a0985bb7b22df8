# The core's modules: one static library per folder of src/core, declared bottom up.
#
# A module sees the headers of the modules it declares and of nobody else: each module's folder is
# published as "core/<module>/" in an include folder of its own (build/include/<module>), so an
# include of an undeclared module does not compile. A module may declare only modules that are
# already declared, so a dependency pointing upwards, and with it any cycle, stops the configure
# step.

set(KALMORA_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)

# Publishes SOURCE_DIR as "<PREFIX>" below an include folder of its own and returns that folder.
# PREFIX is the folder's path below src/. The link keeps the source files where they are; where
# the file system has no symbolic links, src/ itself is used (no isolation, same include names).
function(kalmora_publish_headers name source_dir prefix result)
  set(include_dir ${KALMORA_INCLUDE_ROOT}/${name})
  set(link ${include_dir}/${prefix})
  if(IS_SYMLINK ${link})
    # A build folder reused for another checkout must not see that checkout's headers.
    file(READ_SYMLINK ${link} target)
    if(NOT target STREQUAL source_dir)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source_dir} ${link} RESULT failed SYMBOLIC)
    if(failed)
      message(WARNING "No symbolic link for ${link} (${failed}): module includes are not isolated")
      set(include_dir ${PROJECT_SOURCE_DIR}/src)
    endif()
  endif()
  set(${result} ${include_dir} PARENT_SCOPE)
endfunction()

# kalmora_core_module(NAME SOURCES file... [PUBLIC module-or-target...] [PRIVATE module-or-target...])
# Module names stand for kalmora_<name>; anything else (Qt6::Network, SQLite::SQLite3) is linked
# as it is.
function(kalmora_core_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  get_property(declared GLOBAL PROPERTY KALMORA_CORE_MODULES)
  foreach(scope PUBLIC PRIVATE)
    foreach(dep IN LISTS arg_${scope})
      if(dep MATCHES "::")
        list(APPEND ${scope}_targets ${dep})
      elseif(dep IN_LIST declared)
        list(APPEND ${scope}_targets kalmora_${dep})
      else()
        message(FATAL_ERROR "Core module '${name}' may not use '${dep}': a module uses only modules "
          "declared before it in src/core/CMakeLists.txt (so far: ${declared}).")
      endif()
    endforeach()
  endforeach()
  list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(kalmora_${name} STATIC ${arg_SOURCES})
  kalmora_publish_headers(${name} ${CMAKE_CURRENT_SOURCE_DIR} core/${name} include_dir)
  target_include_directories(kalmora_${name} PUBLIC ${include_dir})
  target_link_libraries(kalmora_${name} PUBLIC Qt6::Core ${PUBLIC_targets} PRIVATE ${PRIVATE_targets} kalmora_options)
  set_property(GLOBAL APPEND PROPERTY KALMORA_CORE_MODULES ${name})
endfunction()
