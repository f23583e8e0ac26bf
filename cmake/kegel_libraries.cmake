# The libraries the native build (the root) and the page (hosts/page) both
# build: the virtual PC, the game and the computer players.  The includer
# includes kegel_build.cmake and sets KEGEL_GLYPH_TABLES (the generated glyph
# tables) first, and makes kegel_hostkit of the parts of the hosts' kit it
# uses.

# --- the real system's files beneath the virtual PC and the hosts ------------------
file(GLOB KEGEL_OS_SOURCES CONFIGURE_DEPENDS ${KEGEL_ROOT}/os/*.cpp)
add_library(kegel_os STATIC ${KEGEL_OS_SOURCES})
kegel_target(kegel_os)

# --- the virtual PC: all the game sees -------------------------------------------
file(GLOB KEGEL_PC_SOURCES CONFIGURE_DEPENDS ${KEGEL_ROOT}/pc/*.cpp ${KEGEL_ROOT}/pc/*/*.cpp)
add_library(kegel_pc STATIC ${KEGEL_PC_SOURCES} ${KEGEL_GLYPH_TABLES})
kegel_target(kegel_pc)
target_link_libraries(kegel_pc PUBLIC kegel_os)

# --- the game: frame, model, play, presentation, settings (the virtual PC only) ---------
file(GLOB KEGEL_GAME_SOURCES CONFIGURE_DEPENDS ${KEGEL_ROOT}/frame/*.cpp ${KEGEL_ROOT}/game/*.cpp
     ${KEGEL_ROOT}/play/*.cpp ${KEGEL_ROOT}/presentation/*.cpp ${KEGEL_ROOT}/settings/*.cpp)
add_library(kegel_game STATIC ${KEGEL_GAME_SOURCES})
kegel_target(kegel_game)
# Sleeping, clocks and files of its own do not compile in the game.
target_compile_options(kegel_game PRIVATE -include ${KEGEL_ROOT}/cmake/game_fence.h)
target_link_libraries(kegel_game PUBLIC kegel_pc)

# --- computer players: key sources above the game state they read ------------------
file(GLOB KEGEL_COMPUTER_SOURCES CONFIGURE_DEPENDS ${KEGEL_ROOT}/computer/*.cpp)
add_library(kegel_computer STATIC ${KEGEL_COMPUTER_SOURCES})
kegel_target(kegel_computer)
target_link_libraries(kegel_computer PUBLIC kegel_game kegel_hostkit)
