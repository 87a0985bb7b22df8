# Compiler options shared by every target of the project.
add_library(kalmora_options INTERFACE)
target_compile_options(kalmora_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(kalmora_options INTERFACE
  QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(KALMORA_WERROR)
  target_compile_options(kalmora_options INTERFACE -Werror)
endif()
if(KALMORA_SANITIZE)
  target_compile_options(kalmora_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kalmora_options INTERFACE -fsanitize=address,undefined)
endif()
