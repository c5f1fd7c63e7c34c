# Checks that each folder of src/ includes only the folders it may depend on, that each
# subfolder of the engine (src/platform) includes only its own floor's and lower floors'
# subfolders, and that the libraries behind the platform (Box2D, SQLite, SDL, cairo) are
# included only where they are wrapped.
#   cmake -DSRC=<src folder> -P tools/check-includes.cmake
# exits non-zero listing every forbidden include with its file and line;
#   cmake -DSRC=<src folder> -DARROWS=ON -P tools/check-includes.cmake
# prints the floors and the include arrows between folders and between the engine's subfolders
# (the build's target include-arrows).
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  message(FATAL_ERROR "check-includes: give the source folder with -DSRC=<folder>")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)

# folder -> the folders of the game it may include (besides itself). Keep in step with
# docs/architecture.md.
set(game_folders     app menus services modes battle economy ui profile platform)
set(allowed_app      app menus modes services battle economy ui profile platform)
set(allowed_menus    menus modes services battle economy ui profile platform)
set(allowed_services services battle economy ui profile platform)
set(allowed_modes    modes battle economy ui profile platform)
set(allowed_battle   battle economy ui profile platform)
set(allowed_economy  economy ui profile platform)
set(allowed_ui       ui profile platform)
set(allowed_profile  profile platform)
set(allowed_platform platform)

# The engine's floors, from the bottom. A subfolder of src/platform includes itself and the
# subfolders of the floors below its own; the subfolders of one floor do not include each
# other, but for scene and physics: the world owns and steps its physics, and bodies, colliders
# and joints are components of its objects. Keep in step with docs/architecture.md.
set(floors
  "base"                         # errors, numbers, maths, log, catalogue files
  "store sound input services"   # the profile store, sound banks, the frame's input, clock and friends
  "scene physics"                # the world, its objects and components; bodies over Box2D
  "draw"                         # cameras, sprites, texts, lines, particles, sound sources
  "controls"                     # overlay controls and what a press hits
  "overlays"                     # the joystick, ads, reminders' banners
  "frame"                        # what a frame shows, the engine's component list
  "demo sdl")                    # the demonstration scene; window, paint, sound over SDL
set(floor_knows_itself "scene physics")

set(n 0)
foreach(floor IN LISTS floors)
  math(EXPR n "${n} + 1")
  string(REPLACE " " ";" subs "${floor}")
  foreach(sub IN LISTS subs)
    set(floor_of_${sub} ${n})
    set(floor_mates_${sub} "")
    if(floor STREQUAL floor_knows_itself)
      set(floor_mates_${sub} ${subs})
    endif()
  endforeach()
endforeach()

# Third-party headers and the only folders that may include them.
set(wrapped_box2d    "platform/physics")
set(wrapped_sqlite3  "platform/store")
set(wrapped_SDL      "platform/sdl")
set(wrapped_cairo    "platform/sdl")

set(faults "")
set(arrows "")
set(floor_arrows "")
file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
foreach(rel IN LISTS sources)
  string(REGEX MATCH "^[^/]+" top "${rel}")
  if(NOT DEFINED allowed_${top})
    list(APPEND faults "${rel}: folder \"${top}\" has no place in the dependency order")
    continue()
  endif()
  set(sub "")
  if(top STREQUAL "platform")
    string(REGEX MATCH "^platform/([^/]+)/" _ "${rel}")
    set(sub "${CMAKE_MATCH_1}")
    if(NOT sub OR NOT DEFINED floor_of_${sub})
      list(APPEND faults "${rel}: platform subfolder \"${sub}\" stands on no floor")
      continue()
    endif()
  endif()
  file(STRINGS "${SRC}/${rel}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"/]+)/([^\"]*)\"")
      set(to "${CMAKE_MATCH_1}")
      set(path "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
      if(NOT to STREQUAL top)
        list(APPEND arrows "${top} -> ${to}")
      endif()
      if(NOT to IN_LIST allowed_${top})
        string(REPLACE ";" ", " may "${allowed_${top}}")
        list(APPEND faults "${rel}: includes \"${path}\" but ${top} may include only ${may}")
      elseif(sub AND path MATCHES "^platform/([^/]+)/")
        set(to_sub "${CMAKE_MATCH_1}")
        if(NOT to_sub STREQUAL sub)
          list(APPEND floor_arrows "${sub} -> ${to_sub}")
        endif()
        if(NOT DEFINED floor_of_${to_sub})
          list(APPEND faults "${rel}: includes \"${path}\" but platform/${to_sub} stands on no floor")
        elseif(to_sub STREQUAL sub OR to_sub IN_LIST floor_mates_${sub})
        elseif(floor_of_${to_sub} EQUAL floor_of_${sub})
          list(APPEND faults "${rel}: includes \"${path}\" but ${sub} and ${to_sub} stand on one floor and know nothing of each other")
        elseif(floor_of_${to_sub} GREATER floor_of_${sub})
          list(APPEND faults "${rel}: includes \"${path}\" but ${sub} (floor ${floor_of_${sub}}) stands below ${to_sub} (floor ${floor_of_${to_sub}})")
        endif()
      elseif(to STREQUAL "platform" AND NOT top STREQUAL "app" AND path MATCHES "^platform/sdl/")
        list(APPEND faults "${rel}: includes \"${path}\" but only the SDL side and the app know SDL")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(box2d|sqlite3|SDL|cairo)")
      set(lib "${CMAKE_MATCH_1}")
      if(NOT rel MATCHES "^${wrapped_${lib}}/")
        list(APPEND faults "${rel}: includes <${lib}...> but only ${wrapped_${lib}} may")
      endif()
    endif()
  endforeach()
endforeach()

if(ARROWS)
  list(REMOVE_DUPLICATES arrows)
  list(REMOVE_DUPLICATES floor_arrows)
  set(text "Include arrows between the folders of src/ (a -> b: a file of a includes one of b):")
  foreach(from IN LISTS game_folders)
    foreach(to IN LISTS game_folders)
      if("${from} -> ${to}" IN_LIST arrows)
        string(APPEND text "\n  ${from} -> ${to}")
      endif()
    endforeach()
  endforeach()
  string(APPEND text "\n\nThe floors of src/platform, from the bottom:")
  set(n 0)
  foreach(floor IN LISTS floors)
    math(EXPR n "${n} + 1")
    string(APPEND text "\n  ${n}  ${floor}")
  endforeach()
  string(APPEND text "\n\nInclude arrows between the subfolders of src/platform (floor in brackets):")
  foreach(floor IN LISTS floors)
    string(REPLACE " " ";" subs "${floor}")
    foreach(from IN LISTS subs)
      foreach(to_floor IN LISTS floors)
        string(REPLACE " " ";" tos "${to_floor}")
        foreach(to IN LISTS tos)
          if("${from} -> ${to}" IN_LIST floor_arrows)
            string(APPEND text "\n  ${from} [${floor_of_${from}}] -> ${to} [${floor_of_${to}}]")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  message("${text}")
endif()

if(faults)
  list(LENGTH faults n)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "check-includes: ${n} forbidden include(s):\n  ${text}")
endif()
