# Debian packages, installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

# TinyXML (the original, STL-enabled build).
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
add_library(delvora_tinyxml INTERFACE)
target_include_directories(delvora_tinyxml INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(delvora_tinyxml INTERFACE ${TINYXML_LIBRARY})
target_compile_definitions(delvora_tinyxml INTERFACE TIXML_USE_STL)

find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(OpenGL REQUIRED)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis vorbisenc)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.3)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

# stb is header-only in Debian.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(delvora_stb INTERFACE)
target_include_directories(delvora_stb INTERFACE ${STB_INCLUDE_DIR})

if(DELVORA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(DELVORA_BENCH)
  find_package(benchmark REQUIRED)
endif()
